// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Independent producers and readers of PE files for the package tests: the
// mingw-w64 resource compiler and linker, wrestool and objdump.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace norvel::test {

bool haveTool(const QString& program);

struct ToolResult {
    bool ran = false; // started and exited normally
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Gives up (ran false) when the program has not finished within `timeoutMs`.
ToolResult runTool(const QString& program, const QStringList& args, const QString& workDir = {},
                   int timeoutMs = 60000);

// Compiles `rcScript` (files it names are relative to `dir`) with
// <prefix>-windres and links a DLL that keeps only .rsrc with <prefix>-ld.
// Returns the DLL's path, or an empty string (and `error`) on failure.
QString buildMingwDll(const QString& prefix, const QString& dir, const QByteArray& rcScript,
                      QString& error);

// The lines of `wrestool -l` on a file.
QStringList wrestoolList(const QString& file);

} // namespace norvel::test
