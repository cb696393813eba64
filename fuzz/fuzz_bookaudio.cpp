// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's recording on any bytes: decoded from a file of the run, and what
// decodes goes through the pause finding, the cepstra and the finishing that
// every recording meets before its sentences are written.

#include "tools/bookmake/audio/book_audio.h"
#include "speech/dtw.h"
#include "fuzz/input_file.h"
#include "speech/mfcc.h"
#include "tools/bookmake/audio/speech_activity.h"

#include <algorithm>
#include <cstdint>

namespace {

void finishAll(const norvel::bookaudio::Pcm& pcm) {
    using namespace norvel::bookaudio;
    const Activity activity = measureActivity(pcm);
    quietSpans(activity, 0.12);
    const Span spoken = speakingSpan(activity);
    soundingSpan(activity, spoken,
                 {0, static_cast<double>(pcm.samples.size()) / std::max(pcm.rate, 1)});
    const Pcm clip = slice(pcm, {spoken.start, spoken.end});
    wav16Mono(finishSentence(clip));
    const auto features = mfcc(clip);
    if (features.size() < 2000)
        warp(features, mfcc(pcm), std::size_t{1} << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = norvel::fuzz::writeInputFile(data, size);
    if (const auto pcm = norvel::bookaudio::decodeFile(path); pcm && pcm->samples.size() < 200000)
        finishAll(*pcm);

    // The same bytes as 16-bit samples at a rate they choose.
    if (size >= 2) {
        norvel::bookaudio::Pcm raw{8000 + 1000 * (data[0] % 40), {}};
        for (std::size_t i = 2; i + 1 < size; i += 2)
            raw.samples.push_back(
                static_cast<float>(static_cast<std::int16_t>(data[i] | data[i + 1] << 8)) /
                32768.0f);
        finishAll(raw);
    }
    return 0;
}
