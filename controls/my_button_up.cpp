// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_button_up.h"

// Ends at row 504, above the next-page sign's first, 523.
CMyButtonUp::CMyButtonUp(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Standard, parent) {}

CMyButtonUp::~CMyButtonUp() = default;
