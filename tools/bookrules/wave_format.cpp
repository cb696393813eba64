// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/wave_format.h"

#include <cstdio>

namespace norvel::bookmake {
namespace {

// Walks the chunks of a RIFF/WAVE byte span to judge whether it plays and to name its encoding.
// checkWave and waveFormatName both start at byte 12 and step by the size each chunk declares. The
// little-endian readers and the tag test check no bounds, so a length test has to come before
// them. checkWave puts each format chunk it meets to playableFormat and ends at the first data
// chunk, so the format must stand before the samples. waveFormatName ends at the first format
// chunk, and also names encodings that checkWave refuses.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The array reference takes only four characters and the closing zero, so a tag written without
// its padding space, as in "fmt ", does not compile.
bool is(const std::uint8_t* p, const char (&tag)[5]) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

bool playableFormat(const std::uint8_t* fmt, std::uint32_t size) {
    // The fields read below reach up to byte 15 of the chunk's body.
    if (size < 16)
        return false;
    const std::uint16_t tag = le16(fmt);
    const std::uint16_t channels = le16(fmt + 2);
    const std::uint32_t rate = le32(fmt + 4);
    const std::uint16_t blockAlign = le16(fmt + 12);
    const std::uint16_t bits = le16(fmt + 14);
    const bool pcm = tag == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = tag == kFloat && bits == 32;
    // The block size must agree with the other fields: 24-bit stereo needs 2 * (24 / 8) = 6 bytes.
    return (pcm || floating) && (channels == 1 || channels == 2) && rate >= 4000 &&
           rate <= 192000 && blockAlign == channels * (bits / 8);
}

} // namespace

WaveVerdict checkWave(std::span<const std::uint8_t> bytes) {
    // The length test comes first because the tags are read up to byte 11. The size in bytes 4 to
    // 7 is not consulted; the span's own length bounds the walk.
    if (bytes.size() < 12 || !is(bytes.data(), "RIFF") || !is(bytes.data() + 8, "WAVE"))
        return WaveVerdict::NotRiffWave;
    bool haveFormat = false;
    std::size_t at = 12;
    // Chunks are word-aligned; a chunk that claims more than the file holds ends the walk.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        const std::size_t body = at + 8;
        if (is(chunk, "fmt ")) {
            // The loop condition keeps body within the span, so this subtraction cannot wrap,
            // whatever size the chunk claims.
            if (size > bytes.size() - body)
                return WaveVerdict::NoFormat;
            if (!playableFormat(chunk + 8, size))
                return WaveVerdict::UnplayableFormat;
            haveFormat = true;
        } else if (is(chunk, "data")) {
            if (!haveFormat)
                return WaveVerdict::NoFormat;
            // The declared size is not held against the file's length here: a data chunk that
            // claims more than is there still plays if at least one byte follows its header.
            return size > 0 && body < bytes.size() ? WaveVerdict::Plays : WaveVerdict::NoData;
        }
        if (size > bytes.size() - body)
            break;
        // An odd-sized chunk is followed by one padding byte: a chunk at 12 with size 5 has its
        // body at 20, and the next chunk starts at 26.
        at = body + size + (size & 1u);
    }
    // No data chunk was reached, so the verdict depends on whether a playable format came by.
    return haveFormat ? WaveVerdict::NoData : WaveVerdict::NoFormat;
}

std::string waveFormatName(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !is(bytes.data(), "RIFF") || !is(bytes.data() + 8, "WAVE"))
        return "not a RIFF/WAVE file";
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        if (is(chunk, "fmt ")) {
            if (size < 16 || size > bytes.size() - at - 8)
                return "a format chunk cut short";
            // Offsets here count from the chunk's header, so each is 8 more than in
            // playableFormat: the bits stand at 22, not 14.
            const std::uint16_t tag = le16(chunk + 8);
            const std::uint16_t channels = le16(chunk + 10);
            const std::uint32_t rate = le32(chunk + 12);
            const std::uint16_t bits = le16(chunk + 22);
            const char* name = nullptr;
            switch (tag) {
            case 0x0001:
                name = "PCM";
                break;
            case 0x0002:
                name = "MS ADPCM";
                break;
            case 0x0003:
                name = "IEEE float";
                break;
            case 0x0006:
                name = "A-law";
                break;
            case 0x0007:
                name = "mu-law";
                break;
            case 0x0011:
                name = "IMA ADPCM";
                break;
            case 0x0031:
                name = "GSM 6.10";
                break;
            case 0x0050:
                name = "MPEG";
                break;
            case 0x0055:
                name = "MPEG Layer-3";
                break;
            case 0xFFFE:
                name = "extensible";
                break;
            default:
                break;
            }
            char text[128];
            // A tag without a name is printed bare, as "format 0x1234, ..."; a known one puts it
            // in brackets, as "PCM (format 0x0001), ...".
            std::snprintf(text, sizeof text, "%s%sformat 0x%04X%s, %u bits, %u channel%s, %u Hz",
                          name ? name : "", name ? " (" : "", tag, name ? ")" : "", bits, channels,
                          channels == 1 ? "" : "s", rate);
            return text;
        }
        if (size > bytes.size() - at - 8)
            break;
        at += 8 + size + (size & 1u);
    }
    return "no format chunk";
}

std::string describe(WaveVerdict verdict) {
    switch (verdict) {
    case WaveVerdict::Plays:
        return "is a sound the viewer plays";
    case WaveVerdict::NotRiffWave:
        return "is not a RIFF/WAVE file";
    case WaveVerdict::NoFormat:
        return "has no format chunk before its samples";
    case WaveVerdict::UnplayableFormat:
        return "is a WAVE format the viewer does not play";
    case WaveVerdict::NoData:
        return "has no samples";
    }
    return "is not a sound";
}

} // namespace norvel::bookmake
