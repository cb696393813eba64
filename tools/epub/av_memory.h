// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libavformat reading from and writing to memory, and owners for the libav
// objects the export makes.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace norvel::epub {

inline constexpr int kIoBuffer = 1 << 16;

struct MemoryIn {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

struct MemoryOut {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

struct IoDeleter {
    void operator()(AVIOContext* io) const;
};
using IoPtr = std::unique_ptr<AVIOContext, IoDeleter>;

// A reading (seekable) context over `in`, or a writing (seekable) one into `out`.
IoPtr readerOver(MemoryIn& in);
IoPtr writerInto(MemoryOut& out);

struct InputDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct OutputDeleter {
    void operator()(AVFormatContext* f) const { avformat_free_context(f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// Opens `io` with the demuxer named `demuxer` (or any, when null); null on failure.
InputPtr openInput(AVIOContext* io, const char* demuxer);

} // namespace norvel::epub
