// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound drawn as its waveform with a start and an end marker the teacher
// drags (what lies outside them is cut away when the take is kept) and the
// place the sound has played to.

#include "studio/model/sound_clip.h"

#include <QWidget>

namespace norvel::studio {

class WaveformView : public QWidget {
    Q_OBJECT

public:
    explicit WaveformView(QWidget* parent = nullptr);

    // Shows `clip` with the markers at its ends; `markers` false hides them.
    void setClip(SoundClip clip, bool markers);
    const SoundClip& clip() const { return m_clip; }
    double start() const { return m_start; }
    double end() const { return m_end; }
    void setMarkers(double start, double end);
    // Seconds into the clip of the play head; negative hides it.
    void setPlayHead(double seconds);

    QSize sizeHint() const override { return {300, 90}; }

signals:
    void markersMoved(double start, double end);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double secondsAt(double x) const;
    double xOf(double seconds) const;

    SoundClip m_clip;
    bool m_markers = false;
    double m_start = 0;
    double m_end = 0;
    double m_head = -1;
    int m_dragging = -1; // 0 start, 1 end
};

} // namespace norvel::studio
