// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short spellings for the page tables: P(Thing::Kite, kPink).also(kBlue).

#include "tools/demobook/book_text.h"

namespace norvel::demo {

// Gives page tables a palette and a compact way to build a Scene: P fills in a Prop by chained
// calls, times and + gather props into a vector, and scene pairs that with a backdrop. The colours
// are inline, so all sources that include them share one object each.
inline const QColor kRed(225, 50, 45);
inline const QColor kOrange(250, 145, 30);
inline const QColor kYellow(250, 215, 40);
inline const QColor kGreen(70, 170, 70);
inline const QColor kBlue(50, 120, 225);
inline const QColor kPurple(140, 70, 190);
inline const QColor kPink(245, 130, 180);
inline const QColor kBrown(140, 90, 50);
inline const QColor kBlack(35, 35, 40);
inline const QColor kWhite(250, 250, 250);
inline const QColor kGrey(150, 150, 160);

// Adds no fields to Prop, so copying a P into a vector of Prop loses nothing. The setters return a
// reference to the same object, often a temporary, so the result must be copied within the same
// expression.
struct P : Prop {
    // Without a colour the field holds an invalid QColor, which orDefault replaces with its
    // fallback.
    explicit P(Thing t, QColor c = QColor()) {
        thing = t;
        colour = c;
    }
    P& with(Thing t) {
        holds = t;
        holding = true;
        return *this;
    }
    P& n(int value) {
        count = value;
        return *this;
    }
    P& also(QColor c) {
        second = c;
        return *this;
    }
    P& waves() {
        waving = true;
        return *this;
    }
    P& big(qreal s) {
        size = s;
        return *this;
    }
};

// `copies` of one prop, for the pages that count things.
inline std::vector<Prop> times(int copies, const Prop& prop) {
    // `copies` must not be negative: the cast would turn -1 into a huge size.
    return std::vector<Prop>(static_cast<std::size_t>(copies), prop);
}

inline Scene scene(Backdrop backdrop, std::vector<Prop> props) {
    return Scene{backdrop, std::move(props)};
}

// `a` is a copy, so the operands stay unchanged; its props come first.
inline std::vector<Prop> operator+(std::vector<Prop> a, const std::vector<Prop>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace norvel::demo
