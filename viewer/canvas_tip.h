// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas tooltip: a small window of the main window's own rather than
// QToolTip, so that it changes and hides at once, without QToolTip's fade-out
// delay, and never shows the text of a hotspot the pointer has left.

#include <QLabel>

class CCanvasTip : public QLabel {
    Q_OBJECT
public:
    explicit CCanvasTip(QWidget* owner);
    ~CCanvasTip() override;

    // `text` just below the pointer at `globalPos`, wholly on the pointer's
    // screen (flipped left of or above it near an edge); an empty text hides
    // the tip.
    void showAt(const QString& text, const QPoint& globalPos);
    void hideTip();

private:
    // Shows the owner's picture again where the tip was (`before`, global).
    void showUnder(const QRect& before);
};
