// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The go-to-page sign (跳页): its press asks for the page typed in the page box.

#include "controls/skinned_button.h"

class CMyButtonTiao : public CSkinnedButton {
    Q_OBJECT
public:
    explicit CMyButtonTiao(QWidget* parent = nullptr);
    ~CMyButtonTiao() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(716, 676, 90, 35); }
};
