// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/picture.h"

#include "logic/play/video_fit.h"
#include "media/media_file.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace norvel::media {

namespace {

constexpr std::size_t kAlign = 64;
constexpr std::size_t kKeptFree = 16; // enough for the pictures waiting and the one shown
constexpr std::size_t kKeptFreeBytes = std::size_t{64} << 20; // and no more than this

int swsSpace(const AVFrame* frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_UNSPECIFIED:
        // Untagged: high-definition pictures are BT.709, the rest BT.601.
        return frame->width >= 1280 || frame->height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    default:
        return SWS_CS_ITU601;
    }
}

bool isPlanar420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

bool fullRange(const AVFrame* frame) {
    if (frame->color_range == AVCOL_RANGE_JPEG)
        return true;
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

// The size a frame is shown at: its pixels made square.
void displaySize(const AVFrame* frame, int* width, int* height) {
    *width = frame->width;
    *height = frame->height;
    const AVRational aspect = frame->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den)
        return;
    const double wide = static_cast<double>(frame->width) * aspect.num / aspect.den;
    if (wide >= 1.0 && wide <= kMaxPictureSide)
        *width = static_cast<int>(wide + 0.5);
}

std::size_t aligned(std::size_t bytes) {
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

} // namespace

// Buffers of one size, kept for reuse: allocating a picture's worth of
// memory for every frame would map and fault in fresh pages each time.
struct PicturePool {
    std::mutex mutex;
    std::size_t bytes = 0;
    std::vector<std::uint8_t*> free;

    ~PicturePool() {
        for (std::uint8_t* buffer : free)
            std::free(buffer);
    }
    std::uint8_t* take(std::size_t size) {
        std::lock_guard lock(mutex);
        if (size != bytes) {
            for (std::uint8_t* buffer : free)
                std::free(buffer);
            free.clear();
            bytes = size;
        }
        if (!free.empty()) {
            std::uint8_t* buffer = free.back();
            free.pop_back();
            return buffer;
        }
        return static_cast<std::uint8_t*>(std::aligned_alloc(kAlign, size));
    }
    void give(std::uint8_t* buffer, std::size_t size) {
        std::lock_guard lock(mutex);
        if (size == bytes && free.size() < kKeptFree && (free.size() + 1) * size <= kKeptFreeBytes)
            free.push_back(buffer);
        else
            std::free(buffer);
    }
};

Picture::~Picture() {
    av_frame_free(&m_frame);
    if (m_pooled != nullptr)
        m_pool->give(m_pooled, m_bytes);
}

PictureMaker::PictureMaker() : m_pool(std::make_shared<PicturePool>()) {}

PictureMaker::~PictureMaker() {
    sws_freeContext(m_scaler);
}

std::shared_ptr<Picture> PictureMaker::pooledPicture(int width, int height, int planeHeight) {
    const std::size_t lumaStride = aligned(static_cast<std::size_t>(width));
    const std::size_t chromaStride = aligned(static_cast<std::size_t>(width + 1) / 2);
    const std::size_t lumaBytes = lumaStride * static_cast<std::size_t>(planeHeight);
    const std::size_t chromaBytes = chromaStride * static_cast<std::size_t>((planeHeight + 1) / 2);
    const std::size_t bytes = lumaBytes + 2 * chromaBytes;
    std::uint8_t* pooled = m_pool->take(bytes);
    if (pooled == nullptr)
        return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->m_pooled = pooled;
    picture->m_bytes = bytes;
    picture->m_pool = m_pool;
    picture->planes[0] = pooled;
    picture->planes[1] = pooled + lumaBytes;
    picture->planes[2] = pooled + lumaBytes + chromaBytes;
    picture->strides[0] = static_cast<int>(lumaStride);
    picture->strides[1] = picture->strides[2] = static_cast<int>(chromaStride);
    picture->width = width;
    picture->height = height;
    picture->planeWidth = width;
    picture->planeHeight = planeHeight;
    return picture;
}

PicturePtr PictureMaker::smoothScaled(const AVFrame* frame, double time, int width, int height) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const int key[5] = {frame->width, frame->height, frame->format, width, height};
    if (m_scaler == nullptr || !std::equal(key, key + 5, m_scalerKey)) {
        sws_freeContext(m_scaler);
        // Bilinear both ways, as Qt's smooth scaling enlarges; the library's
        // fast form of it only enlarges, a picture made smaller gets the
        // filter widened to the step (no aliasing where rows are skipped).
        const bool enlarged = width >= frame->width && height >= frame->height;
        m_scaler =
            sws_getContext(frame->width, frame->height, format, width, height, AV_PIX_FMT_YUV420P,
                           enlarged ? SWS_FAST_BILINEAR : SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_scaler == nullptr)
            return nullptr;
        std::copy(key, key + 5, m_scalerKey);
    }
    // The colours pass through as they are: the converter that paints the
    // picture reads them with the frame's own colour space and range.
    const int space = swsSpace(frame);
    const int range = fullRange(frame) ? 1 : 0;
    sws_setColorspaceDetails(m_scaler, sws_getCoefficients(space), range,
                             sws_getCoefficients(space), range, 0, 1 << 16, 1 << 16);
    // The converter's fast path takes an even number of rows: an odd
    // picture gets its last row twice, and the copy is not shown.
    std::shared_ptr<Picture> picture = pooledPicture(width, height, height + height % 2);
    if (!picture)
        return nullptr;
    std::uint8_t* planes[4] = {const_cast<std::uint8_t*>(picture->planes[0]),
                               const_cast<std::uint8_t*>(picture->planes[1]),
                               const_cast<std::uint8_t*>(picture->planes[2]), nullptr};
    const int strides[4] = {picture->strides[0], picture->strides[1], picture->strides[2], 0};
    if (sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        height)
        return nullptr;
    if (height % 2 != 0)
        std::memcpy(planes[0] + static_cast<std::ptrdiff_t>(strides[0]) * height,
                    planes[0] + static_cast<std::ptrdiff_t>(strides[0]) * (height - 1),
                    static_cast<std::size_t>(width));
    picture->time = time;
    picture->format = AV_PIX_FMT_YUV420P;
    picture->space = space;
    picture->fullRange = range != 0;
    return picture;
}

PicturePtr PictureMaker::scaled(const AVFrame* frame, double time, int width, int height) {
    const int key[4] = {frame->width, frame->height, width, height};
    if (!std::equal(key, key + 4, m_indexKey)) {
        std::copy(key, key + 4, m_indexKey);
        m_runs[0] = video::runsOf(video::nearestIndices(frame->width, width));
        m_rows[0] = video::nearestIndices(frame->height, height);
        // The converter's fast path takes an even number of rows: an odd
        // picture gets its last row twice, and the copy is not shown.
        if (height % 2 != 0)
            m_rows[0].push_back(m_rows[0].back());
        m_runs[1] = video::runsOf(video::nearestIndices((frame->width + 1) / 2, (width + 1) / 2));
        m_rows[1] = video::nearestIndices((frame->height + 1) / 2, (height + 1) / 2);
    }
    std::shared_ptr<Picture> picture =
        pooledPicture(width, height, static_cast<int>(m_rows[0].size()));
    if (!picture)
        return nullptr;
    for (int p = 0; p < 3; ++p) {
        const int side = p == 0 ? 0 : 1;
        const int planeWidth = p == 0 ? frame->width : (frame->width + 1) / 2;
        const int planeHeight = p == 0 ? frame->height : (frame->height + 1) / 2;
        video::scalePlane({frame->data[p], frame->linesize[p], planeWidth, planeHeight},
                          const_cast<std::uint8_t*>(picture->planes[p]), picture->strides[p],
                          m_runs[side], m_rows[side]);
    }
    picture->time = time;
    picture->format = frame->format;
    picture->space = swsSpace(frame);
    picture->fullRange = fullRange(frame);
    return picture;
}

PicturePtr PictureMaker::make(const AVFrame* frame, double time, int areaWidth, int areaHeight,
                              bool displayScales) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxPictureSide ||
        frame->height > kMaxPictureSide || av_pix_fmt_desc_get(format) == nullptr ||
        !sws_isSupportedInput(format))
        return nullptr;
    int width = 0, height = 0;
    displaySize(frame, &width, &height);
    // A picture is made at the size it is shown: at nearly its own size
    // plane by plane to the nearest sample (nobody sees a line in ten
    // doubled in a moving picture), a bigger change smoothly.
    const video::FitRect fit = video::fitPicture(width, height, areaWidth, areaHeight);
    const bool resized =
        fit.width > 0 && (fit.width != frame->width || fit.height != frame->height);
    const bool smooth =
        resized && video::needsSmoothScale(frame->width, frame->height, fit.width, fit.height);
    if (resized && !smooth && isPlanar420(format) && frame->linesize[0] > 0 &&
        frame->linesize[1] > 0 && frame->linesize[2] > 0)
        return scaled(frame, time, fit.width, fit.height);
    // The display's bilinear filter only enlarges well: a picture made much
    // smaller is still scaled here, with the filter widened to the step.
    const bool enlarged = fit.width >= frame->width && fit.height >= frame->height;
    if (smooth && !(displayScales && enlarged) && frame->linesize[0] > 0)
        if (PicturePtr picture = smoothScaled(frame, time, fit.width, fit.height))
            return picture;

    // Otherwise the decoded frame itself, at its display size.
    AVFrame* kept = av_frame_clone(frame);
    if (kept == nullptr)
        return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->m_frame = kept;
    picture->time = time;
    picture->width = width;
    picture->height = height;
    picture->format = frame->format;
    picture->planeWidth = frame->width;
    picture->planeHeight = frame->height;
    for (int p = 0; p < 4; ++p) {
        picture->planes[p] = kept->data[p];
        picture->strides[p] = kept->linesize[p];
    }
    picture->space = swsSpace(frame);
    picture->fullRange = fullRange(frame);
    return picture;
}

Rows::~Rows() {
    std::free(pixels);
}

PictureConverter::~PictureConverter() {
    for (Converter* converter : {&m_whole, &m_main, &m_right, &m_bottom})
        sws_freeContext(converter->context);
}

SwsContext* PictureConverter::prepare(Converter& converter, const Picture& picture, int columns,
                                      int rows, int targetColumns, int targetRows) {
    const auto format = static_cast<AVPixelFormat>(picture.format);
    // At the size it is shown the converter only changes the colours (its
    // cheap unscaled path); pixels that are not square take the fast scaler.
    const bool sameSize = columns == targetColumns && rows == targetRows;
    const int flags = sameSize ? SWS_POINT : SWS_FAST_BILINEAR;
    // Made again only when the sizes or the pixel format change: the
    // library's own cache compares fields that setting the colour details
    // changes, so it would build the context afresh for every picture.
    const int key[6] = {columns, rows, picture.format, targetColumns, targetRows, flags};
    if (converter.context == nullptr || !std::equal(key, key + 6, converter.key)) {
        sws_freeContext(converter.context);
        converter.context = sws_getContext(columns, rows, format, targetColumns, targetRows,
                                           AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
        if (converter.context == nullptr)
            return nullptr;
        std::copy(key, key + 6, converter.key);
        converter.space = converter.range = -1;
    }
    const int range = picture.fullRange ? 1 : 0;
    if (picture.space != converter.space || range != converter.range) {
        sws_setColorspaceDetails(converter.context, sws_getCoefficients(picture.space), range,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        converter.space = picture.space;
        converter.range = range;
    }
    return converter.context;
}

bool PictureConverter::convertBlock(Converter& converter, const Picture& picture, int x, int y,
                                    int columns, int rows, std::uint8_t* out, std::size_t stride) {
    // Both even: a chroma sample covers two columns and two rows.
    const std::uint8_t* planes[4] = {
        picture.planes[0] + static_cast<std::ptrdiff_t>(picture.strides[0]) * y + x,
        picture.planes[1] + static_cast<std::ptrdiff_t>(picture.strides[1]) * (y / 2) + x / 2,
        picture.planes[2] + static_cast<std::ptrdiff_t>(picture.strides[2]) * (y / 2) + x / 2,
        nullptr};
    SwsContext* context = prepare(converter, picture, columns, rows, columns, rows);
    if (context == nullptr)
        return false;
    std::uint8_t* target[4] = {out, nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    return sws_scale(context, planes, picture.strides, 0, rows, target, strides) == rows;
}

bool PictureConverter::convertInto(const Picture& picture, std::uint8_t* rows, std::size_t stride,
                                   int spareColumns) {
    // The converter's fast path writes whole blocks of 16 pixels and pairs
    // of rows, past a picture whose sizes are not multiples of those. Into
    // rows that are not its own (the window's) only a 4:2:0 picture at its
    // own size is written: the whole blocks straight in, reaching into the
    // spare columns where they are enough, else the columns beyond the last
    // whole block through a scratch buffer, and an odd last row likewise.
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    if (rows == nullptr || !isPlanar420(picture.format) || picture.width <= 0 ||
        picture.height <= 0 || picture.planeWidth != picture.width ||
        picture.planeHeight % 2 != 0 ||
        (picture.planeHeight != picture.height && picture.planeHeight != picture.height + 1) ||
        stride < rowBytes)
        return false;
    const int blocks = (picture.width + 15) / 16 * 16;
    // Reading a block past the picture stays inside the planes' rows.
    const bool intoSpare = blocks - picture.width <= spareColumns && blocks <= picture.strides[0] &&
                           blocks / 2 <= picture.strides[1] && blocks / 2 <= picture.strides[2] &&
                           stride >= static_cast<std::size_t>(blocks) * 4;
    const int mainColumns = intoSpare ? blocks : picture.width / 16 * 16;
    const int mainRows = picture.height / 2 * 2;
    if (mainColumns > 0 && mainRows > 0 &&
        !convertBlock(m_main, picture, 0, 0, mainColumns, mainRows, rows, stride))
        return false;
    const std::size_t scratchStride = aligned(static_cast<std::size_t>(blocks) * 4);
    if (mainColumns < picture.width && mainRows > 0) {
        const int columns = picture.width - mainColumns;
        m_scratch.resize(scratchStride * static_cast<std::size_t>(mainRows));
        if (!convertBlock(m_right, picture, mainColumns, 0, columns, mainRows, m_scratch.data(),
                          scratchStride))
            return false;
        for (int y = 0; y < mainRows; ++y)
            std::memcpy(rows + stride * static_cast<std::size_t>(y) + mainColumns * 4,
                        m_scratch.data() + scratchStride * static_cast<std::size_t>(y),
                        static_cast<std::size_t>(columns) * 4);
    }
    if (mainRows < picture.height) {
        // An odd height: the planes' last two rows, of which the first is shown.
        m_scratch.resize(scratchStride * 2);
        if (!convertBlock(m_bottom, picture, 0, mainRows, picture.width, 2, m_scratch.data(),
                          scratchStride))
            return false;
        std::memcpy(rows + stride * static_cast<std::size_t>(mainRows), m_scratch.data(), rowBytes);
    }
    return true;
}

RowsPtr PictureConverter::convert(const Picture& picture) {
    const auto format = static_cast<AVPixelFormat>(picture.format);
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide || picture.planeWidth <= 0 ||
        picture.planeHeight < picture.height || av_pix_fmt_desc_get(format) == nullptr)
        return nullptr;
    // Rows of its own, with room for what the fast path writes past the
    // picture: a whole number of 16-pixel blocks a row and every plane row.
    const bool unscaled =
        picture.planeWidth == picture.width &&
        (picture.planeHeight == picture.height || picture.planeHeight == picture.height + 1);
    const int targetRows = unscaled ? picture.planeHeight : picture.height;
    auto rows = std::make_shared<Rows>();
    rows->width = picture.width;
    rows->height = picture.height;
    rows->stride = aligned(static_cast<std::size_t>(picture.width) * 4);
    rows->pixels = static_cast<std::uint8_t*>(
        std::aligned_alloc(kAlign, rows->stride * static_cast<std::size_t>(targetRows)));
    if (rows->pixels == nullptr)
        return nullptr;
    SwsContext* context = prepare(m_whole, picture, picture.planeWidth, picture.planeHeight,
                                  picture.width, targetRows);
    if (context == nullptr)
        return nullptr;
    std::uint8_t* target[4] = {rows->pixels, nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(rows->stride), 0, 0, 0};
    if (sws_scale(context, picture.planes, picture.strides, 0, picture.planeHeight, target,
                  strides) != targetRows)
        return nullptr;
    return rows;
}

} // namespace norvel::media
