// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/book_making.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace norvel::studio {

// Runs norvel-pack as a child process that writes into a staging folder inside the book's folder,
// then renames the result to BK. start checks the request and launches the process, readOutput
// gathers its output and reports progress, and ended settles the outcome, cleans up and emits
// finished. m_process doubles as the running flag: it is set in start and cleared at the top of
// ended, so one object makes one book at a time.
BookMaking::BookMaking(QObject* parent) : QObject(parent) {}

BookMaking::~BookMaking() {
    if (m_process) {
        // Disconnected first, so that the kill does not bring ended, and its signal, into an
        // object being destroyed. The wait lets the process stop writing before its folder is
        // removed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
        removeStaging();
    }
}

QString BookMaking::packProgram() {
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {here + "/norvel-pack", here + "/../norvel-pack"})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return QStandardPaths::findExecutable("norvel-pack");
}

bool BookMaking::start(const MakeRequest& request, QString& error) {
    if (m_process) {
        error = tr("A book is being made already.");
        return false;
    }
    if (request.pages.isEmpty()) {
        error = tr("Choose the book's pages first.");
        return false;
    }
    const QDir dir(request.bookDir);
    // An empty path would make QDir mean the current directory, so it is refused by itself. A
    // folder that exists is accepted as long as it has no BK.
    if (request.bookDir.isEmpty() || dir.exists("BK")) {
        error = tr("Choose a folder that holds no book yet.");
        return false;
    }
    const QString pack = packProgram();
    if (pack.isEmpty()) {
        error = tr("The book maker (norvel-pack) is not installed.");
        return false;
    }
    if (!QDir().mkpath(request.bookDir)) {
        error = tr("The folder %1 cannot be made.").arg(request.bookDir);
        return false;
    }
    // Absolute, so that the child process and the later rename mean the same folder whatever the
    // working directory.
    m_bookDir = QDir(request.bookDir).absolutePath();
    m_staging = m_bookDir + "/.BK.making";
    // Leftovers of a run that was cut short could pass for this one's result, since ended looks
    // for BK.dll in the same place.
    removeStaging();
    QStringList args{"make", m_staging, "--pages"};
    args += request.pages;
    if (!request.recordings.isEmpty())
        args << "--recordings" << request.recordings;
    if (!request.videos.isEmpty())
        args << "--videos" << request.videos;
    args << "--lang" << request.language;
    m_output.clear();
    m_cancelled = false;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::readyRead, this, &BookMaking::readOutput);
    connect(m_process, &QProcess::finished, this, &BookMaking::ended);
    // A process that fails to start never emits finished, so ended is called from here. A crash or
    // a kill does emit it and needs nothing more.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            ended();
    });
    m_process->start(pack, args);
    return true;
}

void BookMaking::cancel() {
    if (!m_process)
        return;
    // Only marks and kills: m_process stays set until the process reports its end, and ended then
    // removes the staging folders and words the message.
    m_cancelled = true;
    m_process->kill();
}

void BookMaking::readOutput() {
    if (!m_process)
        return;
    m_output += QString::fromUtf8(m_process->readAll());
    static const QRegularExpression line(QStringLiteral("^spread (\\d+) of (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    // The kept output is searched afresh each time, so a line split between two reads is found
    // once its rest arrives. The last match wins, and the same progress may be emitted again.
    int done = -1, total = 0;
    for (auto it = line.globalMatch(m_output); it.hasNext();) {
        const auto match = it.next();
        done = match.captured(1).toInt();
        total = match.captured(2).toInt();
    }
    if (done >= 0)
        emit progress(done, total);
    // Only the tail is needed for a message.
    if (m_output.size() > 64 * 1024)
        m_output = m_output.right(16 * 1024);
}

void BookMaking::removeStaging() {
    // With an empty path QDir would mean the current directory, and the removal would empty that.
    if (m_staging.isEmpty())
        return;
    QDir(m_staging).removeRecursively();
    QDir(m_staging + "-review").removeRecursively();
}

void BookMaking::ended() {
    // Taking the pointer first makes a second call return at once, and isRunning is already false
    // for whoever receives finished.
    QProcess* process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    readOutput();
    process->deleteLater();
    // The make ends with the content check: a book with problems to correct
    // (spreads without pages, missing videos) is made all the same, and the
    // check's summary line says it was; a fault ends the make before it.
    static const QRegularExpression summary(
        QStringLiteral("^\\d+ spreads, \\d+ hotspots, \\d+ video packages: \\d+ problems?$"),
        QRegularExpression::MultilineOption);
    // Exit code 1 with "40 spreads, 200 hotspots, 3 video packages: 2 problems" in the output
    // counts as made; the same code without such a line does not. A cancelled run fails whatever
    // it printed.
    const bool ok = !m_cancelled && process->exitStatus() == QProcess::NormalExit &&
                    (process->exitCode() == 0 || summary.match(m_output).hasMatch()) &&
                    QFileInfo::exists(m_staging + "/BK.dll");
    if (ok) {
        QDir book(m_bookDir);
        const bool moved = book.rename(m_staging, m_bookDir + "/BK");
        if (moved) {
            if (QFileInfo::exists(m_staging + "-review"))
                book.rename(m_staging + "-review", m_bookDir + "/BK-review");
            emit finished(true, m_bookDir, {});
            return;
        }
    }
    removeStaging();
    QString message;
    if (m_cancelled) {
        message = tr("Cancelled: nothing was written.");
    } else {
        // The last three non-empty lines; with fewer, the negative start makes mid give them all.
        // A process that printed nothing is described by its own error text.
        const QStringList lines = m_output.split('\n', Qt::SkipEmptyParts);
        message = tr("The book could not be made: %1")
                      .arg(lines.isEmpty() ? process->errorString()
                                           : lines.mid(lines.size() - 3).join('\n'));
    }
    emit finished(false, m_bookDir, message);
}

} // namespace norvel::studio
