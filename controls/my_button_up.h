#pragma once
// The 上一页 previous page: posts the turn to the previous spread.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>

class CMyButtonUp : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonUp(QWidget* parent = nullptr);
    ~CMyButtonUp() override;

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;};
