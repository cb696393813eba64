// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next-page sign (下一页): its press asks for the turn to the next spread.

#include "controls/skinned_button.h"

class CMyButtonNext : public CSkinnedButton {
    Q_OBJECT
public:
    explicit CMyButtonNext(QWidget* parent = nullptr);
    ~CMyButtonNext() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(13, 523, 82, 39); }
};
