// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Sounds from a page recording": the recording aligned with the spread's
// sentences in the background, shown with a part per sentence whose markers
// the teacher drags and whose parts can be played; "Align Again" starts over
// from the alignment. Accepted, its parts become the hotspots' sounds.

#include "studio/model/page_recording.h"
#include "studio/sound_device.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QTimer;

namespace norvel::studio {

class RecordingView;

class RecordingDialog : public QDialog {
    Q_OBJECT

public:
    RecordingDialog(SoundClip recording, std::vector<std::string> texts, std::string language,
                    QWidget* parent = nullptr);
    ~RecordingDialog() override;

    const SoundClip& recording() const { return m_recording; }
    const std::vector<SentenceSpan>& spans() const;
    bool isAligning() const { return m_worker != nullptr; }
    void alignAgain();
    void play(int sentence);

signals:
    void aligned(bool ok);

private:
    void showState();

    SoundClip m_recording;
    std::vector<std::string> m_texts;
    std::string m_language;
    SoundDevice m_device;
    double m_playFrom = 0;
    RecordingView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_again = nullptr;
    QPushButton* m_use = nullptr;
    QThread* m_worker = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace norvel::studio
