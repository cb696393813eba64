// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_button_tiao.h"

// Shares its top edge, 676, and its size with the find-it sign.
CMyButtonTiao::CMyButtonTiao(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Own, parent) {}

CMyButtonTiao::~CMyButtonTiao() = default;
