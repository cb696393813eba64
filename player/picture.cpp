#include "player/picture.h"

#include "player/media_file.h"
#include "player/plane_scale.h"
#include "player/video_fit.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace norvel::media {

namespace {

constexpr std::size_t kAlign = 64;
constexpr std::size_t kKeptFree = 16; // enough for the pictures waiting and the one shown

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

} // namespace

// Buffers of one size, kept for reuse: allocating a picture's worth of
// memory for every frame would map and fault in fresh pages each time.
struct PictureMaker::Pool {
    std::mutex mutex;
    std::size_t bytes = 0;
    std::vector<std::uint8_t*> free;

    ~Pool() {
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
        if (size == bytes && free.size() < kKeptFree)
            free.push_back(buffer);
        else
            std::free(buffer);
    }
};

PictureMaker::PictureMaker() : m_pool(std::make_shared<Pool>()) {}

PictureMaker::~PictureMaker() {
    sws_freeContext(m_converter);
}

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

bool PictureMaker::scalePlanes(const AVFrame* frame, int width, int height) {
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
    const std::size_t lumaStride = (static_cast<std::size_t>(width) + kAlign - 1) / kAlign * kAlign;
    const std::size_t chromaWidth = static_cast<std::size_t>(width + 1) / 2;
    const std::size_t chromaStride = (chromaWidth + kAlign - 1) / kAlign * kAlign;
    const std::size_t lumaBytes = lumaStride * m_rows[0].size();
    const std::size_t chromaBytes = chromaStride * m_rows[1].size();
    const std::size_t bytes = lumaBytes + 2 * chromaBytes;
    if (bytes != m_scaledBytes) {
        m_scaled = {static_cast<std::uint8_t*>(std::aligned_alloc(kAlign, bytes)), &std::free};
        m_scaledBytes = m_scaled ? bytes : 0;
        if (!m_scaled)
            return false;
    }
    m_planes[0] = m_scaled.get();
    m_planes[1] = m_planes[0] + lumaBytes;
    m_planes[2] = m_planes[1] + chromaBytes;
    m_planeStrides[0] = static_cast<int>(lumaStride);
    m_planeStrides[1] = m_planeStrides[2] = static_cast<int>(chromaStride);
    for (int p = 0; p < 3; ++p) {
        const int side = p == 0 ? 0 : 1;
        const int planeWidth = p == 0 ? frame->width : (frame->width + 1) / 2;
        const int planeHeight = p == 0 ? frame->height : (frame->height + 1) / 2;
        video::scalePlane({frame->data[p], frame->linesize[p], planeWidth, planeHeight},
                          m_planes[p], m_planeStrides[p], m_runs[side], m_rows[side]);
    }
    return true;
}

PicturePtr PictureMaker::make(const AVFrame* frame, double time, int areaWidth, int areaHeight) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxPictureSide ||
        frame->height > kMaxPictureSide || av_pix_fmt_desc_get(format) == nullptr ||
        !sws_isSupportedInput(format))
        return nullptr;
    int width = 0, height = 0;
    displaySize(frame, &width, &height);
    // A picture shown at nearly its own size is scaled here, plane by plane
    // to the nearest sample, as the display would have scaled it; a bigger
    // change is left to the display's smooth scaling.
    const video::FitRect fit = video::fitPicture(width, height, areaWidth, areaHeight);
    const bool scaleHere =
        isPlanar420(format) && fit.width > 0 &&
        (fit.width != frame->width || fit.height != frame->height) &&
        !video::needsSmoothScale(frame->width, frame->height, fit.width, fit.height) &&
        frame->linesize[0] > 0 && frame->linesize[1] > 0 && frame->linesize[2] > 0;
    const std::uint8_t* const* source = reinterpret_cast<const std::uint8_t* const*>(frame->data);
    const int* sourceStrides = frame->linesize;
    int sourceWidth = frame->width, sourceHeight = frame->height;
    int shownHeight = height;
    if (scaleHere && scalePlanes(frame, fit.width, fit.height)) {
        width = sourceWidth = fit.width;
        shownHeight = fit.height;
        height = sourceHeight = static_cast<int>(m_rows[0].size());
        source = m_planes;
        sourceStrides = m_planeStrides;
    }
    // At the size it is shown the converter only changes the colours (its
    // cheap unscaled path); pixels that are not square take the fast scaler.
    const int flags =
        width == sourceWidth && height == sourceHeight ? SWS_POINT : SWS_FAST_BILINEAR;
    // Made again only when the sizes or the pixel format change: the
    // library's own cache compares fields that setting the colour details
    // changes, so it would build the context afresh for every picture.
    const int key[6] = {sourceWidth, sourceHeight, static_cast<int>(format), width, height, flags};
    if (m_converter == nullptr || !std::equal(key, key + 6, m_converterKey)) {
        sws_freeContext(m_converter);
        m_converter = sws_getContext(sourceWidth, sourceHeight, format, width, height,
                                     AV_PIX_FMT_BGR0, flags, nullptr, nullptr, nullptr);
        if (m_converter == nullptr)
            return nullptr;
        std::copy(key, key + 6, m_converterKey);
        m_space = m_range = -1;
    }
    const int space = swsSpace(frame);
    const int range = fullRange(frame) ? 1 : 0;
    if (space != m_space || range != m_range) {
        sws_setColorspaceDetails(m_converter, sws_getCoefficients(space), range,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        m_space = space;
        m_range = range;
    }

    const std::size_t stride = (static_cast<std::size_t>(width) * 4 + kAlign - 1) / kAlign * kAlign;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    std::uint8_t* pixels = m_pool->take(bytes);
    if (pixels == nullptr)
        return nullptr;
    std::uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    if (sws_scale(m_converter, source, sourceStrides, 0, sourceHeight, planes, strides) != height) {
        m_pool->give(pixels, bytes);
        return nullptr;
    }
    auto* picture = new Picture{time, width, shownHeight, stride, pixels};
    std::shared_ptr<Pool> pool = m_pool;
    return PicturePtr(picture, [pool, bytes](const Picture* done) {
        pool->give(done->pixels, bytes);
        delete done;
    });
}

} // namespace norvel::media
