// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/sentence_menu.h"

#include <QMenu>

std::optional<SentenceAction> runSentenceMenu(QWidget* parent, QPoint global) {
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("sentenceMenu"));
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
