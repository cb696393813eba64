/*
 * Runs a message box in a nested event loop until it is dismissed, titled after the running
 * executable, or "norvel" where its path is empty.
 */
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace norvel {

QString applicationCaption() {
    const QString exe = QCoreApplication::applicationFilePath();
    // Only the last suffix is dropped: "viewer.1.bin" gives "viewer.1".
    return exe.isEmpty() ? QStringLiteral("norvel") : QFileInfo(exe).completeBaseName();
}

void showMessage(QWidget* owner, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, applicationCaption(), text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace norvel
