#pragma once
// What the six skinned board buttons share: how they are set up, how they
// paint their piece of the board and how they follow the mouse. Each button
// class keeps its own flags and handlers and calls these.

#include <QPointF>
#include <QRect>

class QPushButton;
class QWidget;

namespace norvel::board {

// No auto-default (Enter belongs to the page turn, not to the focused button),
// no background erase, and mouse moves followed so that a move over a button
// whose flags were set back to "outside" counts as an entry again.
void setUpButton(QPushButton* button);

// For the four signs that do not pass the press on to the standard button
// (exit, animation, go-to-page, find-it): only Tab gives them the focus, so a
// press neither takes the focus from the control that has it nor asks for a
// redraw (a focus change would repaint the sign in its pressed look at once).
void takeFocusByTabOnly(QPushButton* button);

// Copies `source` of the board bitmap that the flags choose onto the whole
// button; a button of another size gets the piece stretched smoothly. The
// bitmap is loaded for this paint only.
void paintPiece(QWidget* button, const QRect& source, int pressed, int hover);

// The mouse came over the button: the first time since it left, show the
// hover (or pressed) look; further moves inside repaint nothing.
template <class Button> void mouseOver(Button& b) {
    if (b.m_bMouseOut == 1) {
        b.m_bHover = 1;
        b.m_bMouseOut = 0;
        b.update();
    }
}

template <class Button> void mouseLeft(Button& b) {
    b.m_bMouseOut = 1;
    b.m_bHover = 0;
    b.update();
}

// A move inside counts as an entry while the flags say "outside". A move
// outside reaches the button only while it holds the mouse (pressed and
// dragged off) and counts as the mouse leaving it.
template <class Button> void mouseMoved(Button& b, const QPointF& position) {
    if (b.rect().contains(position.toPoint()))
        mouseOver(b);
    else if (b.m_bMouseOut == 0)
        mouseLeft(b);
}

// The release reaches a button that did not take the mouse only while the
// pointer is over it; one released elsewhere stays pressed.
bool releaseReachesButton(const QWidget* button, const QPointF& position);

} // namespace norvel::board
