// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/external_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace norvel::test {

// Runs command-line programs as child processes and hands their exit state and output to the
// tests. haveTool only searches for a program, so that a test can skip when it is absent; runTool
// starts one and waits for it, and buildMingwDll and wrestoolList both go through it.
// buildMingwDll writes its two input files first, then compiles, then links, because each step
// reads what the one before it left in the directory.
bool haveTool(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

ToolResult runTool(const QString& program, const QStringList& args, const QString& workDir,
                   int timeoutMs) {
    QProcess process;
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, args);
    ToolResult result;
    // Starting has its own limit of ten seconds; `timeoutMs` applies to the wait that follows.
    // When either wait fails the result keeps its defaults, with exitCode -1 and no output.
    if (!process.waitForStarted(10000) || !process.waitForFinished(timeoutMs))
        return result;
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString buildMingwDll(const QString& prefix, const QString& dir, const QByteArray& rcScript,
                      QString& error) {
    const QString rc = QDir(dir).filePath(prefix + ".rc");
    const QString object = QDir(dir).filePath(prefix + ".o");
    const QString script = QDir(dir).filePath("keep-rsrc.ld");
    const QString dll = QDir(dir).filePath(prefix + ".dll");
    QFile rcFile(rc);
    QFile scriptFile(script);
    if (!rcFile.open(QIODevice::WriteOnly) || rcFile.write(rcScript) != rcScript.size() ||
        !scriptFile.open(QIODevice::WriteOnly)) {
        error = "cannot write the fixture sources";
        return {};
    }
    // Closing flushes Qt's write buffer, so windres finds the whole script on disk.
    rcFile.close();
    // Only the resources stay: the result is a resource-only DLL of about 1.5 KB.
    scriptFile.write("SECTIONS\n{\n"
                     "  .rsrc __image_base__ + __section_alignment__ : { *(.rsrc) "
                     "*(SORT(.rsrc$*)) }\n"
                     "  /DISCARD/ : { *(*) }\n}\n");
    scriptFile.close();
    ToolResult compiled =
        runTool(prefix + "-windres", {"--preprocessor=cpp", "-i", rc, "-o", object}, dir);
    if (!compiled.ran || compiled.exitCode != 0) {
        error = "windres: " + QString::fromLocal8Bit(compiled.err);
        return {};
    }
    // `-e 0` sets the entry address to zero: with the code discarded there is nothing to enter.
    ToolResult linked =
        runTool(prefix + "-ld", {"--dll", "-e", "0", "-T", script, object, "-o", dll}, dir);
    if (!linked.ran || linked.exitCode != 0) {
        error = "ld: " + QString::fromLocal8Bit(linked.err);
        return {};
    }
    return dll;
}

QStringList wrestoolList(const QString& file) {
    // A wrestool that cannot be started gives an empty list, as a file without resources would.
    ToolResult listed = runTool("wrestool", {"-l", file});
    return QString::fromLocal8Bit(listed.out).split('\n', Qt::SkipEmptyParts);
}

} // namespace norvel::test
