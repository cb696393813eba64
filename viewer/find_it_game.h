// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find-it game between the main window, which asks the questions, and the
// canvas, which judges the answers and whose every draw closes the question and
// gives back the game's packages. The window owns it; the canvas is given it.

#include "platform/module.h"

#include <vector>

class CFindItGame {
public:
    CFindItGame() = default;
    // Any sound from the packages keeps playing: the player holds its own copy.
    ~CFindItGame();
    CFindItGame(const CFindItGame&) = delete;
    CFindItGame& operator=(const CFindItGame&) = delete;

    // The package loaded for a question, kept (null included) until the next draw.
    void keepGameModule(HMODULE module) { m_vecGameModules.push_back(module); }
    void releaseGameModules();
    const std::vector<HMODULE>& gameModules() const { return m_vecGameModules; }

    // Whether the next question plays the how-to prompt first.
    bool firstPrompt() const { return m_bFirstPrompt == 1; }
    void setFirstPrompt(bool first) { m_bFirstPrompt = first ? 1 : 0; }

    // The open question asks for hotspot `target` of the spread on show.
    void openQuestion(int target);
    void closeQuestion() { m_bFindItOpen = 0; }
    bool isOpen() const { return m_bFindItOpen == 1; }
    int target() const { return m_nFindItTarget; }

private:
    std::vector<HMODULE> m_vecGameModules; // one entry per question since the canvas's last draw
    int m_bFirstPrompt = 1;
    int m_bFindItOpen = 0;
    int m_nFindItTarget = 0;
};
