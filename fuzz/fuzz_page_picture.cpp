// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the canvas's page picture decoder at the canvas
// sizes of a few board factors: it must give a picture of exactly the size
// asked for or none, and the same picture when asked again.

#include "content/page_image.h"

#include <QImage>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> file(data, data + size);
    norvel::PagePictureDecoder decoder;
    // Small sizes keep the runs quick; they still take every path: an eighth
    // exactly, resampled down, enlarged past 16/8.
    for (const QSize target : {QSize(90, 57), QSize(84, 53), QSize(134, 85), QSize(451, 285)}) {
        const QImage& image = decoder.decode(file.data(), file.size(), target);
        if (!image.isNull() && image.size() != target)
            std::abort();
        const uchar* kept = image.constBits();
        if (decoder.decode(file.data(), file.size(), target).constBits() != kept)
            std::abort();
    }
    return 0;
}
