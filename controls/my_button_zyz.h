#pragma once
// The 找一找 find it: starts a find-it question.
// Paints itself with its piece of the normal, pressed or hover board.

#include "platform/module.h"

#include <QPushButton>
#include <vector>

class CMyButtonZyz : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonZyz(QWidget* parent = nullptr);
    ~CMyButtonZyz() override;

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;
    std::vector<HMODULE> m_vecGameModules; // one entry per press since the canvas's last draw
    int m_bFirstPrompt = 1;                // the next press plays the how-to prompt first
};
