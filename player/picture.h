#pragma once
// A decoded picture made ready to show: bgr0 rows (Qt's RGB32 on a
// little-endian machine) at the picture's display size, with its time. The
// rows come from a pool and go back to it when the last holder lets go.

#include "player/plane_scale.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace norvel::media {

struct Picture {
    double time = 0.0;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::uint8_t* pixels = nullptr;
};
using PicturePtr = std::shared_ptr<const Picture>;

// Converts decoded frames into pooled pictures. One thread at a time.
class PictureMaker {
public:
    PictureMaker();
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // The picture of `frame` for an area of areaWidth x areaHeight (0 x 0:
    // no area). Where the picture fits the area with little change of size
    // (see needsSmoothScale), it is made at the size it is shown, so the
    // display draws it without scaling; otherwise at its own display size.
    // Null when the frame cannot be converted (a pixel format or size the
    // converter refuses).
    PicturePtr make(const AVFrame* frame, double time, int areaWidth, int areaHeight);

private:
    struct Pool;
    bool scalePlanes(const AVFrame* frame, int width, int height);

    std::shared_ptr<Pool> m_pool;
    // The planes scaled to the size shown, before their colours are converted.
    std::unique_ptr<std::uint8_t, void (*)(void*)> m_scaled{nullptr, nullptr};
    std::size_t m_scaledBytes = 0;
    std::uint8_t* m_planes[4] = {};
    int m_planeStrides[4] = {};
    int m_indexKey[4] = {};            // the sizes the indices below were made for
    std::vector<video::Run> m_runs[2]; // luma, chroma
    std::vector<int> m_rows[2];
    SwsContext* m_converter = nullptr;
    int m_converterKey[6] = {}; // the sizes, format and flags it was made for
    int m_space = -1;           // the colour details the converter was last given
    int m_range = -1;
};

// The size a frame is shown at: its pixels made square.
void displaySize(const AVFrame* frame, int* width, int* height);

} // namespace norvel::media
