// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which board bitmap a skinned button copies its piece from.

namespace norvel::board {

// Hover without a press shows the hover board, a press under the mouse the
// pressed board; everything else (a press whose mouse has left included) the
// normal board.
int lookBitmap(int pressed, int hover);

} // namespace norvel::board
