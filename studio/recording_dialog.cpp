// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/recording_dialog.h"

#include "studio/recording_view.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace norvel::studio {

// Cuts a page recording into one sound per sentence: a worker thread aligns it with the texts, and
// the spans it finds go to the view, which holds them from then on, changes them as markers are
// dragged and gives them back through spans(). The constructor starts the first alignment itself;
// its result arrives through the event loop, so a caller can still connect to aligned()
// afterwards. m_worker doubles as the busy mark: while it is set, another alignment is refused and
// both action buttons are off.
RecordingDialog::RecordingDialog(SoundClip recording, std::vector<std::string> texts,
                                 std::string language, QWidget* parent)
    : QDialog(parent), m_recording(std::move(recording)), m_texts(std::move(texts)),
      m_language(std::move(language)) {
    setWindowTitle(tr("Sounds from a Page Recording"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(tr("Each shaded part is one sentence, numbered as the hotspots are. "
                               "Drag its green and red markers; click a part to hear it."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_view = new RecordingView;
    // The view keeps this address, not a copy, so m_recording must stay in place as long as the
    // view draws.
    m_view->setClip(&m_recording);
    layout->addWidget(m_view, 1);
    m_status = new QLabel;
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    m_again = buttons->addButton(tr("&Align Again"), QDialogButtonBox::ResetRole);
    m_use = buttons->addButton(tr("&Use These Sounds"), QDialogButtonBox::AcceptRole);
    connect(m_again, &QPushButton::clicked, this, &RecordingDialog::alignAgain);
    connect(m_use, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_view, &RecordingView::playRequested, this, &RecordingDialog::play);
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_device.isPlaying()) {
            // Played time counts from the part's start: a part from 12.5 s with 0.8 s played puts
            // the head at 13.3 s.
            m_view->setPlayHead(m_playFrom + m_device.playedSeconds());
        } else {
            m_view->setPlayHead(-1);
            m_timer->stop();
        }
    });
    resize(900, 320);
    alignAgain();
}

RecordingDialog::~RecordingDialog() {
    if (m_worker) {
        // The worker reads m_recording, m_texts and m_language through this, so it must end before
        // they are destroyed; disconnecting first keeps the finished handler away from a dialog
        // being torn down.
        m_worker->disconnect(this);
        m_worker->wait();
        delete m_worker;
    }
}

const std::vector<SentenceSpan>& RecordingDialog::spans() const {
    return m_view->spans();
}

void RecordingDialog::alignAgain() {
    if (m_worker)
        return;
    m_status->setText(tr("Matching the recording with the sentences…"));
    auto result = std::make_shared<std::optional<std::vector<SentenceSpan>>>();
    auto error = std::make_shared<std::string>();
    // The alignment reads every sentence with the synthesiser: off the GUI thread.
    m_worker = QThread::create([this, result, error] {
        *result = alignRecording(m_recording, m_texts, m_language, *error);
    });
    connect(m_worker, &QThread::finished, this, [this, result, error] {
        m_worker->deleteLater();
        // Cleared before showState() reads it, or both buttons would stay off.
        m_worker = nullptr;
        if (*result) {
            m_view->setSpans(**result);
            m_status->setText(tr("Sentences found in the recording: %1.").arg((*result)->size()));
        } else {
            // The view's earlier spans stay, so after a failed second try they can still be used.
            m_status->setText(tr("The recording cannot be cut into the sentences: %1.")
                                  .arg(QString::fromStdString(*error)));
        }
        showState();
        emit aligned(bool(*result));
    });
    showState();
    m_worker->start();
}

void RecordingDialog::play(int sentence) {
    if (sentence < 0 || sentence >= int(spans().size()))
        return;
    std::string error;
    m_playFrom = spans()[std::size_t(sentence)].start;
    if (m_device.play(m_recording, m_playFrom, spans()[std::size_t(sentence)].end, error))
        m_timer->start();
    else
        m_status->setText(tr("The sound cannot be played: %1").arg(QString::fromStdString(error)));
}

void RecordingDialog::showState() {
    m_again->setEnabled(!m_worker);
    // Needs one span per text: 4 spans for 5 texts leave the button off.
    m_use->setEnabled(!m_worker && spans().size() == m_texts.size() && !m_texts.empty());
}

} // namespace norvel::studio
