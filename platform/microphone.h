// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default microphone, through SDL's capture: mono samples at a fixed rate,
// gathered on the audio thread until the owner takes them. Nothing is written
// anywhere; a take lives in memory only.

#include <memory>
#include <vector>

namespace norvel {

class Microphone {
public:
    static constexpr int kRate = 16000;

    // The default capture device, recording at once; null when there is none
    // or it cannot be opened (busy, refused).
    static std::unique_ptr<Microphone> open();
    ~Microphone();
    Microphone(const Microphone&) = delete;
    Microphone& operator=(const Microphone&) = delete;

    // Everything recorded so far (-1..1), at kRate; at most a minute of it.
    std::vector<float> samples() const;

private:
    struct State;
    explicit Microphone(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace norvel
