// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes: one OK button, the executable's base name as caption.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace norvel {

QString applicationCaption();

// Modal; returns when the box is dismissed.
void showMessage(QWidget* owner, const QString& text, QMessageBox::Icon icon = QMessageBox::NoIcon);

// The same, unless a box with this text is already up: a message asked for
// again while its box is open (Enter held down, quick presses) is answered by
// the box on screen. True when this call showed the box.
bool showMessageOnce(QWidget* owner, const QString& text);

} // namespace norvel
