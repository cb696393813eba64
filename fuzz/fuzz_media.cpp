// SPDX-License-Identifier: GPL-3.0-or-later
// A unit animation's bytes as the player takes them: opened from a
// descriptor, pictures decoded and made at a small area, at no area and at
// an area just smaller than the picture, sound decoded to stereo at the
// device's rate, a seek to the middle and a few more of each. The counts
// are bounded so one input stays quick.

#include "media/media_decoder.h"
#include "media/media_file.h"
#include "media/picture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kSoundRate = 48000;

// A memory file holding the input; none when it cannot be written.
norvel::UniqueFd memoryFile(const std::uint8_t* data, std::size_t size) {
    norvel::UniqueFd fd(::memfd_create("fuzz_media", MFD_CLOEXEC));
    if (!fd)
        return fd;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd.get(), data + done, size - done);
        if (wrote <= 0)
            return norvel::UniqueFd();
        done += static_cast<std::size_t>(wrote);
    }
    return fd;
}

// Converts the picture as the display would, into rows of its own and
// straight into rows with a guard after them, and reads the last row: a
// short buffer or planes that do not match their claimed size show here.
void checkPicture(norvel::media::PictureConverter& converter,
                  const norvel::media::PicturePtr& picture) {
    if (!picture)
        return;
    if (picture->width <= 0 || picture->height <= 0 || picture->planeHeight < picture->height)
        std::abort();
    const norvel::media::RowsPtr rows = converter.convert(*picture);
    if (!rows)
        return;
    if (rows->width != picture->width || rows->height != picture->height ||
        rows->stride < static_cast<std::size_t>(rows->width) * 4 || rows->pixels == nullptr)
        std::abort();
    const std::uint8_t* last =
        rows->pixels + rows->stride * static_cast<std::size_t>(picture->height - 1);
    volatile std::uint8_t sink = last[static_cast<std::size_t>(rows->width) * 4 - 1];
    (void)sink;
    // Into rows exactly the picture's size: AddressSanitizer sees a row too many.
    std::vector<std::uint8_t> exact(static_cast<std::size_t>(picture->width) * 4 *
                                    static_cast<std::size_t>(picture->height));
    converter.convertInto(*picture, exact.data(), static_cast<std::size_t>(picture->width) * 4);
}

void pull(norvel::media::MediaDecoder& decoder, norvel::media::PictureMaker& maker,
          norvel::media::PictureConverter& converter, int pictures, int sounds) {
    for (int i = 0; i < pictures; ++i) {
        double time = 0.0;
        const AVFrame* frame = decoder.nextPicture(&time);
        if (frame == nullptr)
            break;
        checkPicture(converter, maker.make(frame, time, 64, 48));
        const norvel::media::PicturePtr own = maker.make(frame, time, 0, 0);
        checkPicture(converter, own);
        // An area a few per cent smaller than the picture: the planes are
        // scaled here, before the colours are converted, whatever the sizes.
        if (own)
            checkPicture(converter,
                         maker.make(frame, time, own->width * 97 / 100, own->height * 97 / 100));
        // Much larger than a small picture: scaled smoothly on this side too.
        checkPicture(converter, maker.make(frame, time, 640, 480));
    }
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < sounds; ++i) {
        double time = 0.0;
        double seconds = 0.0;
        stereo.clear();
        // The sound stretched and squeezed by turns, as a drifting device has it.
        decoder.setSoundStretch(i % 3 == 0 ? 0.0 : (i % 3 == 1 ? 0.01 : -0.01));
        if (!decoder.nextSound(stereo, &time, &seconds))
            break;
        if (stereo.size() % 2 != 0)
            std::abort();
    }
}

} // namespace

// A hostile file makes the decoders complain on every packet; the writing
// would cost more than the decoding.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    norvel::UniqueFd fd = memoryFile(data, size);
    if (!fd)
        return 0;
    std::unique_ptr<norvel::media::MediaFile> file = norvel::media::MediaFile::adopt(std::move(fd));
    if (!file)
        return 0;
    const double duration = file->duration();
    norvel::media::MediaDecoder decoder(std::move(file), kSoundRate);
    norvel::media::PictureMaker maker;
    norvel::media::PictureConverter converter;
    pull(decoder, maker, converter, 48, 192);
    decoder.seek(duration / 2.0);
    pull(decoder, maker, converter, 16, 64);
    return 0;
}
