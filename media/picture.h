// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A decoded picture on its way to the screen, in two steps. On the decoding
// thread PictureMaker keeps the picture's planes: scaled to the size they
// are shown where that is close to their own size (a quarter of the bytes
// of the converted picture), or the decoded frame itself. On the GUI thread
// PictureConverter turns them into 32-bit rows (B, G, R, 255: Qt's RGB32 on
// a little-endian machine) as the picture is painted, straight into the
// window's rows where it can, so no converted copy waits in memory.

#include "logic/image/plane_scale.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace norvel::media {

struct PicturePool;

struct Picture {
    double time = 0.0;
    int width = 0;  // as shown
    int height = 0; // as shown
    // What the converter reads: planes of `format`, planeWidth x planeHeight
    // (one row more than shown where the converter's fast path wants an
    // even count of rows).
    int format = -1;
    int planeWidth = 0;
    int planeHeight = 0;
    const std::uint8_t* planes[4] = {};
    int strides[4] = {};
    int space = 0; // libswscale's colour-space constant
    bool fullRange = false;

    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

private:
    friend class PictureMaker;
    AVFrame* m_frame = nullptr;       // the decoded frame, when the planes are its own
    std::uint8_t* m_pooled = nullptr; // else the scaled planes, from the maker's pool
    std::size_t m_bytes = 0;
    std::shared_ptr<PicturePool> m_pool;

public:
    std::size_t bytes() const { return m_bytes; } // what its pooled planes take, 0 for a frame
};
using PicturePtr = std::shared_ptr<const Picture>;

// Keeps decoded frames as pictures. One thread at a time.
class PictureMaker {
public:
    PictureMaker();
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // The picture of `frame` for an area of areaWidth x areaHeight (0 x 0:
    // no area), made at the size it is shown there so that the display
    // paints it one to one: where that is close to its own size (see
    // needsSmoothScale) its 4:2:0 planes are scaled to the nearest sample,
    // otherwise libswscale scales it bilinearly (as smooth as Qt's smooth
    // scaling) into 4:2:0 planes. Without an area it keeps its own display
    // size, and so does a picture the display enlarges itself
    // (`displayScales`) where it would be enlarged smoothly. Null when the frame cannot be shown
    // (a pixel format or size the converter refuses).
    PicturePtr make(const AVFrame* frame, double time, int areaWidth, int areaHeight,
                    bool displayScales = false);

private:
    PicturePtr scaled(const AVFrame* frame, double time, int width, int height);
    PicturePtr smoothScaled(const AVFrame* frame, double time, int width, int height);
    // Pooled 4:2:0 planes for width x height (one row more where height is odd).
    std::shared_ptr<Picture> pooledPicture(int width, int height, int planeHeight);

    std::shared_ptr<PicturePool> m_pool;
    SwsContext* m_scaler = nullptr; // the smooth scaling's, made again when a size changes
    int m_scalerKey[5] = {};
    int m_indexKey[4] = {};            // the sizes the indices below were made for
    std::vector<video::Run> m_runs[2]; // luma, chroma
    std::vector<int> m_rows[2];
};

// A picture's rows in a buffer of their own.
struct Rows {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::uint8_t* pixels = nullptr;
    Rows() = default;
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
};
using RowsPtr = std::shared_ptr<const Rows>;

// Converts pictures to rows on the thread that shows them. One thread at a time.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Writes the picture's picture.height rows of picture.width pixels at
    // `rows`, `stride` bytes apart, and at most `spareColumns` pixels past
    // the end of each row (the caller paints over them); false when it
    // cannot (a picture not in 4:2:0 planes at the size it is shown), so the
    // caller converts it into rows of its own instead.
    bool convertInto(const Picture& picture, std::uint8_t* rows, std::size_t stride,
                     int spareColumns = 0);
    // The picture in rows of its own; null when it cannot be converted.
    RowsPtr convert(const Picture& picture);

private:
    // A converter for columns x rows of the picture's planes to
    // targetColumns x targetRows, made again only when one of those changes.
    struct Converter {
        SwsContext* context = nullptr;
        int key[6] = {};
        int space = -1; // the colour details it was last given
        int range = -1;
    };
    SwsContext* prepare(Converter& converter, const Picture& picture, int columns, int rows,
                        int targetColumns, int targetRows);
    bool convertBlock(Converter& converter, const Picture& picture, int x, int y, int columns,
                      int rows, std::uint8_t* out, std::size_t stride);

    Converter m_whole;  // into rows of its own
    Converter m_main;   // the whole blocks, straight into the window's rows
    Converter m_right;  // the columns right of the whole blocks
    Converter m_bottom; // the last two plane rows of an odd picture
    std::vector<std::uint8_t> m_scratch;
};

} // namespace norvel::media
