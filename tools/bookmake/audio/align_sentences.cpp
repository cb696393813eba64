// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a page recording into its sentences. The sentences are read by
// espeak-ng one by one, so where each ends in that reading is known exactly;
// dynamic time warping of the two readings' cepstra carries those ends over to
// the recording, and each boundary then moves into the pause it falls in or
// nearest to, since a reader breathes between sentences.

#include "tools/bookmake/audio/book_audio.h"
#include "tools/bookmake/audio/boundary_snap.h"
#include "speech/dtw.h"
#include "speech/mfcc.h"
#include "speech/rate_limits.h"
#include "tools/bookmake/audio/speech_activity.h"

#include <algorithm>
#include <cmath>
#include <future>

namespace norvel::bookaudio {

namespace {

constexpr double referenceEdge = 0.3;  // quiet before the first and after the last sentence
constexpr double referencePause = 0.3; // quiet between two sentences of the reading
// Kept around the speech so soft edges are not clipped; a sentence fades out
// more slowly than it starts, under the room's noise.
constexpr double leadGuard = 0.05, tailGuard = 0.08;
// Under this a quiet run is a stop inside a word rather than a pause.
constexpr double minPause = 0.12;
// A reader this much faster than the synthesis has left sentences out.
constexpr double shortestPace = 0.4;

struct Reading {
    Pcm pcm;
    std::vector<Span> sentences; // speech of each sentence, seconds in `pcm`
};

std::optional<Reading> readAloud(const std::vector<std::string>& sentences,
                                 const std::string& lang) {
    Reading r;
    auto silence = [&](double seconds) {
        r.pcm.samples.insert(r.pcm.samples.end(),
                             static_cast<std::size_t>(std::lround(seconds * r.pcm.rate)), 0.0f);
    };
    // Each reading has an engine of its own, so a few sentences are read at once.
    constexpr std::size_t together = 4;
    std::vector<Pcm> spokenAll;
    for (std::size_t from = 0; from < sentences.size(); from += together) {
        std::vector<std::future<Pcm>> readings;
        for (std::size_t k = from; k < std::min(sentences.size(), from + together); ++k)
            readings.push_back(std::async(std::launch::async, synthesize, sentences[k], lang));
        for (auto& reading : readings)
            spokenAll.push_back(reading.get());
    }
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        const auto& sentence = sentences[k];
        const int rate = spokenAll[k].rate;
        if (rate > 0 && r.pcm.rate == 0)
            r.pcm.rate = rate;
        // An empty sentence reads as nothing; any other that does not is a broken engine.
        if ((rate <= 0 && !sentence.empty()) || (rate > 0 && rate != r.pcm.rate))
            return std::nullopt;
    }
    if (r.pcm.rate == 0)
        return std::nullopt;
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        const Pcm& spoken = spokenAll[k];
        silence(k == 0 ? referenceEdge : referencePause);
        const Span speech = speakingSpan(measureActivity(spoken));
        const Pcm part = slice(spoken, {speech.start, speech.end});
        const double at = static_cast<double>(r.pcm.samples.size()) / r.pcm.rate;
        r.pcm.samples.insert(r.pcm.samples.end(), part.samples.begin(), part.samples.end());
        r.sentences.push_back({at, static_cast<double>(r.pcm.samples.size()) / r.pcm.rate});
    }
    silence(referenceEdge);
    return r;
}

// The recording's time for a reading's time, through the warping path.
double carried(const std::vector<FrameRange>& path, double seconds, bool first) {
    const auto last = static_cast<double>(path.size() - 1);
    const auto frame = static_cast<std::size_t>(std::clamp(seconds / featureHop, 0.0, last));
    return (first ? path[frame].first : path[frame].last + 1) * featureHop;
}

std::optional<std::vector<Segment>> refuse(AlignProblem* problem, AlignProblem why) {
    if (problem)
        *problem = why;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Segment>> alignSentences(const Pcm& recording,
                                                   const std::vector<std::string>& sentences,
                                                   const std::string& lang, AlignProblem* problem,
                                                   double* cost) {
    if (problem)
        *problem = AlignProblem::None;
    if (!usableRate(recording.rate))
        return refuse(problem, AlignProblem::Failed);
    if (sentences.empty())
        return std::vector<Segment>{};

    const Activity activity = measureActivity(recording);
    // Nothing loud, or nothing that stands out of the background: a quiet
    // room's hiss is silence, a sound as loud as speech throughout (noise, a
    // file that decodes to garbage) holds no speech.
    constexpr double quietestSpeech = -50, leastContrast = 12, loudestHiss = -20;
    if (activity.levels.empty() || activity.speech < quietestSpeech)
        return refuse(problem, AlignProblem::Silent);
    if (activity.speech - activity.background < leastContrast)
        return refuse(problem, activity.background < loudestHiss ? AlignProblem::Silent
                                                                 : AlignProblem::NoSpeech);

    const auto reading = readAloud(sentences, lang);
    if (!reading)
        return refuse(problem, AlignProblem::Failed);
    const Span spoken = speakingSpan(activity);
    const double readingLength = reading->sentences.back().end - reading->sentences.front().start;
    if (spoken.end - spoken.start < shortestPace * readingLength)
        return refuse(problem, AlignProblem::TooShort);

    const auto path = warp(mfcc(reading->pcm), mfcc(recording), std::size_t{64} << 20, cost);
    if (path.empty())
        return refuse(problem, AlignProblem::Failed);

    std::vector<Span> expected; // where each boundary's pause should be in the recording
    for (std::size_t k = 0; k + 1 < sentences.size(); ++k) {
        const double end = carried(path, reading->sentences[k].end - featureHop, false);
        const double start = carried(path, reading->sentences[k + 1].start, true);
        expected.push_back({std::min(start, end), std::max(start, end)});
    }
    std::vector<Span> pauses;
    for (const Span& pause : quietSpans(activity, minPause))
        if (pause.start > spoken.start && pause.end < spoken.end)
            pauses.push_back(pause);
    const auto chosen = choosePauses(expected, pauses);

    const double length = static_cast<double>(recording.samples.size()) / recording.rate;
    std::vector<Segment> segments(sentences.size());
    segments.front().start = std::max(0.0, spoken.start - leadGuard);
    for (std::size_t b = 0; b < expected.size(); ++b) {
        double end, start;
        if (chosen[b]) {
            const Span& pause = pauses[*chosen[b]];
            const double middle = (pause.start + pause.end) / 2;
            end = std::min(pause.start + tailGuard, middle);
            start = std::max(pause.end - leadGuard, middle);
        } else {
            end = start = (expected[b].start + expected[b].end) / 2;
        }
        end = std::max(end, segments[b].start);
        segments[b].end = end;
        segments[b + 1].start = std::max(start, end);
    }
    segments.back().end = std::max(segments.back().start, std::min(length, spoken.end + tailGuard));
    const double pace = (spoken.end - spoken.start) / readingLength;
    for (std::size_t k = 0; k < segments.size(); ++k)
        segments[k].predicted = (reading->sentences[k].end - reading->sentences[k].start) * pace;
    return segments;
}

} // namespace norvel::bookaudio
