// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/av_memory.h"

#include <algorithm>
#include <cstring>

namespace norvel::epub {
namespace {

int readMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* in = static_cast<MemoryIn*>(opaque);
    const std::size_t left = in->bytes.size() - in->position;
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, in->bytes.data() + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

// Where a seek from `position` in `size` bytes lands; -1 for no place. A
// reader may not seek past its end, a writer may (the gap is written later).
std::int64_t seekTarget(std::size_t position, std::size_t bytes, std::int64_t offset, int whence,
                        bool pastEnd) {
    const auto size = static_cast<std::int64_t>(bytes);
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<std::int64_t>(position) + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return -1;
    }
    return target < 0 || (!pastEnd && target > size) ? -1 : target;
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* in = static_cast<MemoryIn*>(opaque);
    const std::int64_t target = seekTarget(in->position, in->bytes.size(), offset, whence, false);
    if (target >= 0 && (whence & ~AVSEEK_FORCE) != AVSEEK_SIZE)
        in->position = static_cast<std::size_t>(target);
    return target;
}

int writeMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* out = static_cast<MemoryOut*>(opaque);
    const auto n = static_cast<std::size_t>(size);
    if (out->position + n > out->bytes.size())
        out->bytes.resize(out->position + n);
    std::memcpy(out->bytes.data() + out->position, buffer, n);
    out->position += n;
    return size;
}

std::int64_t seekOut(void* opaque, std::int64_t offset, int whence) {
    auto* out = static_cast<MemoryOut*>(opaque);
    const std::int64_t target = seekTarget(out->position, out->bytes.size(), offset, whence, true);
    if (target >= 0 && (whence & ~AVSEEK_FORCE) != AVSEEK_SIZE)
        out->position = static_cast<std::size_t>(target);
    return target;
}

} // namespace

IoPtr readerOver(MemoryIn& in) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer)
        return nullptr;
    AVIOContext* io =
        avio_alloc_context(buffer, kIoBuffer, 0, &in, readMemory, nullptr, seekMemory);
    if (!io)
        av_free(buffer);
    return IoPtr(io);
}

IoPtr writerInto(MemoryOut& out) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer)
        return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, kIoBuffer, 1, &out, nullptr, writeMemory, seekOut);
    if (!io)
        av_free(buffer);
    return IoPtr(io);
}

void IoDeleter::operator()(AVIOContext* io) const {
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
}

InputPtr openInput(AVIOContext* io, const char* demuxer) {
    AVFormatContext* raw = avformat_alloc_context();
    if (!io || !raw) {
        avformat_free_context(raw);
        return nullptr;
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&raw, nullptr, demuxer ? av_find_input_format(demuxer) : nullptr,
                            nullptr) < 0)
        return nullptr;
    return InputPtr(raw);
}

} // namespace norvel::epub
