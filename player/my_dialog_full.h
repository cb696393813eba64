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

    avplayer* m_pPlayer = nullptr; // owned
};
