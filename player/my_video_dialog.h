// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animation dialog: six unit buttons, play/pause, the seek slider and the
// video area. Opened without a parent; hides the main window while it runs.

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

class avplayer;
class CMyDialogFull;
class CMySliderCtrl;
class QLabel;
class QPushButton;

class CMyVideoDialog : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` is hidden while the dialog runs and shown again by its close
    // (it is no parent: a hidden parent would hide the dialog with it);
    // `fullDlg` takes the video over on a double click. Either may be null.
    explicit CMyVideoDialog(QWidget* mainWindow = nullptr, CMyDialogFull* fullDlg = nullptr);
    ~CMyVideoDialog() override;

    // Handlers, called by the controls (and by tests as the messages would be).
    void OnUnit(int unit); // 1 ... 6
    void OnPlayPause();
    void OnHScroll(int code); // TB_LINEUP ... (logic/play/slider_codes.h)
    void OnVideoDblClk();
    void OnClose();

    // The player while the dialog has one (null after the close steps), the
    // package playing, whether the video went to the full-screen window, and
    // whether the player has a file open.
    avplayer* player() const { return m_pPlayer; }
    const QString& videoPath() const { return m_strVideoPath; }
    bool handedOver() const { return m_bHandedOver == 1; }
    bool playerOpen() const { return m_bPlayerOpen == 1; }
    bool refreshing() const { return m_nRefreshTimer != 0; } // the 500 ms slider refresh

    CMySliderCtrl* slider() const { return m_slider; }
    QLabel* videoArea() const { return m_videoArea; }
    QPushButton* unitButton(int unit) const { return m_btnUnits[unit - 1]; } // 1 ... 6
    QPushButton* playPauseButton() const { return m_btnPlayPause; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override; // Escape and the close box take the close steps

private:
    void OnInitDialog();
    void startRefresh();
    void stopRefresh();
    void showNote(const QString& note); // in the video area; empty: none

    QFont m_fontButtons;
    avplayer* m_pPlayer = nullptr; // owned
    QString m_strVideoPath;
    int m_bHandedOver = 0;
    int m_bPlayerOpen = 0;
    CMySliderCtrl* m_slider = nullptr;
    QLabel* m_videoArea = nullptr;         // control 1022
    QPushButton* m_btnUnits[6] = {};       // controls 1024 ... 1029
    QPushButton* m_btnPlayPause = nullptr; // control 1030
    int m_nRefreshTimer = 0;               // 0 when not running
    QPointer<QWidget> m_pMainWnd;
    QPointer<CMyDialogFull> m_pFullDlg;
    bool m_bClosed = false;
};
