// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small menu on a sentence: read it, read on from it, repeat it, read
// after me.

#include <QPoint>
#include <optional>

class QWidget;

enum class SentenceAction { Read, ReadOn, Repeat, AfterMe };

// Runs the menu at `global` and gives the item chosen, or nothing when the
// menu was dismissed.
std::optional<SentenceAction> runSentenceMenu(QWidget* parent, QPoint global);
