// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Make a book from pages": the teacher chooses the page files (pictures or
// PDF), perhaps recordings and videos, the language and a new folder; the
// make runs in the background with a progress bar and can be cancelled.

#include "studio/book_making.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace norvel::studio {

class MakeDialog : public QDialog {
    Q_OBJECT

public:
    explicit MakeDialog(QWidget* parent = nullptr);

    // What the dialog has been given (the tests fill it this way).
    void setRequest(const MakeRequest& request);
    MakeRequest request() const;
    BookMaking& making() { return m_making; }
    void make();

signals:
    void bookMade(const QString& bookDir);

protected:
    void reject() override;

private:
    void chooseFolder(QLineEdit* edit, const QString& title);
    void refresh();

    BookMaking m_making;
    QListWidget* m_pages = nullptr;
    QLineEdit* m_recordings = nullptr;
    QLineEdit* m_videos = nullptr;
    QLineEdit* m_book = nullptr;
    QComboBox* m_language = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_make = nullptr;
};

} // namespace norvel::studio
