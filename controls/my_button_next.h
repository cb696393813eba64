#pragma once
// The 下一页 next page: posts the turn to the next spread.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>

class CMyButtonNext : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonNext(QWidget* parent = nullptr);
    ~CMyButtonNext() override;

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;};
