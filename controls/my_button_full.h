#pragma once
// The 动画 animation: runs the animation dialog modally.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>

class CMyButtonFull : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonFull(QWidget* parent = nullptr);
    ~CMyButtonFull() override;

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;};
