#pragma once
// What the sound channel can play of a WAVE resource. The mixer reads PCM,
// IEEE float, the two ADPCM kinds, A-law and µ-law itself; WAVE files carry
// other encodings too (MPEG Layer-3, GSM 6.10, ...), which are decoded here
// through libavformat/libavcodec, from memory, into 16-bit PCM.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace norvel {

enum class WaveEncoding {
    MixerReads, // not a RIFF WAVE at all, or one whose format the mixer decodes
    Other,      // a RIFF WAVE in a format the mixer does not know
};

// From the format chunk of a RIFF WAVE; anything unreadable counts as MixerReads
// so that the mixer refuses it as it always did.
WaveEncoding waveEncoding(std::span<const std::uint8_t> bytes);

// The sound as a 16-bit PCM WAVE (mono, or stereo for two channels and more)
// at its own rate; nothing when no frame of it decodes.
std::optional<std::vector<std::uint8_t>> decodeToPcmWave(std::span<const std::uint8_t> bytes);

} // namespace norvel
