// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_button_next.h"

// The piece spans x 13 to 94 and y 523 to 561.
CMyButtonNext::CMyButtonNext(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Standard, parent) {}

CMyButtonNext::~CMyButtonNext() = default;
