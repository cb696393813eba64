// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seek slider of the animation dialog: a standard horizontal slider whose
// whole look is three pieces of bitmap 155 (empty track, lit track up to the
// knob, knob), and on which a left press beside the knob first moves the
// knob to the pressed point. Range, position, dragging and keys stay the
// standard slider's; its actions reach the dialog as scroll codes.

#include <QSlider>

class CMySliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CMySliderCtrl(QWidget* parent = nullptr);
    ~CMySliderCtrl() override;

    // The position as the dialog reads it: where the knob stands now, also
    // while the standard processing of an action has not yet published it.
    int GetPos() const { return sliderPosition(); }
    QRect channelRect() const;
    QRect thumbRect() const;

signals:
    // TB_LINEUP ... TB_ENDTRACK (logic/play/slider_codes.h)
    void scrolled(int code);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void onAction(int action);
};
