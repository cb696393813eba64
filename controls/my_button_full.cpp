// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_button_full.h"

// boardRect() is static, so it can be called before the base class exists.
CMyButtonFull::CMyButtonFull(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Own, parent) {}

CMyButtonFull::~CMyButtonFull() = default;

void CMyButtonFull::afterPress() {
    resetLook();
}
