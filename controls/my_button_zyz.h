#pragma once
// The find-it sign (找一找): starts a find-it question.
// Paints itself with its piece of the normal, pressed or hover board.

#include "platform/module.h"

#include <QPushButton>
#include <QRect>
#include <vector>

class CMyButtonZyz : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonZyz(QWidget* parent = nullptr);
    ~CMyButtonZyz() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(845, 676, 90, 35); }

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;
    std::vector<HMODULE> m_vecGameModules; // one entry per press since the canvas's last draw
    int m_bFirstPrompt = 1;                // the next press plays the how-to prompt first

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startQuestion();
};
