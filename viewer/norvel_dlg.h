#pragma once
// The main window: the painted board with the page canvas, the six signposts,
// the page box and the canvas tooltip. Run modally by start-up; its end ends
// the program.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class CMyStatic;
class CMyButtonUp;
class CMyButtonNext;
class CMyButtonOut;
class CMyButtonFull;
class CMyButtonTiao;
class CMyButtonZyz;
class CMyDialogFull;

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

    QLabel* m_toolTip = nullptr; // the canvas tooltip: m_strTip at the pointer, hidden when empty
    QString m_strTip;            // tooltip text for the canvas; written by the canvas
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

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayTip(const QPoint& globalPos);
    void hideTip();

    bool m_bInitDone = false;
    bool m_bFirstBoxOpen = false; // one "第一页" box at a time
    bool m_bLastBoxOpen = false;  // one "最后一页" box at a time
};
