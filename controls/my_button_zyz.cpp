// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_button_zyz.h"

// Starts at x 845, right of the go-to-page sign's last column, 805.
CMyButtonZyz::CMyButtonZyz(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Own, parent) {}

CMyButtonZyz::~CMyButtonZyz() = default;
