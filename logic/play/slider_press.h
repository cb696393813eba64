// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a press beside the seek slider's knob puts the knob.

namespace norvel {

// The slider position for a press at client x over a channel that runs from
// channelLeft to channelRight, with the range 0 .. maximum. Single-precision
// arithmetic, truncated toward zero: not rounded to the nearest unit, so with
// units smaller than a pixel the knob lands about a pixel left of the press
// and with units of several pixels the position rounds up. A maximum of 0 (or
// less) gives 0. The result may lie outside the range; the slider clamps it.
int sliderPressPosition(int channelLeft, int channelRight, int maximum, int x);

} // namespace norvel
