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
#include <limits>

namespace norvel::bookaudio {

namespace {

constexpr double referenceEdge = 0.3;  // quiet before the first and after the last sentence
constexpr double referencePause = 0.3; // quiet between two sentences of the reading
// Kept around the sound so the softest edges, under the room's floor, are
// not clipped; a sentence fades out more slowly than it starts.
constexpr double leadGuard = 0.03, quietTailGuard = 0.05;

// The guard after a sentence's last sound. Down to some 26 dB between the
// loud frames and the room's floor, a word's last breath still lifts the
// room's mean level and the sounding span reaches it; in a louder room it
// lies wholly under the room, and what is seen of the sentence ends early by
// about what the room hides: some 25 ms for each dB more (measured: 60-75 ms
// of an end lost with the floor 24 dB under the speech).
double tailGuardIn(const Activity& activity) {
    constexpr double seenDepth = 26, perDb = 0.025, longest = 0.15;
    const double hidden = perDb * (seenDepth - (activity.speech - activity.floor));
    return std::clamp(quietTailGuard + hidden, quietTailGuard, longest);
}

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

// A cut that no boundary pause bounds may hold quiet at its ends, or be
// nothing but quiet: it keeps only its sound and the guards (nothing, when
// no frame of it speaks).
void fitToSound(const Activity& activity, double tailGuard, Segment& segment) {
    const auto frames = static_cast<std::ptrdiff_t>(activity.levels.size());
    const auto from =
        std::clamp<std::ptrdiff_t>(std::lround(segment.start / activityHop), 0, frames);
    const auto to =
        std::clamp<std::ptrdiff_t>(std::lround(segment.end / activityHop), from, frames);
    std::ptrdiff_t first = from, last = to;
    while (first < to && !activity.active(static_cast<std::size_t>(first)))
        ++first;
    while (last > first && !activity.active(static_cast<std::size_t>(last - 1)))
        --last;
    if (first == last) {
        segment.end = segment.start;
        return;
    }
    const Span sound = soundingSpan(
        activity,
        {static_cast<double>(first) * activityHop, static_cast<double>(last) * activityHop},
        {segment.start, segment.end});
    segment.start = std::max(segment.start, sound.start - leadGuard);
    segment.end = std::min(segment.end, sound.end + tailGuard);
}

// The cost per step of warping `a` onto `b` with the path held near the
// diagonal (each frame within a fifth of the length of where an even pace
// puts it), on the cepstra and their changes from frame to frame: a
// sentence's cut and its reading differ in pace, not in the order of their
// sounds. Infinite when either is empty or too long to be a sentence.
double bandedCost(const std::vector<Feature>& a, const std::vector<Feature>& b) {
    const std::size_t n = a.size(), m = b.size();
    constexpr std::size_t longest = 3000; // 30 s
    constexpr double band = 0.2;
    constexpr double none = std::numeric_limits<double>::infinity();
    if (n == 0 || m == 0 || n > longest || m > longest)
        return none;
    const auto change = [](const std::vector<Feature>& f, std::size_t i, int c) {
        const std::size_t before = i > 0 ? i - 1 : i, after = i + 1 < f.size() ? i + 1 : i;
        return (f[after][c] - f[before][c]) / 2;
    };
    const auto distance = [&](std::size_t i, std::size_t j) {
        double sum = 0;
        for (int c = 0; c < cepstra; ++c) {
            const double level = a[i][c] - b[j][c];
            const double slope = change(a, i, c) - change(b, j, c);
            sum += level * level + slope * slope;
        }
        return std::sqrt(sum);
    };
    std::vector<double> previous(m, none), current(m, none);
    for (std::size_t i = 0; i < n; ++i) {
        std::fill(current.begin(), current.end(), none);
        const double at = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
        for (std::size_t j = 0; j < m; ++j) {
            const double to = m > 1 ? static_cast<double>(j) / static_cast<double>(m - 1) : 0;
            if (std::abs(at - to) > band)
                continue;
            const double d = distance(i, j);
            double best = i == 0 && j == 0 ? 0 : none;
            if (i > 0 && j > 0)
                best = std::min(best, previous[j - 1] + d); // the diagonal counts twice
            if (i > 0)
                best = std::min(best, previous[j]);
            if (j > 0)
                best = std::min(best, current[j - 1]);
            current[j] = best + d;
        }
        std::swap(previous, current);
    }
    return previous[m - 1] / static_cast<double>(n + m);
}

// How much more each cut is like its own sentence's reading in order than
// like the same reading backwards. Reversed, the reading has the same
// sounds but not their order: a cut that holds its sentence is clearly more
// like the reading in order, while one that holds another text, noise or a
// cough is no more like one than the other. The frames are taken from the
// cepstra of the whole reading and the whole recording, so that each keeps
// its signal's normalisation.
void orderContrast(const std::vector<Feature>& recording, const std::vector<Feature>& read,
                   const Reading& reading, std::vector<Segment>& segments) {
    const auto frames = [](const std::vector<Feature>& all, double start, double end) {
        const auto size = static_cast<std::ptrdiff_t>(all.size());
        const auto from = std::clamp<std::ptrdiff_t>(std::lround(start / featureHop), 0, size);
        const auto to = std::clamp<std::ptrdiff_t>(std::lround(end / featureHop), from, size);
        return std::vector<Feature>(all.begin() + from, all.begin() + to);
    };
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const auto own = frames(read, reading.sentences[k].start, reading.sentences[k].end);
        const auto cut = frames(recording, segments[k].start, segments[k].end);
        const double inOrder = bandedCost(own, cut);
        const double backwards = bandedCost({own.rbegin(), own.rend()}, cut);
        if (std::isfinite(inOrder) && std::isfinite(backwards) && backwards > 0)
            segments[k].contrast = inOrder / backwards;
    }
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

    const std::vector<Feature> readFeatures = mfcc(reading->pcm);
    const std::vector<Feature> recordedFeatures = mfcc(recording);
    const auto path = warp(readFeatures, recordedFeatures, std::size_t{64} << 20, cost);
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
    const double tailGuard = tailGuardIn(activity);
    std::vector<Segment> segments(sentences.size());
    const Span first = soundingSpan(activity, {spoken.start, spoken.start}, {0, spoken.start});
    segments.front().start = std::max(0.0, first.start - leadGuard);
    for (std::size_t b = 0; b < expected.size(); ++b) {
        double end, start;
        if (chosen[b]) {
            // The sentence's fading end reaches into the pause, and the next
            // one's soft onset back into it: each keeps its own half.
            const Span& pause = pauses[*chosen[b]];
            const double middle = (pause.start + pause.end) / 2;
            const Span tail =
                soundingSpan(activity, {pause.start, pause.start}, {pause.start, middle});
            const Span onset = soundingSpan(activity, {pause.end, pause.end}, {middle, pause.end});
            end = std::min(tail.end + tailGuard, middle);
            start = std::max(onset.start - leadGuard, middle);
        } else {
            end = start = (expected[b].start + expected[b].end) / 2;
        }
        end = std::max(end, segments[b].start);
        segments[b].end = end;
        segments[b + 1].start = std::max(start, end);
    }
    const Span last = soundingSpan(activity, {spoken.end, spoken.end}, {spoken.end, length});
    segments.back().end = std::max(segments.back().start, std::min(length, last.end + tailGuard));
    for (Segment& segment : segments)
        fitToSound(activity, tailGuard, segment);
    const double pace = (spoken.end - spoken.start) / readingLength;
    for (std::size_t k = 0; k < segments.size(); ++k)
        segments[k].predicted = (reading->sentences[k].end - reading->sentences[k].start) * pace;
    orderContrast(recordedFeatures, readFeatures, *reading, segments);
    return segments;
}

} // namespace norvel::bookaudio
