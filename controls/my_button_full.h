// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animation sign (动画): its press runs the animation dialog.

#include "controls/skinned_button.h"

class CMyButtonFull : public CSkinnedButton {
    Q_OBJECT
public:
    explicit CMyButtonFull(QWidget* parent = nullptr);
    ~CMyButtonFull() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(21, 427, 63, 29); }

protected:
    // The button saw neither the release nor the mouse leaving while the
    // dialog ran.
    void afterPress() override;
};
