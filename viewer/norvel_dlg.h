// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the painted board with the page canvas, the six signposts,
// the page box and the canvas tooltip. Run modally by start-up; its end ends
// the program.

#include "viewer/canvas_tip.h"
#include "viewer/find_it_game.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class CMyStatic;
class CMyButtonUp;
class CMyButtonNext;
class CMyButtonOut;
class CMyButtonFull;
class CMyButtonTiao;
class CMyButtonZyz;
class CMyDialogFull;
class CReadingController;

// The controls report to the window (a press signal, a return value) and the
// window acts: it turns and jumps the canvas, asks the find-it questions, runs
// the animation dialog and shows the canvas tooltip.
class CNorvelDlg : public QDialog {
    Q_OBJECT
public:
    CNorvelDlg();
    ~CNorvelDlg() override;

    // The one live main window (the application's main window), or null.
    static CNorvelDlg* mainWindow();

    // Page box exchange: false writes m_nPage into the box as decimal text;
    // true reads the box into m_nPage with the %d rule, and on text that holds
    // no integer shows "请输入一个整数。", selects the box and returns false.
    bool UpdateData(bool saveAndValidate);

    // Handler of the posted page turn; lParam 1 is next, anything else previous.
    int OnTurnPage(int wParam, long lParam);
    // The go-to-page sign's press: the spread of the page in the box.
    void OnGoToPage();
    // The find-it sign's press: the how-to prompt the first time after a
    // draw, then a sentence of the spread to find.
    void OnFindIt();
    // The animation sign's press: the animation dialog, run modally.
    void OnAnimation();

    // The modal run of the program: shows the window and returns its result
    // once it is done (exit sign, close, Escape). Unlike exec(), hiding the
    // window does not end the run: the animation dialog hides it while a unit
    // plays and the full-screen window brings it back.
    int DoModal();

    // The window's set-up before it is first shown: icon, page 2, title, size
    // and centring, the controls at their places, the page box filled. Runs
    // once; showing the window runs it when it has not run yet.
    void OnInitDialog();
    // Enter: a turn to the next spread, posted; never ends the dialog.
    void OnOK();
    // The close request: the full-screen window goes, then the modal run ends.
    void OnClose();

    int page() const { return m_nPage; } // the value of the page box
    const QString& tip() const { return m_strTip; }
    CCanvasTip* toolTip() const { return m_toolTip; }
    CMyDialogFull* fullDialog() const { return m_pFullDlg; }
    CFindItGame& findIt() { return m_findIt; }
    CMyStatic* canvas() const { return m_canvas; }
    CMyButtonUp* buttonUp() const { return m_btnUp; }
    CMyButtonNext* buttonNext() const { return m_btnNext; }
    CMyButtonOut* buttonOut() const { return m_btnOut; }
    CMyButtonFull* buttonFull() const { return m_btnFull; }
    QLineEdit* pageEdit() const { return m_editPage; }
    CMyButtonTiao* buttonTiao() const { return m_btnTiao; }
    CMyButtonZyz* buttonZyz() const { return m_btnZyz; }
    CReadingController* reading() const { return m_reading; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectReadings();
    bool readingKey(QKeyEvent* event);
    // Whether the content folder holds a video package of any unit.
    static bool anyUnitPackage();

    // Declared before the canvas is made, so it outlives the canvas's use.
    CFindItGame m_findIt;
    CCanvasTip* m_toolTip = nullptr;     // m_strTip at the pointer, hidden when empty
    QString m_strTip;                    // the canvas's tooltip text, as the canvas last gave it
    CMyDialogFull* m_pFullDlg = nullptr; // hidden full-screen video window, owned
    int m_nPage = 0;                     // value of the page box

    CMyStatic* m_canvas = nullptr;
    CMyButtonUp* m_btnUp = nullptr;
    CMyButtonNext* m_btnNext = nullptr;
    CMyButtonOut* m_btnOut = nullptr;
    CMyButtonFull* m_btnFull = nullptr;
    QLineEdit* m_editPage = nullptr; // control 1011
    CMyButtonTiao* m_btnTiao = nullptr;
    CMyButtonZyz* m_btnZyz = nullptr;
    CReadingController* m_reading = nullptr; // read on, repeat, read after me

    bool m_bInitDone = false;
};
