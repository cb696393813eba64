// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit sign (退出): its press asks the main window to close.

#include "controls/skinned_button.h"

class CMyButtonOut : public CSkinnedButton {
    Q_OBJECT
public:
    explicit CMyButtonOut(QWidget* parent = nullptr);
    ~CMyButtonOut() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(5, 572, 66, 35); }
};
