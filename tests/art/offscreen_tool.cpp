// SPDX-License-Identifier: GPL-3.0-or-later
#include "offscreen_tool.h"

#include <QProcess>
#include <QProcessEnvironment>

// Adds its two variables to a copy of the caller's environment, so the test's own stays unchanged.
// *exitCode is left untouched on false, which also covers a program that could not be started.
bool runOffscreenTool(const QString& program, const QStringList& args, int timeoutMs,
                      int* exitCode) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(env);
    tool.start(program, args);
    if (!tool.waitForFinished(timeoutMs)) {
        return false;
    }
    *exitCode = tool.exitCode();
    return true;
}
