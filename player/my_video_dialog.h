#pragma once
// The animation dialog: six unit buttons, play/pause, the seek slider and the
// video area. Opened without a parent; hides the main window while it runs.

#include <QDialog>
#include <QString>

class avplayer;
class CMySliderCtrl;

class CMyVideoDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMyVideoDialog(QWidget* parent = nullptr);
    ~CMyVideoDialog() override;

    avplayer* m_pPlayer = nullptr; // owned
    QString m_strVideoPath;
    int m_bHandedOver = 0;
    int m_bPlayerOpen = 0;
    CMySliderCtrl* m_slider = nullptr;
};
