// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/find_it_game.h"

// Records the question's target and frees the kept modules, clearing the list so the destructor
// cannot free them again.
CFindItGame::~CFindItGame() {
    releaseGameModules();
}

void CFindItGame::releaseGameModules() {
    for (HMODULE module : m_vecGameModules)
        norvel::freeModule(module);
    m_vecGameModules.clear();
}

void CFindItGame::openQuestion(int target) {
    m_bFindItOpen = 1;
    m_nFindItTarget = target;
}
