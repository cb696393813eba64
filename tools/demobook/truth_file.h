// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// truth.json beside the source pages: what the generator printed where and
// when each recording speaks each sentence, the answer a book made from the
// pictures and recordings is checked against.
//
// {"pages": [{"page": 2, "picture": "pages/page-002.png", "width": 902, "height": 1140,
//             "sentences": [{"text": "...", "box": [left, top, right, bottom],
//                            "ink": [...], "line": [...]}, ...],
//             "marks": [{"kind": "badge", "box": [...]}, ...],
//             "things": [{"thing": "cat", "colour": "#232328", "box": [...]}, ...]}, ...],
//  "recordings": [{"page": 2, "file": "recordings/page-002.wav",
//                  "sentences": [{"start": 0.50, "end": 1.92}, ...]}, ...],
//  "videos": [{"unit": 1, "file": "videos/unit1.mp4", "seconds": 12.4,
//              "sentences": ["...", ...]}, ...]}
// Boxes are page-picture pixels, right and bottom outside. A sentence's box is
// where its hotspot belongs: its ink from side to side, from the top of the
// font's tall letters to the bottom of its tails; "ink" is the pixels it inks,
// "line" the text layout's lines around it.

#include "tools/demobook/narration.h"
#include "tools/demobook/page_painter.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace norvel::demo {

struct VideoTruth {
    int unit = 0;
    double seconds = 0;
    QStringList sentences;
};

QString pageFileName(int page);      // "page-002.png"
QString recordingFileName(int page); // "page-002.wav"

QByteArray truthDocument(const std::vector<PaintedPage>& pages,
                         const std::vector<Recording>& recordings, // per page, or none
                         const std::vector<VideoTruth>& videos);

} // namespace norvel::demo
