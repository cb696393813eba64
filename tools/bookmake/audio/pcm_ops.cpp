// Cutting a clip out of a recording and writing it as the WAVE the viewer plays.

#include "book_audio.h"

#include <algorithm>
#include <cmath>

namespace norvel::bookaudio {

Pcm slice(const Pcm& pcm, Segment segment) {
    Pcm out;
    out.rate = pcm.rate;
    if (pcm.rate <= 0 || !(segment.end > segment.start)) // also refuses NaN
        return out;
    const double total = static_cast<double>(pcm.samples.size());
    const double first = std::clamp(std::round(segment.start * pcm.rate), 0.0, total);
    const double last = std::clamp(std::round(segment.end * pcm.rate), 0.0, total);
    out.samples.assign(pcm.samples.begin() + static_cast<std::ptrdiff_t>(first),
                       pcm.samples.begin() + static_cast<std::ptrdiff_t>(std::max(first, last)));
    return out;
}

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> wav16Mono(const Pcm& pcm) {
    const auto rate = static_cast<std::uint32_t>(std::max(pcm.rate, 1));
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2); // bytes per second
    put16(out, 2);        // block align
    put16(out, 16);       // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float sample : pcm.samples) {
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        put16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

} // namespace norvel::bookaudio
