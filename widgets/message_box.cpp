// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace norvel {

QString applicationCaption() {
    const QString exe = QCoreApplication::applicationFilePath();
    // Only the last suffix goes: a.b.exe gives a.b.
    return exe.isEmpty() ? QStringLiteral("norvel") : QFileInfo(exe).completeBaseName();
}

void showMessage(QWidget* owner, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, applicationCaption(), text, QMessageBox::Ok, owner);
    box.exec();
}

bool showMessageOnce(QWidget* owner, const QString& text) {
    // Keyed by text alone: another owner's request for the same text is refused too.
    static QSet<QString> open;
    if (open.contains(text))
        return false;
    // Must precede showMessage: its nested event loop can bring the same request back here.
    open.insert(text);
    showMessage(owner, text);
    open.remove(text);
    return true;
}

} // namespace norvel
