// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a make spends its time: each step of a spread adds the wall and CPU
// time of its thread while it runs to its stage's account, so a run can say
// what each stage cost summed over the threads, however they interleave.

#include <array>
#include <cstddef>

namespace norvel::bookmake {

enum class MakeStage {
    DecodePages,   // the page pictures and PDF pages read
    Ocr,           // Tesseract on the page halves
    SentenceRules, // words to sentences to hotspots
    Synthesis,     // the sentences read aloud by the speech helper
    Alignment,     // a page recording cut at its sentences
    Loudness,      // the clips trimmed and brought to one loudness
    Writing,       // spread pictures, WAVE, the packages and files written
    ContactSheets, // the review pictures drawn and written
};
inline constexpr std::size_t kMakeStageCount = 8;

// The stage's name as the benchmark reports it: "decode_pages", "ocr", ...
const char* stageName(MakeStage stage);

struct StageTimes {
    std::array<double, kMakeStageCount> wall{}; // seconds, summed over threads
    std::array<double, kMakeStageCount> cpu{};  // the threads' own CPU seconds
};

// The times added since the last reset (the whole process's account).
StageTimes stageTimes();
void resetStageTimes();

// Adds the time from its making to its end to `stage`; a step that runs
// inside another's scope is taken out of the outer one, so no time counts twice.
class StageScope {
public:
    explicit StageScope(MakeStage stage);
    ~StageScope();
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;

private:
    MakeStage m_stage;
    StageScope* m_outer;
    double m_wallStart, m_cpuStart;
    double m_innerWall = 0, m_innerCpu = 0;
};

} // namespace norvel::bookmake
