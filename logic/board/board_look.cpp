// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/board_look.h"

#include "logic/package/resource_ids.h"

namespace norvel::board {

// Tests the bare hover first, then the hovered press; a flag counts only when it is exactly 1.
int lookBitmap(int pressed, int hover) {
    if (hover == 1 && pressed == 0)
        return res::kBitmapBoardHover;
    if (pressed == 1 && hover == 1)
        return res::kBitmapBoardPressed;
    return res::kBitmapBoard;
}

} // namespace norvel::board
