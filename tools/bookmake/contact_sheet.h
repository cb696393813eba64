// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review picture of a spread: the spread with each hotspot outlined and
// labelled with its number, the i of its sound WAVE 14000 + i.

#include "logic/book/hotspot_writer.h"

#include <QImage>

#include <vector>

namespace norvel::bookmake {

QImage drawContactSheet(const QImage& spread, const std::vector<WrittenHotspot>& hotspots);

} // namespace norvel::bookmake
