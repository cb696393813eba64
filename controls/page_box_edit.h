// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page box: the board's edit field for the page number. It paints the
// board's piece beneath itself before the field, so it covers its whole area
// and a new number repaints the box alone, not the window below it.

#include <QLineEdit>

class CPageBoxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CPageBoxEdit(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
