// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page recording drawn as its waveform with each sentence's part shaded and
// numbered; the start (green) and end (red) marker of every part can be
// dragged, and a click inside a part asks for it to be played.

#include "studio/model/page_recording.h"

#include <QWidget>
#include <vector>

namespace norvel::studio {

class RecordingView : public QWidget {
    Q_OBJECT

public:
    explicit RecordingView(QWidget* parent = nullptr);

    void setClip(const SoundClip* clip); // not owned; null shows nothing
    void setSpans(std::vector<SentenceSpan> spans);
    const std::vector<SentenceSpan>& spans() const { return m_spans; }
    void setPlayHead(double seconds); // negative hides it

    QSize sizeHint() const override { return {800, 160}; }

signals:
    void spansMoved(const std::vector<norvel::studio::SentenceSpan>& spans);
    void playRequested(int sentence);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double xOf(double seconds) const;
    double secondsAt(double x) const;
    double total() const;

    const SoundClip* m_clip = nullptr;
    std::vector<SentenceSpan> m_spans;
    double m_head = -1;
    int m_dragged = -1; // 2 i: the start of span i, 2 i + 1: its end
};

} // namespace norvel::studio
