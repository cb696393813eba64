#pragma once
// Message boxes: one OK button, the executable's base name as caption.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace norvel {

QString applicationCaption();

// Modal; returns when the box is dismissed.
void showMessage(QWidget* owner, const QString& text,
                 QMessageBox::Icon icon = QMessageBox::NoIcon);

} // namespace norvel
