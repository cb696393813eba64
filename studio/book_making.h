// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making a book from a teacher's pages in the background: norvel-pack make
// in a process of its own, its "spread i of N" lines as progress. The book
// is made in a folder beside the one asked for and moved into place only
// when the make has finished, so a cancelled or failed run leaves nothing.

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace norvel::studio {

struct MakeRequest {
    QString bookDir;                          // the new book's folder: BK/ and BK-review/ go inside
    QStringList pages;                        // page pictures or PDFs, from page 2, in order
    QString recordings;                       // optional folder
    QString videos;                           // optional folder
    QString language = QStringLiteral("eng"); // or "chi_sim+eng"
};

class BookMaking : public QObject {
    Q_OBJECT

public:
    explicit BookMaking(QObject* parent = nullptr);
    ~BookMaking() override;

    // False (and `error` says why) when the run cannot begin: no pages, a
    // book already in the folder, no norvel-pack.
    bool start(const MakeRequest& request, QString& error);
    void cancel();
    bool isRunning() const { return m_process != nullptr; }
    // The make command the studio runs: beside it, in the build tree, or on the path.
    static QString packProgram();

signals:
    void progress(int done, int total);
    // `ok`: the book is in place in `bookDir`; otherwise `message` says why
    // (the last lines of the make's output) and nothing was left behind.
    void finished(bool ok, const QString& bookDir, const QString& message);

private:
    void readOutput();
    void ended();
    void removeStaging();

    QProcess* m_process = nullptr;
    QString m_bookDir;
    QString m_staging;
    QString m_output;
    bool m_cancelled = false;
};

} // namespace norvel::studio
