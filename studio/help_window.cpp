// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/help_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace norvel::studio {

// Shows the built-in manual in a text browser that fills a window of its own. manualPath picks the
// resource as a ":/" path, the form QFile can test, and the constructor puts "qrc" before it to
// make the URL the browser loads.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Norvel Studio Help"));
    m_browser = new QTextBrowser;
    m_browser->setAccessibleName(tr("Help"));
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(QUrl("qrc" + manualPath()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
}

QString HelpWindow::manualPath() {
    // The translation names its manual, so that the manual's language is
    // always the interface's.
    const QString language = QCoreApplication::translate(
        "help", "en", "the language code of the manual shown by Help > Contents");
    // Without a translation the code stays "en"; a code that has no manual ends at the English one
    // too.
    const QString path = QStringLiteral(":/help/manual_%1.html").arg(language);
    return QFile::exists(path) ? path : QStringLiteral(":/help/manual_en.html");
}

} // namespace norvel::studio
