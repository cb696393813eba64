// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one of the build's painting tools the way the build does: without a
// display, and with leak checking off (a sanitized build runs them too, and the
// font libraries keep their caches until exit).

#include <QString>
#include <QStringList>

// False when the tool did not finish within timeoutMs; else its exit code in *exitCode.
bool runOffscreenTool(const QString& program, const QStringList& args, int timeoutMs,
                      int* exitCode);
