// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the six skinned board buttons share: each shows its own piece of the
// normal, pressed or hover board, follows the mouse with three flags, and
// reports a left press with signPressed(), emitted synchronously so that its
// owner acts inside the press. A button knows nothing of its owner.

#include <QPushButton>
#include <QRect>

class CSkinnedButton : public QPushButton {
    Q_OBJECT
public:
    // How a left press goes on once it has been reported.
    enum class PressStyle {
        Standard, // the standard press follows: it takes the mouse, and its
                  // release clears the pressed look and gives clicked()
        Own,      // the press ends at the report; a release over the button
                  // clears the pressed look
    };

    // `piece` is where the button lies on the board: the part of the board
    // bitmaps it shows, stretched to the button's size.
    CSkinnedButton(const QRect& piece, PressStyle style, QWidget* parent);
    ~CSkinnedButton() override;

    int pressedLook() const { return m_bPressed; }
    int hoverLook() const { return m_bHover; }
    int mouseOut() const { return m_bMouseOut; }

    // The flags back to "idle, mouse outside", for a press whose release and
    // leave the button never saw (a box or a dialog took the mouse). Shown at
    // the next paint.
    void resetLook();

signals:
    void signPressed();

protected:
    // Runs after signPressed() when the button still exists.
    virtual void afterPress() {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void mouseOver();
    void mouseLeft();

    QRect m_piece;
    PressStyle m_style;
    int m_bPressed = 0;
    int m_bMouseOut = 1;
    int m_bHover = 0;
};
