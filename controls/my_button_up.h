#pragma once
// The previous-page sign (上一页): posts the turn to the previous spread.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>
#include <QRect>

class CMyButtonUp : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonUp(QWidget* parent = nullptr);
    ~CMyButtonUp() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(7, 469, 75, 36); }

    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
