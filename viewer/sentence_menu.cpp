// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/sentence_menu.h"

#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Below a ratio of 1 the menu is painted at its logical size and shrunk to
// its window, and the style's frame then misses the right and bottom edges
// at some ratios: the menu draws its one-pixel frame again itself, in the
// colour the style's frame has at the left and the top.
class FramedMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMenu::paintEvent(event);
        if (devicePixelRatioF() >= 1.0)
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Window).darker(160));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

std::optional<SentenceAction> runSentenceMenu(QWidget* parent, QPoint global) {
    FramedMenu menu(parent);
    menu.setObjectName(QStringLiteral("sentenceMenu"));
    // On a board shrunk below its size the menu keeps the size a menu has on
    // this desktop, its words as legible as anywhere else.
    const double ratio = menu.devicePixelRatioF();
    if (ratio > 0.0 && ratio < 1.0) {
        QFont font = menu.font();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() / ratio);
        else
            font.setPixelSize(qRound(font.pixelSize() / ratio));
        menu.setFont(font);
    }
    const std::pair<const char*, SentenceAction> items[] = {
        {"朗读", SentenceAction::Read},
        {"连读", SentenceAction::ReadOn},
        {"复读", SentenceAction::Repeat},
        {"跟读", SentenceAction::AfterMe},
    };
    for (const auto& [label, action] : items)
        menu.addAction(QString::fromUtf8(label))->setData(static_cast<int>(action));
    const QAction* chosen = menu.exec(global);
    if (!chosen)
        return std::nullopt;
    return static_cast<SentenceAction>(chosen->data().toInt());
}
