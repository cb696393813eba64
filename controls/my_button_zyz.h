// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find-it sign (找一找): its press asks for a find-it question.

#include "controls/skinned_button.h"

class CMyButtonZyz : public CSkinnedButton {
    Q_OBJECT
public:
    explicit CMyButtonZyz(QWidget* parent = nullptr);
    ~CMyButtonZyz() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(845, 676, 90, 35); }
};
