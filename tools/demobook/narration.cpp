// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/narration.h"

#include "tools/artwork/noise.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace norvel::demo {

namespace {

// Turns 16-bit mono WAV bytes into float clips and back, and joins spoken sentences into one
// recording with the start and end time of each. joinSentences asks speechSpan for the loud part
// of every clip, copies that part with a small margin, and notes its place in seconds. The speech
// loudness it gathers along the way then sets the level of the hiss, which goes on last, once all
// speech and silence is in place.
constexpr double kLeadIn = 0.5;
constexpr double kTail = 0.6;
constexpr double kBreath = 0.04;
constexpr float kSpeechLevel = 0.02f; // louder than this is speech
constexpr double kNoiseBelowSpeechDb = 30;

// Little-endian read: it starts at the highest byte so each shift makes room for the next lower
// one. Bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100. The caller must make sure that `size`
// bytes exist at `at`, and `size` may be at most 4.
quint32 le(const QByteArray& b, qsizetype at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<quint8>(b[at + i]);
    }
    return v;
}

void put(QByteArray& out, quint32 value, int size) {
    for (int i = 0; i < size; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// `last` is inclusive, as in Span. A reversed range skips the loop and gives 0 instead of dividing
// by zero.
double rms(const std::vector<float>& s, std::size_t first, std::size_t last) {
    double sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return last >= first ? std::sqrt(sum / static_cast<double>(last - first + 1)) : 0.0;
}

} // namespace

std::optional<Clip> parseWav16(const QByteArray& b) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    Clip clip;
    bool format = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        // Held in 64 bits so that a size such as 0xFFFFFFFF stays a large positive number, which
        // the min below cuts to the bytes really there.
        const qint64 size = le(b, at + 4, 4);
        const qsizetype body = at + 8;
        // espeak-ng may leave a streaming placeholder size on the last chunk.
        const qint64 available = std::min<qint64>(size, b.size() - body);
        if (id == "fmt " && available >= 16) {
            // Only PCM (tag 1), one channel and 16 bits pass. A data chunk met before a passing
            // fmt chunk is stepped over like an unknown one.
            format = le(b, body, 2) == 1 && le(b, body + 2, 2) == 1 && le(b, body + 14, 2) == 16;
            clip.rate = static_cast<int>(le(b, body + 4, 4));
        } else if (id == "data" && format) {
            clip.samples.reserve(static_cast<std::size_t>(available / 2));
            for (qsizetype i = 0; i + 1 < available; i += 2) {
                // Going through qint16 restores the sign: bytes FF FF become -1, not 65535.
                const auto v = static_cast<qint16>(le(b, body + i, 2));
                clip.samples.push_back(static_cast<float>(v) / 32768.0f);
            }
            return clip.rate > 0 ? std::optional<Clip>(clip) : std::nullopt;
        }
        // RIFF chunks are padded to an even length, so a 5-byte body moves on by 6.
        at = body + available + (available & 1);
    }
    return std::nullopt;
}

QByteArray wav16(const Clip& clip) {
    const auto dataBytes = static_cast<quint32>(clip.samples.size() * 2);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(44 + dataBytes));
    out.append("RIFF");
    // The RIFF size leaves out its own 8 leading bytes: the 44-byte header less 8 is 36.
    put(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, 1, 2); // mono
    put(out, static_cast<quint32>(clip.rate), 4);
    put(out, static_cast<quint32>(clip.rate * 2), 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.append("data");
    put(out, dataBytes, 4);
    for (float s : clip.samples) {
        // The clamp keeps the value inside qint16, since added hiss can push a loud sample past 1.
        // 0.5 becomes 16384 and -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put(out, static_cast<quint32>(static_cast<quint16>(static_cast<qint16>(v))), 2);
    }
    return out;
}

Span speechSpan(const Clip& clip) {
    Span span;
    const auto& s = clip.samples;
    const auto loud = [](float v) { return std::fabs(v) > kSpeechLevel; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    if (first == s.end()) {
        return span;
    }
    const auto last = std::find_if(s.rbegin(), s.rend(), loud);
    span.first = static_cast<std::size_t>(first - s.begin());
    // Turns the reverse position into a forward index: with 10 samples and the last loud one at
    // index 7, rend - last is 8, less 1 is 7.
    span.last = static_cast<std::size_t>(s.rend() - last) - 1;
    return span;
}

Recording joinSentences(const std::vector<Clip>& sentences, std::uint32_t seed, Room room) {
    Recording out;
    out.audio.rate = sentences.empty() ? 22050 : sentences.front().rate;
    const double rate = out.audio.rate;
    // The pauses draw from this generator before the hiss does, so one seed gives the same timings
    // in either Room.
    art::Random random(seed);
    auto& audio = out.audio.samples;
    audio.assign(static_cast<std::size_t>(kLeadIn * rate), 0.0f);
    double speechEnergy = 0;
    std::size_t speechSamples = 0;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const Span span = speechSpan(sentences[i]);
        // A clip without speech adds no pause, no audio and no entry in out.sentences.
        if (span.first > span.last) {
            continue;
        }
        if (i > 0) {
            const double pause = random.range(0.3, 1.0);
            audio.insert(audio.end(), static_cast<std::size_t>(pause * rate), 0.0f);
        }
        // Keep a little of the quiet breath around the loud part, as a microphone would.
        const auto& samples = sentences[i].samples;
        const auto margin = static_cast<std::size_t>(kBreath * rate);
        // The comparison comes first because these are unsigned: subtracting the margin from a
        // smaller index would wrap round.
        const std::size_t from = span.first > margin ? span.first - margin : 0;
        const std::size_t to = std::min(samples.size(), span.last + 1 + margin);
        const std::size_t at = audio.size();
        audio.insert(audio.end(), samples.begin() + static_cast<std::ptrdiff_t>(from),
                     samples.begin() + static_cast<std::ptrdiff_t>(to));
        // Times mark the loud part, not the margin. At 22050 Hz the lead-in is 11025 samples and
        // the margin 882, so a first sentence loud from sample 1000 starts at (11025 + 1000 - 118)
        // / 22050 = 0.54 s.
        out.sentences.push_back({static_cast<double>(at + span.first - from) / rate,
                                 static_cast<double>(at + span.last + 1 - from) / rate});
        const double level = rms(sentences[i].samples, span.first, span.last);
        // Level squared times length gives back the sum of squares, so long sentences weigh more
        // than short ones in the overall level.
        speechEnergy += level * level * static_cast<double>(span.last - span.first + 1);
        speechSamples += span.last - span.first + 1;
    }
    audio.insert(audio.end(), static_cast<std::size_t>(kTail * rate), 0.0f);
    if (room == Room::Quiet) {
        return out;
    }
    const double speech = speechSamples ? std::sqrt(speechEnergy / speechSamples) : 0.0;
    // Even noise between -a and a has an RMS of a / sqrt(3), hence the factor. Speech at 0.1 gives
    // hiss at about 0.0032 RMS, with peaks near 0.0055.
    const double noise = speech * std::pow(10.0, -kNoiseBelowSpeechDb / 20.0) * std::sqrt(3.0);
    for (float& s : audio) {
        s += static_cast<float>(random.range(-noise, noise));
    }
    return out;
}

} // namespace norvel::demo
