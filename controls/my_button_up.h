// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The previous-page sign (上一页): its press asks for the turn to the previous
// spread, and its click draws the canvas once more.

#include "controls/skinned_button.h"

class CMyButtonUp : public CSkinnedButton {
    Q_OBJECT
public:
    explicit CMyButtonUp(QWidget* parent = nullptr);
    ~CMyButtonUp() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(7, 469, 75, 36); }
};
