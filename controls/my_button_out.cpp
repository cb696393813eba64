// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_button_out.h"

// The rectangle's last column is 70 and last row 606.
CMyButtonOut::CMyButtonOut(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Own, parent) {}

CMyButtonOut::~CMyButtonOut() = default;
