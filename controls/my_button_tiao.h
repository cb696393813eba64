#pragma once
// The 跳页 go to page: jumps to the page typed in the page box.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>

class CMyButtonTiao : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonTiao(QWidget* parent = nullptr);
    ~CMyButtonTiao() override;

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;};
