/*
 * Uses the standard press, so any left release clears the pressed flag.
 */
#include "controls/my_button_up.h"

CMyButtonUp::CMyButtonUp(QWidget* parent)
    : CSkinnedButton(boardRect(), PressStyle::Standard, parent) {}

CMyButtonUp::~CMyButtonUp() = default;
