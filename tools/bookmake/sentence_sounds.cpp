// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/sentence_sounds.h"

#include "tools/bookmake/audio/book_audio.h"

#include <filesystem>
#include <optional>

namespace norvel::bookmake {
namespace {

namespace audio = norvel::bookaudio;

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

// Cuts `recording` into the sentences at `indices`; false (and a report) when it cannot.
bool cutRecording(const std::string& path, const std::vector<WrittenHotspot>& hotspots,
                  const std::vector<std::size_t>& indices, const std::string& language,
                  std::vector<std::optional<audio::Pcm>>& clips,
                  std::vector<std::string>& reports) {
    // A FIFO would never end, a device such as /dev/zero never either.
    std::error_code ec;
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
    std::vector<std::string> sentences;
    for (std::size_t i : indices)
        sentences.push_back(hotspots[i].text);
    audio::AlignProblem problem = audio::AlignProblem::None;
    const auto segments = audio::alignSentences(*recording, sentences, language, &problem);
    if (!segments || segments->size() != indices.size()) {
        reports.push_back(fileName(path) + ": " + problemText(problem) +
                          "; its sentences are synthesised");
        return false;
    }
    for (std::size_t k = 0; k < indices.size(); ++k) {
        audio::Pcm clip = audio::finishSentence(audio::slice(*recording, (*segments)[k]));
        // A cut that holds only silence is no sound for a pupil.
        if (clip.samples.empty() || clip.rate <= 0)
            reports.push_back(fileName(path) + ": sentence \"" + hotspots[indices[k]].text +
                              "\" is silent there; it is synthesised");
        else
            clips[indices[k]] = std::move(clip);
    }
    return true;
}

} // namespace

SpreadSounds makeSpreadSounds(int spread, const std::vector<WrittenHotspot>& hotspots,
                              const RecordingFolder* recordings, const std::string& language) {
    std::vector<std::optional<audio::Pcm>> clips(hotspots.size());
    SpreadSounds sounds;
    if (recordings && !hotspots.empty()) {
        if (const auto it = recordings->spreads.find(spread); it != recordings->spreads.end()) {
            std::vector<std::size_t> all(hotspots.size());
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i] = i;
            cutRecording(it->second, hotspots, all, language, clips, sounds.reports);
        } else {
            for (int side = 0; side < 2; ++side) {
                std::vector<std::size_t> onPage;
                for (std::size_t i = 0; i < hotspots.size(); ++i) {
                    const HotspotRect& r = hotspots[i].rect;
                    const bool left = (r.left + r.right) / 2.0 < kPageSplitX;
                    if (left == (side == 0))
                        onPage.push_back(i);
                }
                if (onPage.empty())
                    continue;
                const int page = 2 * spread + side;
                const auto found = recordings->pages.find(page);
                if (found == recordings->pages.end())
                    sounds.reports.push_back(pageRecordingName(page) +
                                             ": no recording; its sentences are synthesised");
                else
                    cutRecording(found->second, hotspots, onPage, language, clips, sounds.reports);
            }
        }
    }
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        const audio::Pcm finished =
            clips[i] ? *clips[i]
                     : audio::finishSentence(audio::synthesize(hotspots[i].text, language));
        sounds.waves.push_back(audio::wav16Mono(finished));
    }
    return sounds;
}

} // namespace norvel::bookmake
