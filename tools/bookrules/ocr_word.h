// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the OCR hands to the sentence rules: each recognised word with its box
// in picture pixels, its line and paragraph, and the recogniser's confidence.

#include <algorithm>
#include <string>

namespace norvel::bookmake {

// Left and top inside, right and bottom outside, like a hotspot rectangle.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    PixelBox united(const PixelBox& o) const {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct OcrWord {
    std::string text;         // UTF-8
    PixelBox box;             // the word's own ink
    PixelBox lineBox;         // the whole text line it sits on
    int baseline = 0;         // the line's baseline under the word's centre
    int firstLetterTop = 0;   // the top of the ink of the word's first letter
    float confidence = 0;     // 0 .. 100
    bool inDictionary = true; // the recogniser's word list holds it
    int paragraph = 0;        // numbered in reading order over the picture
    int line = 0;             // numbered in reading order over the picture
};

} // namespace norvel::bookmake
