// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/sound/sound_wave_chunks.h"

#include <cstring>
#include <optional>

namespace norvel {

namespace {

// Reads the chunk list of a RIFF WAVE held in memory and writes new WAVEs. waveEncoding,
// waveChunksFit, waveDataCutShort and fittedWave each walk the bytes afresh through readLayout,
// which notes where the format and data chunks lie and how much of each is present. fittedWave
// copies from those places, while pcmWave builds its header from its arguments alone. Both write
// through the put helpers, which give little-endian bytes on any host.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first: 0x12345678 is written as 78 56 34 12.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Format tags the mixer's WAVE loader decodes.
bool mixerReads(std::uint16_t tag) {
    switch (tag) {
    case 0x0001: // PCM
    case 0x0002: // MS ADPCM
    case 0x0003: // IEEE float
    case 0x0006: // A-law
    case 0x0007: // µ-law
    case 0x0011: // IMA ADPCM
        return true;
    default:
        return false;
    }
}

struct Chunk {
    std::size_t body = 0;      // offset of its bytes
    std::uint64_t claimed = 0; // the length it claims
    std::size_t present = 0;   // how much of that the bytes hold
};

// The defaults stand for bytes that are no RIFF WAVE: fits stays true, since no chunk was seen to
// overrun.
struct WaveLayout {
    bool riff = false;
    bool fits = true;
    std::optional<Chunk> format; // the first of each
    std::optional<Chunk> data;
};

// The chunks after the header, each padded to an even length, as far as the
// bytes hold them.
WaveLayout readLayout(std::span<const std::uint8_t> bytes) {
    WaveLayout layout;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return layout;
    layout.riff = true;
    std::size_t at = 12;
    // at never passes the size, so the unsigned subtraction cannot wrap. Fewer than 8 bytes left
    // cannot hold a chunk header and are ignored.
    while (bytes.size() - at >= 8) {
        const std::uint8_t* header = bytes.data() + at;
        Chunk chunk;
        chunk.body = at + 8;
        chunk.claimed = le32(header + 4);
        chunk.present = static_cast<std::size_t>(
            std::min<std::uint64_t>(chunk.claimed, bytes.size() - chunk.body));
        // Judged for every chunk reached, including unknown ones and repeats that are not kept
        // below.
        if (chunk.present < chunk.claimed)
            layout.fits = false;
        if (!layout.format && std::memcmp(header, "fmt ", 4) == 0)
            layout.format = chunk;
        if (!layout.data && std::memcmp(header, "data", 4) == 0)
            layout.data = chunk;
        // Summed in 64 bits so that a huge claimed length cannot wrap back to an earlier offset. A
        // body of 5 bytes at 20 puts the next header at 26. A last chunk that lacks only its pad
        // byte ends the walk too, but leaves fits true.
        const std::uint64_t next = chunk.body + chunk.claimed + (chunk.claimed & 1);
        if (next > bytes.size())
            break;
        at = static_cast<std::size_t>(next);
    }
    return layout;
}

} // namespace

WaveEncoding waveEncoding(std::span<const std::uint8_t> bytes) {
    const WaveLayout layout = readLayout(bytes);
    if (!layout.format || layout.format->present < 2)
        return WaveEncoding::MixerReads;
    const std::uint8_t* format = bytes.data() + layout.format->body;
    std::uint16_t tag = le16(format);
    // WAVE_FORMAT_EXTENSIBLE: the real tag leads the sub-format.
    if (tag == 0xFFFE) {
        // The sub-format starts 24 bytes into the format body, so its two-byte tag needs 26 bytes
        // present.
        if (layout.format->present < 26)
            return WaveEncoding::MixerReads;
        tag = le16(format + 24);
    }
    return mixerReads(tag) ? WaveEncoding::MixerReads : WaveEncoding::Other;
}

bool waveChunksFit(std::span<const std::uint8_t> bytes) {
    return readLayout(bytes).fits;
}

bool waveDataCutShort(std::span<const std::uint8_t> bytes) {
    const WaveLayout layout = readLayout(bytes);
    return layout.data && layout.data->present < layout.data->claimed;
}

std::vector<std::uint8_t> fittedWave(std::span<const std::uint8_t> bytes) {
    const WaveLayout layout = readLayout(bytes);
    // A cut format chunk is refused, but cut data is kept: of 1000 bytes claimed with 600 present,
    // 600 are copied.
    if (!layout.format || layout.format->present < layout.format->claimed || !layout.data ||
        layout.data->present == 0)
        return {};
    const auto formatLength = static_cast<std::uint32_t>(layout.format->present);
    const auto dataLength = static_cast<std::uint32_t>(layout.data->present);
    std::vector<std::uint8_t> out;
    // 20 is the RIFF header and the format chunk's header; 9 is the data chunk's header and a
    // possible pad byte after the format.
    out.reserve(20 + formatLength + 9 + dataLength);
    putTag(out, "RIFF");
    // Counts what follows this field: a 16-byte format and 100 bytes of data give 136, in a WAVE
    // of 144 bytes.
    put32(out, 4 + 8 + formatLength + (formatLength & 1) + 8 + dataLength);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, formatLength);
    const auto* format = bytes.data() + layout.format->body;
    out.insert(out.end(), format, format + formatLength);
    if (formatLength & 1)
        out.push_back(0);
    putTag(out, "data");
    put32(out, dataLength);
    const auto* data = bytes.data() + layout.data->body;
    out.insert(out.end(), data, data + dataLength);
    return out;
}

std::vector<std::uint8_t> pcmWave(std::span<const std::int16_t> samples, int channels, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    // Unsigned: a writer may be handed any rate a damaged recording claimed.
    const auto channelCount = static_cast<std::uint32_t>(channels);
    const auto frameRate = static_cast<std::uint32_t>(rate);
    put16(out, channelCount);
    put32(out, frameRate);
    // Bytes per second: 44100 frames of 2 channels give 176400.
    put32(out, frameRate * channelCount * 2);
    put16(out, channelCount * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace norvel
