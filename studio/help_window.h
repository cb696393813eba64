// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The studio's manual in a window of its own: how to open or make a book,
// correct its hotspots and sounds, save and check it, and the shortcuts. It
// is built into the program, in the interface's language.

#include <QWidget>

class QTextBrowser;

namespace norvel::studio {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

    // The manual's resource in the language the interface is shown in, or
    // the English one where there is none in that language.
    static QString manualPath();

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace norvel::studio
