// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/unit_video.h"

#include "tools/epub/av_memory.h"
#include "tools/epub/page_pictures.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>

namespace norvel::epub {
namespace {

// Decides whether a byte buffer is a video the export can use, and makes its poster. The
// container's own statements (codecs, picture size) are checked before a decoder is opened, then
// packets are fed in until one frame comes out. That frame goes through swscale to packed RGB and
// on to encodeJpeg. Each refusal fills `why` and returns nothing, and the owning pointers release
// what was opened so far.
constexpr int kMaxSide = 4096;
// A stream that gives no picture within this many packets is not one.
constexpr int kMaxPackets = 2000;

struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

} // namespace

std::optional<VideoFacts> inspectUnitVideo(const std::vector<std::uint8_t>& mp4, std::string& why) {
    // Declared before the reader and the format context, so it is destroyed after both: they read
    // through it until they are gone.
    MemoryIn in{mp4, 0};
    IoPtr io = readerOver(in);
    InputPtr format = openInput(io.get(), "mp4");
    if (!format || avformat_find_stream_info(format.get(), nullptr) < 0) {
        why = "not an MP4 file";
        return std::nullopt;
    }
    // The first video stream is the one judged and later ones are ignored, but each audio stream
    // has to be AAC.
    int videoStream = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && videoStream < 0)
            videoStream = static_cast<int>(i);
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_AAC) {
            why = "its sound is not AAC";
            return std::nullopt;
        }
    }
    if (videoStream < 0) {
        why = "it holds no pictures";
        return std::nullopt;
    }
    const AVCodecParameters* params = format->streams[videoStream]->codecpar;
    if (params->codec_id != AV_CODEC_ID_H264) {
        why = "its pictures are not H.264";
        return std::nullopt;
    }
    // Keeps the sizes below small: at the limit a row is 3 * 4096 = 12288 bytes, which fits an int
    // easily.
    if (params->width <= 0 || params->height <= 0 || params->width > kMaxSide ||
        params->height > kMaxSide) {
        why = "its picture size is out of range";
        return std::nullopt;
    }
    const AVCodec* codec = avcodec_find_decoder(params->codec_id);
    CodecPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), params) < 0) {
        why = "no H.264 decoder";
        return std::nullopt;
    }
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        why = "no H.264 decoder";
        return std::nullopt;
    }
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        why = "out of memory";
        return std::nullopt;
    }
    bool got = false;
    // `!got` is tested before av_read_frame, so no packet is read once a frame is there. Packets
    // of other streams count towards the limit too.
    for (int n = 0; !got && n < kMaxPackets && av_read_frame(format.get(), packet.get()) >= 0;
         ++n) {
        if (packet->stream_index == videoStream &&
            avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            got = avcodec_receive_frame(decoder.get(), frame.get()) == 0;
        av_packet_unref(packet.get());
    }
    // The decoder may hold its first picture back until later ones arrive. A null packet says that
    // the input has ended and makes it give up what it holds, as in a clip of very few frames.
    if (!got && avcodec_send_packet(decoder.get(), nullptr) >= 0)
        got = avcodec_receive_frame(decoder.get(), frame.get()) == 0;
    // Ties the decoded frame to the size that passed the range check, since the buffers below are
    // sized from the frame.
    if (!got || frame->width != params->width || frame->height != params->height) {
        why = "its first picture does not decode";
        return std::nullopt;
    }
    VideoFacts facts;
    facts.width = frame->width;
    facts.height = frame->height;
    std::unique_ptr<SwsContext, SwsDeleter> scale(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                       frame->width, frame->height, AV_PIX_FMT_RGB24,
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr));
    if (!scale) {
        why = "its pictures cannot be converted";
        return std::nullopt;
    }
    const int stride = 3 * frame->width;
    // One row more than the picture needs: 4 x 2 pixels take 2 rows of 12 bytes, and 36 bytes are
    // reserved.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(stride) *
                                  static_cast<std::size_t>(frame->height + 1));
    std::uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        frame->height) {
        why = "its pictures cannot be converted";
        return std::nullopt;
    }
    auto jpeg = encodeJpeg(rgb.data(), frame->width, frame->height, stride);
    if (!jpeg) {
        why = "its poster cannot be encoded";
        return std::nullopt;
    }
    facts.poster = std::move(*jpeg);
    return facts;
}

} // namespace norvel::epub
