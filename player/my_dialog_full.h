// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The full-screen video window: borderless, topmost over the primary screen,
// its own player drawing into it. Created hidden with the main window and
// reused for every hand-over from the animation dialog.

#include <QDialog>

class avplayer;

class CMyDialogFull : public QDialog {
    Q_OBJECT
public:
    CMyDialogFull(); // creates the window at once, hidden, on the desktop
    ~CMyDialogFull() override;

    // The end watch (every 300 ms), started by the animation dialog's hand-over.
    void startEndWatch();
    void OnClose();

    avplayer* player() const { return m_pPlayer; }
    bool endWatchRunning() const { return m_nEndWatchTimer != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override; // Escape and the close command take the close steps

private:
    void postClose();

    avplayer* m_pPlayer = nullptr; // owned
    int m_nEndWatchTimer = 0;      // 0 when not running
};
