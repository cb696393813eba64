#pragma once
// The 退出 exit: asks the main window to close.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>

class CMyButtonOut : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonOut(QWidget* parent = nullptr);
    ~CMyButtonOut() override;

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;};
