// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A teacher's recording of a whole page or spread, cut into the spread's
// sentences: aligned with a synthesised reading of their texts (as the book
// maker does), the boundaries then moved by hand, and each part made the
// sound of its hotspot.

#include "studio/model/sound_clip.h"
#include "studio/model/studio_book.h"

#include <optional>
#include <string>
#include <vector>

namespace norvel::studio {

struct SentenceSpan {
    double start = 0; // seconds in the recording
    double end = 0;
    friend bool operator==(const SentenceSpan&, const SentenceSpan&) = default;
};

// Any recording libavformat reads (WAV, MP3, FLAC, OGG ...), mixed to mono;
// nothing, with `error` saying why, when it cannot be read.
std::optional<SoundClip> readRecording(const std::string& path, std::string& error);

// One span per text, in order; nothing (and `error` says why: silent, too
// short for the sentences, not alignable) when the recording cannot be cut.
std::optional<std::vector<SentenceSpan>> alignRecording(const SoundClip& recording,
                                                        const std::vector<std::string>& texts,
                                                        const std::string& language,
                                                        std::string& error);

// The hotspots with the sound of each cut from the recording (a span of
// nothing keeps the hotspot's sound).
std::vector<Hotspot> withRecordedSounds(std::vector<Hotspot> hotspots, const SoundClip& recording,
                                        const std::vector<SentenceSpan>& spans);

} // namespace norvel::studio
