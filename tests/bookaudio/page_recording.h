// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page recordings for the alignment tests, read by the espeak-ng program in
// another voice and at another pace than the aligner's own reading, with
// pauses between the sentences and a noisy room, together with where each
// sentence's speech truly starts and ends.

#include "tools/bookmake/audio/book_audio.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace norvel::test {

struct Reader {
    QString voice;              // an espeak-ng voice, e.g. "en+f3"
    int wordsPerMinute;         // espeak-ng's -s
    int lastWordsPerMinute = 0; // the pace of the page's last sentence, if it drifts
};

// The espeak-ng program reading `text`; an empty Pcm when it cannot run.
bookaudio::Pcm speak(const std::string& text, const Reader& reader);

struct PageRecording {
    bookaudio::Pcm pcm;
    std::vector<bookaudio::Segment> truth; // the speech of each sentence
};

// The sentences read one after another with a pause drawn from
// [minPause, maxPause] before each (seeded), half a second of room before and
// after, and white noise `noiseBelow` dB under the speech's RMS. With
// `commaPause`, each clause is read apart with that pause at its comma.
PageRecording readPage(const std::vector<std::string>& sentences, const Reader& reader,
                       unsigned seed, double minPause = 0.3, double maxPause = 1.0,
                       double noiseBelow = 30, double commaPause = 0);

// Gaussian white noise of the given RMS (seeded) added to `pcm`.
void addNoise(bookaudio::Pcm& pcm, double rms, unsigned seed);

double rms(const std::vector<float>& samples);

// espeak-ng's lead-in and tail are digital silence: its speech is what lies
// between the first and the last sample that is not. [first, last) as indices.
std::pair<std::size_t, std::size_t> speechBetweenSilences(const std::vector<float>& samples);

} // namespace norvel::test
