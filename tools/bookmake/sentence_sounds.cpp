// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/sentence_sounds.h"

#include "tools/bookmake/audio/book_audio.h"
#include "tools/bookmake/make_stages.h"
#include "tools/bookrules/review_flags.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace norvel::bookmake {
namespace {

namespace audio = norvel::bookaudio;

// Gives every hotspot of a spread one WAVE, cut from a recording where that works and synthesised
// otherwise. makeSpreadSounds picks the recording of the whole spread or of each page and hands
// cutRecording the hotspot indices it covers. cutRecording aligns the recording with their texts,
// tries other reading orders for a grid, and fills `clips`. A slot of `clips` still empty at the
// end is synthesised, so a failure here only adds a report. `clips`, `flags` and `waves` all share
// the hotspot's index, whatever order the recording was read in.
std::string problemText(audio::AlignProblem problem) {
    switch (problem) {
    case audio::AlignProblem::Silent:
        return "is silent";
    case audio::AlignProblem::NoSpeech:
        return "no speech was found in it";
    case audio::AlignProblem::TooShort:
        return "is much shorter than its text";
    case audio::AlignProblem::Failed:
    case audio::AlignProblem::None:
        break;
    }
    return "does not align with its text";
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Another order is taken only when the recording is clearly more like it.
constexpr double kClearlyLower = 0.95;

// `indices` grouped into bands of hotspots that overlap across (`across`
// true: columns, side by side; false: rows, one above the other), the bands
// in order from the left or the top, and each band's hotspots in order
// along it. Also says how many bands there are.
std::vector<std::size_t> inBands(const std::vector<WrittenHotspot>& hotspots,
                                 std::vector<std::size_t> indices, bool columns, int& bands) {
    auto from = [&](std::size_t i) {
        const HotspotRect& r = hotspots[i].rect;
        return columns ? r.left : r.top;
    };
    auto to = [&](std::size_t i) {
        const HotspotRect& r = hotspots[i].rect;
        return columns ? r.right : r.bottom;
    };
    auto along = [&](std::size_t i) {
        const HotspotRect& r = hotspots[i].rect;
        return columns ? r.top : r.left;
    };
    // Sorted by the near edge, the hotspots can be split into bands in one sweep, since a later
    // one never starts before an earlier one.
    std::sort(indices.begin(), indices.end(),
              [&](std::size_t a, std::size_t b) { return from(a) < from(b); });
    std::vector<int> band(indices.size(), 0);
    // The farthest edge met so far in the current band.
    int reach = 0;
    bands = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // A hotspot starting exactly at the reach opens a new band. Rows at 0-50, 10-60 and 60-100
        // give bands 1, 1 and 2.
        if (k == 0 || from(indices[k]) >= reach)
            ++bands;
        // The maximum keeps a long hotspot's reach when a shorter one follows: after 0-100 and
        // 10-20, one at 50-90 still belongs to band 1.
        reach = k == 0 ? to(indices[k]) : std::max(reach, to(indices[k]));
        band[k] = bands;
    }
    // Positions in `indices` are sorted here, not hotspot numbers, because `band` is filled by
    // position.
    std::vector<std::size_t> order(indices.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Hotspots level along the band keep the order of their near edges, as the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return band[a] != band[b] ? band[a] < band[b] : along(indices[a]) < along(indices[b]);
    });
    std::vector<std::size_t> out;
    for (std::size_t k : order)
        out.push_back(indices[k]);
    return out;
}

// The orders a reader may read a grid of hotspots in besides their own:
// row by row and column by column.
std::vector<std::pair<std::string, std::vector<std::size_t>>>
otherOrders(const std::vector<WrittenHotspot>& hotspots, const std::vector<std::size_t>& indices) {
    std::vector<std::pair<std::string, std::vector<std::size_t>>> orders;
    // The smallest grid is two by two, so fewer than four hotspots have no other order to try.
    if (indices.size() < 4)
        return orders;
    int rows = 0, columns = 0;
    auto byRow = inBands(hotspots, indices, false, rows);
    auto byColumn = inBands(hotspots, indices, true, columns);
    // A single row or a single column is no grid; two bands are needed both ways.
    if (rows < 2 || columns < 2)
        return orders;
    // An order equal to the hotspots' own is left out, since the caller has aligned that one
    // already.
    if (byRow != indices)
        orders.emplace_back("row by row", std::move(byRow));
    if (byColumn != indices)
        orders.emplace_back("column by column", std::move(byColumn));
    return orders;
}

// Cuts `recording` into the sentences at `indices`; false (and a report) when it cannot.
bool cutRecording(const std::string& path, const std::vector<WrittenHotspot>& hotspots,
                  const std::vector<std::size_t>& indices, const std::string& language,
                  std::vector<std::optional<audio::Pcm>>& clips, SpreadSounds& sounds) {
    const StageScope timed(MakeStage::Alignment);
    std::vector<std::string>& reports = sounds.reports;
    // A FIFO would never end, a device such as /dev/zero never either.
    std::error_code ec;
    // With an error code given, a missing or unreadable path comes back as false instead of
    // throwing, and is reported like any other unusable file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        reports.push_back(fileName(path) + ": not a regular file; its sentences are synthesised");
        return false;
    }
    std::string error;
    const std::optional<audio::Pcm> recording = audio::decodeFile(path, &error);
    if (!recording) {
        reports.push_back(fileName(path) + ": does not decode (" + error +
                          "); its sentences are synthesised");
        return false;
    }
    // The texts are passed in the order to be tried, so segment k belongs to hotspot order[k], not
    // to hotspot k.
    auto align = [&](const std::vector<std::size_t>& order, audio::AlignProblem& problem,
                     double& cost) {
        std::vector<std::string> sentences;
        for (std::size_t i : order)
            sentences.push_back(hotspots[i].text);
        return audio::alignSentences(*recording, sentences, language, &problem, &cost);
    };
    // If the aligner names no problem but returns the wrong number of segments, this stays None
    // and problemText gives its general wording.
    audio::AlignProblem problem = audio::AlignProblem::None;
    double cost = 0;
    auto segments = align(indices, problem, cost);
    // There must be one segment per sentence, as the loop below indexes both lists with the same
    // k. Other orders are tried only once the hotspots' own order has aligned.
    if (!segments || segments->size() != indices.size()) {
        reports.push_back(fileName(path) + ": " + problemText(problem) +
                          "; its sentences are synthesised");
        return false;
    }
    // A grid of hotspots may be read in another order than theirs: where the
    // recording is clearly more like the reading in another order, its
    // sounds follow that order, and the teacher is told.
    std::vector<std::size_t> order = indices;
    std::string taken;
    // `cost` falls with each order taken, so the next one must clearly beat the best so far. From
    // a cost of 10, a row order at 9 is under 9.5 and is taken; a column order must then be under
    // 8.55. An order that fails to align is passed over without a report, because a usable
    // alignment is already held.
    for (auto& [name, other] : otherOrders(hotspots, indices)) {
        audio::AlignProblem otherProblem = audio::AlignProblem::None;
        double otherCost = 0;
        auto otherSegments = align(other, otherProblem, otherCost);
        if (otherSegments && otherSegments->size() == other.size() &&
            otherCost < kClearlyLower * cost) {
            cost = otherCost;
            segments = std::move(otherSegments);
            order = other;
            taken = name;
        }
    }
    if (!taken.empty())
        reports.push_back(fileName(path) + ": the recording reads the hotspots " + taken +
                          "; their sounds follow it");
    // Segment, flags and clip are all tied to the hotspot through order[k], so a changed reading
    // order moves the sounds and not the hotspots.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const audio::Segment& cut = (*segments)[k];
        const std::size_t hotspot = order[k];
        const std::string which = fileName(path) + ": hotspot " + std::to_string(hotspot) + " \"" +
                                  hotspots[hotspot].text + "\" ";
        // Without a predicted length there is nothing to compare with, so the ratio is 1 and
        // raises no doubt.
        const double ratio = cut.predicted > 0 ? (cut.end - cut.start) / cut.predicted : 1;
        // The second test is the first one for short cuts: a ratio of 0.4 gives 0.8 and is
        // flagged, while exactly 0.5 or 2.0 passes. A doubtful cut is still used; the flag only
        // asks for a look.
        if (ratio > kDoubtfulLength || ratio * kDoubtfulLength < 1) {
            sounds.flags[hotspot].push_back(kFlagOddLength);
            char times[32];
            std::snprintf(times, sizeof times, "%.1f", ratio);
            reports.push_back(which + "sounds " + times +
                              " times as long as its text reads: check it");
        }
        // This test is separate from the length test, so one cut can carry both flags.
        if (audio::alignsPoorly(cut)) {
            sounds.flags[hotspot].push_back(kFlagHighAlignmentCost);
            reports.push_back(which + "sounds little like its text: check it");
        }
        // The aligner cut it at its sound by the whole recording's room.
        audio::Pcm clip = [&] {
            // The lambda ends this scope as soon as the clip is finished, so the rest of the loop
            // is not counted as loudness work.
            const StageScope loud(MakeStage::Loudness);
            return audio::finishCut(audio::slice(*recording, cut));
        }();
        // A cut that holds only silence is no sound for a pupil.
        if (clip.samples.empty() || clip.rate <= 0)
            reports.push_back(fileName(path) + ": sentence \"" + hotspots[order[k]].text +
                              "\" is silent there; it is synthesised");
        else
            clips[order[k]] = std::move(clip);
    }
    // True means that the recording aligned, not that each clip was filled: a silent cut leaves
    // its slot empty.
    return true;
}

} // namespace

SpreadSounds makeSpreadSounds(int spread, const std::vector<WrittenHotspot>& hotspots,
                              const RecordingFolder* recordings, const std::string& language) {
    // An empty slot means "synthesise this one", which is also the state of all slots when there
    // are no recordings.
    std::vector<std::optional<audio::Pcm>> clips(hotspots.size());
    SpreadSounds sounds;
    sounds.flags.assign(hotspots.size(), {});
    if (recordings && !hotspots.empty()) {
        // A recording of the whole spread takes precedence. The page recordings are not consulted
        // then, even if it cannot be cut.
        if (const auto it = recordings->spreads.find(spread); it != recordings->spreads.end()) {
            std::vector<std::size_t> all(hotspots.size());
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i] = i;
            cutRecording(it->second, hotspots, all, language, clips, sounds);
        } else {
            for (int side = 0; side < 2; ++side) {
                std::vector<std::size_t> onPage;
                for (std::size_t i = 0; i < hotspots.size(); ++i) {
                    const HotspotRect& r = hotspots[i].rect;
                    // The centre decides, so a hotspot reaching over the fold belongs to exactly
                    // one page and is not cut from both recordings.
                    const bool left = (r.left + r.right) / 2.0 < kPageSplitX;
                    if (left == (side == 0))
                        onPage.push_back(i);
                }
                // A page without hotspots needs no recording, so a missing one is not reported.
                if (onPage.empty())
                    continue;
                // Spread 3 holds pages 6 and 7.
                const int page = 2 * spread + side;
                const auto found = recordings->pages.find(page);
                if (found == recordings->pages.end())
                    sounds.reports.push_back(pageRecordingName(page) +
                                             ": no recording; its sentences are synthesised");
                else
                    cutRecording(found->second, hotspots, onPage, language, clips, sounds);
            }
        }
    }
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        audio::Pcm finished;
        if (clips[i]) {
            finished = std::move(*clips[i]);
        } else {
            audio::Pcm spoken;
            {
                // The inner block ends the synthesis timing before the loudness timing starts.
                const StageScope timed(MakeStage::Synthesis);
                spoken = audio::synthesize(hotspots[i].text, language);
            }
            const StageScope loud(MakeStage::Loudness);
            finished = audio::finishSentence(spoken);
        }
        const StageScope timed(MakeStage::Writing);
        // One wave is pushed per turn of the loop, which keeps `waves` in hotspot order.
        sounds.waves.push_back(audio::wav16Mono(finished));
    }
    return sounds;
}

} // namespace norvel::bookmake
