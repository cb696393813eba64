// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a spread picture ("JPG", id) of a module into an image, scaled while
// decoding towards the canvas size where the image reader can do so.

#include "platform/module.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvel {

// Empties `image` first. False when the resource is missing; true otherwise,
// also when the bytes do not decode (then `image` stays null). `target` is the
// size in device pixels the picture will be shown at: the canvas size unless
// the board is scaled.
bool LoadPageImage(QImage& image, HMODULE module, std::uint16_t id, QSize target = {});

// The picture file `bytes` decoded at `target` size (a JPEG straight at the
// decoder's own scale when one reaches it exactly, anything else by the image
// readers); null when the bytes do not decode or the picture is far too large.
QImage decodePagePicture(QByteArray bytes, QSize target);

// The JPEG decoder's scaling factor, in eighths (1 to 16), for a picture of
// `source` pixels shown at `target`: the smallest whose picture reaches the
// target in both directions, 16 when none does.
int jpegScaleEighths(QSize source, QSize target);

// The canvas's page pictures, decoded once per spread and size. A JPEG is
// decoded at the decoder's scaling factor for the target (jpegScaleEighths)
// and, where that is not the target size exactly, resampled bilinearly in one
// pass; anything else goes the way of decodePagePicture. The picture and the
// buffers behind it are kept: asked again for the same bytes at the same size
// it is the same image, and a new spread at the same size is decoded into the
// same memory.
class PagePictureDecoder {
public:
    PagePictureDecoder();
    ~PagePictureDecoder();
    PagePictureDecoder(const PagePictureDecoder&) = delete;
    PagePictureDecoder& operator=(const PagePictureDecoder&) = delete;

    // The picture ("JPG", id) of `module` at `target` device pixels; null
    // when the resource is missing or does not decode.
    const QImage& picture(HMODULE module, std::uint16_t id, QSize target);
    // The same for picture file bytes in hand.
    const QImage& decode(const std::uint8_t* data, std::size_t size, QSize target);
    // Lets go of the picture and the buffers.
    void clear();

    // How many pictures were decoded (not taken from the kept one), and the
    // scaling factor of the last JPEG decoded, in eighths (0: none yet).
    int decodeCount() const { return m_nDecodes; }
    int lastScaleEighths() const { return m_nScaleEighths; }

private:
    bool decodeJpeg(const std::uint8_t* data, std::size_t size, QSize target);

    void* m_hDecoder = nullptr;
    std::vector<std::uint8_t> m_bytes; // the file the picture was decoded from
    QSize m_target;
    bool m_bHeld = false;
    QImage m_picture; // at the target size
    QImage m_scratch; // at the decoder's scale, when it differs
    int m_nDecodes = 0;
    int m_nScaleEighths = 0;
};

} // namespace norvel
