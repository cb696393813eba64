// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/make_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norvel::studio {

// Collects what a book is made from, hands it to BookMaking and shows how the run goes. Edits to
// the form pass through refresh, which decides what can be used; make turns the widgets into a
// MakeRequest, and BookMaking answers with its progress and finished signals. A good run emits
// bookMade and closes the dialog, while a failed or cancelled one leaves the form filled in for
// another try.
MakeDialog::MakeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Make a Book from Pages"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    m_pages = new QListWidget;
    m_pages->setAccessibleName(tr("Pages"));
    auto* addPages = new QPushButton(tr("Add &Pages…"));
    auto* clearPages = new QPushButton(tr("C&lear"));
    connect(addPages, &QPushButton::clicked, this, [this] {
        QStringList files =
            QFileDialog::getOpenFileNames(this, tr("The book's pages, from page 2"), QString(),
                                          tr("Pages (*.jpg *.jpeg *.png *.tif *.tiff *.pdf)"));
        // The list's order is the order of the pages in the book. Each batch is sorted by itself
        // and appended, so a second batch follows the first even where its names sort earlier. A
        // cancelled file dialog adds nothing.
        std::sort(files.begin(), files.end());
        m_pages->addItems(files);
        refresh();
    });
    connect(clearPages, &QPushButton::clicked, this, [this] {
        m_pages->clear();
        refresh();
    });
    auto* pageButtons = new QVBoxLayout;
    pageButtons->addWidget(addPages);
    pageButtons->addWidget(clearPages);
    pageButtons->addStretch();
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(m_pages, 1);
    pageRow->addLayout(pageButtons);
    form->addRow(tr("Pages:"), pageRow);

    // The edit comes in as a reference to the member pointer, so this call fills the member in.
    // The button's lambda copies the pointer after that, and so does not depend on the reference
    // once the row is built.
    const auto folderRow = [this](QLineEdit*& edit, const QString& title) {
        edit = new QLineEdit;
        auto* browse = new QPushButton(tr("Choose…"));
        connect(browse, &QPushButton::clicked, this,
                [this, edit, title] { chooseFolder(edit, title); });
        connect(edit, &QLineEdit::textChanged, this, &MakeDialog::refresh);
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return row;
    };
    form->addRow(tr("Recordings (optional):"), folderRow(m_recordings, tr("The page recordings")));
    form->addRow(tr("Videos (optional):"), folderRow(m_videos, tr("The unit videos")));
    m_language = new QComboBox;
    // The label is translated; the data beside it is what goes to norvel-pack and what setRequest
    // looks up.
    m_language->addItem(tr("English"), QStringLiteral("eng"));
    m_language->addItem(tr("Chinese and English"), QStringLiteral("chi_sim+eng"));
    form->addRow(tr("Language:"), m_language);
    form->addRow(tr("New book folder:"), folderRow(m_book, tr("The new book's folder")));
    layout->addLayout(form);

    m_progress = new QProgressBar;
    m_progress->setFormat(tr("Spread %v of %m"));
    m_progress->setValue(0);
    m_progress->setTextVisible(false); // until a make runs
    m_progress->setAccessibleName(tr("Progress"));
    layout->addWidget(m_progress);
    m_status = new QLabel;
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    m_make = buttons->addButton(tr("&Make"), QDialogButtonBox::AcceptRole);
    // Only the button's click is connected, not the box's accepted signal, so pressing Make leaves
    // the dialog open for the run.
    connect(m_make, &QPushButton::clicked, this, &MakeDialog::make);
    connect(buttons, &QDialogButtonBox::rejected, this, &MakeDialog::reject);
    layout->addWidget(buttons);

    connect(&m_making, &BookMaking::progress, this, [this](int done, int total) {
        // The total norvel-pack reports replaces the estimate set in make.
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    connect(&m_making, &BookMaking::finished, this,
            [this](bool ok, const QString& bookDir, const QString& message) {
                // BookMaking has stopped counting as running before it emits this, so refresh
                // opens the form again.
                refresh();
                if (ok) {
                    // Emitted before accept, so the receiver has the folder before the dialog
                    // closes.
                    emit bookMade(bookDir);
                    accept();
                } else {
                    m_status->setText(message);
                    m_progress->setValue(0);
                }
            });
    resize(640, 460);
    refresh();
}

void MakeDialog::chooseFolder(QLineEdit* edit, const QString& title) {
    const QString dir = QFileDialog::getExistingDirectory(this, title, edit->text());
    // An empty answer means the choice was cancelled, and the text already there is kept.
    if (!dir.isEmpty())
        edit->setText(dir);
}

void MakeDialog::setRequest(const MakeRequest& request) {
    m_pages->clear();
    m_pages->addItems(request.pages);
    m_recordings->setText(request.recordings);
    m_videos->setText(request.videos);
    m_book->setText(request.bookDir);
    // findData gives -1 for a language that is not listed; the first entry, English, is taken
    // then.
    m_language->setCurrentIndex(std::max(0, m_language->findData(request.language)));
    refresh();
}

MakeRequest MakeDialog::request() const {
    MakeRequest r;
    for (int i = 0; i < m_pages->count(); ++i)
        r.pages << m_pages->item(i)->text();
    // Trimmed, so a field of blanks counts as empty and start leaves its option out.
    r.recordings = m_recordings->text().trimmed();
    r.videos = m_videos->text().trimmed();
    r.bookDir = m_book->text().trimmed();
    r.language = m_language->currentData().toString();
    return r;
}

void MakeDialog::refresh() {
    const bool running = m_making.isRunning();
    // Trims as request does, so a folder name of blanks cannot enable Make. This has to run after
    // each change of the pages, the folder or the running state.
    m_make->setEnabled(!running && m_pages->count() > 0 && !m_book->text().trimmed().isEmpty());
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pages, m_recordings, m_videos, m_book, m_language})
        w->setEnabled(!running);
}

void MakeDialog::make() {
    QString error;
    // A first estimate of two pages to a spread, rounded up: 5 entries give 3, and so do 6. A PDF
    // counts as one entry however many pages it holds.
    m_progress->setRange(0, (m_pages->count() + 1) / 2);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    // The request is copied out of the widgets here. When start refuses it, no process runs and no
    // finished signal follows, so the reason is shown at once.
    if (!m_making.start(request(), error)) {
        m_status->setText(error);
        return;
    }
    m_status->setText(tr("Reading the pages and making the sounds; this takes a while."));
    refresh();
}

// The Cancel button, Escape and the window's close button all arrive here, so none of them closes
// the dialog during a run. The first one stops the run, and finished then brings the message;
// another closes the dialog.
void MakeDialog::reject() {
    if (m_making.isRunning()) {
        m_making.cancel(); // the dialog stays until the run has ended and cleaned up
        return;
    }
    QDialog::reject();
}

} // namespace norvel::studio
