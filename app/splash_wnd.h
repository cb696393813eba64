// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up splash: bitmap 140 in a borderless window above all others,
// with no taskbar entry, centred on the primary screen. It fades in while it
// is built, closes itself by its 2,000 ms timer (which in practice fires as
// soon as the main window's loop runs) and deletes itself once closed.

#include <QWidget>

class QVariantAnimation;

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 441;
    static constexpr int kCloseTimerMs = 2000;
    static constexpr int kFadeMs = 800;

    // fade: fade in and out; only worth it where the desktop shows window
    // opacity. Returns with the window shown and painted.
    explicit CSplashWnd(bool fade);
    CSplashWnd();
    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Processes events until the window has painted itself once (Qt paints
    // lazily), at most timeoutMs.
    void waitUntilPainted(int timeoutMs = 2000);
    void fadeIn();

    bool m_bFade;
    bool m_bPainted = false;
    bool m_bFadedOut = false;
    int m_nTimer = 0;
    QVariantAnimation* m_fadeOut = nullptr;
};
