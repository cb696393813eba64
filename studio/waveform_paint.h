// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two sound views draw alike: a clip's waveform across a width, a
// start (green) and end (red) marker, and the play head.

#include "studio/model/sound_clip.h"

class QPainter;
class QPalette;

namespace norvel::studio {

// Each of the `width` columns shows the lowest and the highest sample under it.
void paintWaveform(QPainter& painter, const SoundClip& clip, int width, int height);

void paintMarkers(QPainter& painter, double startX, double endX, int height);

void paintPlayHead(QPainter& painter, const QPalette& palette, double x, int height);

} // namespace norvel::studio
