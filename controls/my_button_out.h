#pragma once
// The exit sign (退出): asks the main window to close.
// Paints itself with its piece of the normal, pressed or hover board.

#include <QPushButton>
#include <QRect>

class CMyButtonOut : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButtonOut(QWidget* parent = nullptr);
    ~CMyButtonOut() override;

    // Where the sign lies on the board: the piece copied from the board
    // bitmaps and the button's place in the main window alike.
    static QRect boardRect() { return QRect(5, 572, 66, 35); }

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
