// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's voice: each sentence spoken alone by espeak-ng, then a page's
// sentences joined with the pauses a teacher leaves, over a faint room hiss,
// with the moment each sentence starts and ends.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace norvel::demo {

struct Clip {
    int rate = 0;
    std::vector<float> samples; // mono, -1 ... 1
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// A 16-bit PCM mono WAV as espeak-ng writes it; nullopt when it is not one.
std::optional<Clip> parseWav16(const QByteArray& bytes);
QByteArray wav16(const Clip& clip);

// First and last sample louder than the hiss (first > last when there is none).
struct Span {
    std::size_t first = 1;
    std::size_t last = 0;
};
Span speechSpan(const Clip& clip);

struct Timed {
    double start = 0; // seconds in the recording
    double end = 0;
};

struct Recording {
    Clip audio;
    std::vector<Timed> sentences;
};

enum class Room { Quiet, Hiss };

// The sentences, in order, with 0.3 ... 1 s of quiet between them (chosen by
// `seed`); Room::Hiss adds noise 30 dB below the speech, as a classroom
// microphone hears it.
Recording joinSentences(const std::vector<Clip>& sentences, std::uint32_t seed, Room room);

} // namespace norvel::demo
