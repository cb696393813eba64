// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/make_stages.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace norvel::bookmake {
namespace {

// Nanoseconds, so that the accounts add without a lock.
std::array<std::atomic<long long>, kMakeStageCount> wallAccount{};
std::array<std::atomic<long long>, kMakeStageCount> cpuAccount{};
// Head of this thread's chain of open scopes. Being thread_local, it lets a scope nest only inside
// scopes of its own thread.
thread_local StageScope* innermost = nullptr;

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the calling thread's CPU clock, so a scope must end on the thread that made it, or the
// difference means nothing.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long long nanoseconds(double seconds) {
    return static_cast<long long>(seconds * 1e9);
}

} // namespace

const char* stageName(MakeStage stage) {
    switch (stage) {
    case MakeStage::DecodePages:
        return "decode_pages";
    case MakeStage::Ocr:
        return "ocr";
    case MakeStage::SentenceRules:
        return "sentence_rules";
    case MakeStage::Synthesis:
        return "synthesis";
    case MakeStage::Alignment:
        return "alignment";
    case MakeStage::Loudness:
        return "loudness";
    case MakeStage::Writing:
        return "writing";
    case MakeStage::ContactSheets:
        return "contact_sheets";
    }
    return "?";
}

// A scope adds its time only when it ends, so stages still running are missing from the result.
StageTimes stageTimes() {
    StageTimes times;
    for (std::size_t i = 0; i < kMakeStageCount; ++i) {
        times.wall[i] = static_cast<double>(wallAccount[i].load()) * 1e-9;
        times.cpu[i] = static_cast<double>(cpuAccount[i].load()) * 1e-9;
    }
    return times;
}

void resetStageTimes() {
    for (std::size_t i = 0; i < kMakeStageCount; ++i) {
        wallAccount[i] = 0;
        cpuAccount[i] = 0;
    }
}

StageScope::StageScope(MakeStage stage)
    : m_stage(stage), m_outer(innermost), m_wallStart(wallNow()), m_cpuStart(cpuNow()) {
    // Must come after m_outer has taken the old value, or the scope would become its own outer
    // one.
    innermost = this;
}

StageScope::~StageScope() {
    const double wall = wallNow() - m_wallStart;
    const double cpu = cpuNow() - m_cpuStart;
    const auto i = static_cast<std::size_t>(m_stage);
    // Only the scope's own share is booked. If A lasts 10 s and holds B of 6 s, which holds C of 2
    // s, then C books 2, B 4 and A 4, together 10.
    wallAccount[i] += nanoseconds(wall - m_innerWall);
    cpuAccount[i] += nanoseconds(cpu - m_innerCpu);
    innermost = m_outer;
    if (m_outer) {
        // The full time goes outward, inner scopes included, because the outer scope hears only
        // from its direct children.
        m_outer->m_innerWall += wall;
        m_outer->m_innerCpu += cpu;
    }
}

} // namespace norvel::bookmake
