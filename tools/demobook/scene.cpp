// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/scene.h"

#include <map>

namespace norvel::demo {

namespace {

// Keeps the fixed facts about every Thing in one table: its English name, its width over height,
// whether it stands or floats, and its relative height. The small lookups below all read that
// table; the layout takes place, aspect and size from them, and the truth file takes the names.
// They use at(), so a Thing without a row throws std::out_of_range: a new enumerator needs a row
// here as well. Backdrop names come from a switch instead.
struct ThingInfo {
    const char* name;
    qreal aspect;
    Place place;
    qreal size; // beside the others: a grown-up is taller than a child
};

// The table is a local static, built once on the first call even if several threads arrive
// together, and kept until the program ends, so the returned reference stays valid.
const std::map<Thing, ThingInfo>& things() {
    using T = Thing;
    constexpr Place G = Place::Ground;
    // Not only for the sky: Blackboard and Window use it too, which puts them in the upper rows
    // with the sun and clouds.
    constexpr Place S = Place::Sky;
    // If a key is listed twice, the map silently keeps the first row.
    static const std::map<Thing, ThingInfo> table = {
        {T::Boy, {"boy", 0.55, G, 0.8}},
        {T::Girl, {"girl", 0.6, G, 0.8}},
        {T::Teacher, {"teacher", 0.55, G, 1.05}},
        {T::Man, {"man", 0.55, G, 1.1}},
        {T::Woman, {"woman", 0.6, G, 1.05}},
        {T::Grandpa, {"grandpa", 0.6, G, 1.0}},
        {T::Grandma, {"grandma", 0.6, G, 0.95}},
        {T::Baby, {"baby", 0.9, G, 0.4}},
        {T::Doctor, {"doctor", 0.55, G, 1.1}},
        {T::Cat, {"cat", 1.0, G, 0.45}},
        {T::Dog, {"dog", 1.1, G, 0.5}},
        {T::Bird, {"bird", 1.3, S, 0.3}},
        {T::Duck, {"duck", 1.1, G, 0.4}},
        {T::Panda, {"panda", 1.0, G, 0.7}},
        {T::Monkey, {"monkey", 0.9, G, 0.6}},
        {T::Elephant, {"elephant", 1.4, G, 1.1}},
        {T::Mouse, {"mouse", 1.3, G, 0.22}},
        {T::Tiger, {"tiger", 1.6, G, 0.6}},
        {T::Fish, {"fish", 1.4, G, 0.45}},
        {T::Rabbit, {"rabbit", 0.75, G, 0.45}},
        {T::Cow, {"cow", 1.5, G, 0.8}},
        {T::Pig, {"pig", 1.4, G, 0.55}},
        {T::Sheep, {"sheep", 1.4, G, 0.55}},
        {T::Bear, {"bear", 0.9, G, 0.9}},
        {T::Pencil, {"pencil", 0.22, G, 0.5}},
        {T::Ruler, {"ruler", 0.25, G, 0.55}},
        {T::Book, {"book", 0.8, G, 0.4}},
        {T::Bag, {"bag", 0.9, G, 0.45}},
        {T::Pen, {"pen", 0.2, G, 0.45}},
        {T::Eraser, {"eraser", 1.5, G, 0.18}},
        {T::Crayon, {"crayon", 0.25, G, 0.4}},
        {T::PencilBox, {"pencil box", 1.8, G, 0.3}},
        {T::Notebook, {"notebook", 0.75, G, 0.4}},
        {T::Desk, {"desk", 1.4, G, 0.6}},
        {T::Chair, {"chair", 0.7, G, 0.7}},
        {T::Blackboard, {"blackboard", 1.6, S, 0.8}},
        {T::Door, {"door", 0.55, G, 1.2}},
        {T::Window, {"window", 1.0, S, 0.8}},
        {T::Apple, {"apple", 1.0, G, 0.3}},
        {T::Banana, {"banana", 1.3, G, 0.3}},
        {T::Grapes, {"grapes", 0.8, G, 0.35}},
        {T::Orange, {"orange", 1.0, G, 0.3}},
        {T::Cake, {"cake", 1.1, G, 0.45}},
        {T::Cupcake, {"cupcake", 0.9, G, 0.3}},
        {T::Sweet, {"sweet", 1.6, G, 0.2}},
        {T::Balloon, {"balloon", 0.55, S, 0.6}},
        {T::Ball, {"ball", 1.0, G, 0.4}},
        {T::Car, {"car", 1.8, G, 0.5}},
        {T::Kite, {"kite", 0.8, S, 0.7}},
        {T::Camera, {"camera", 1.3, G, 0.3}},
        {T::Counter, {"counter", 1.0, G, 0.5}},
        {T::Sun, {"sun", 1.0, S, 1}},
        {T::Moon, {"moon", 1.0, S, 1}},
        {T::Star, {"star", 1.0, S, 0.6}},
        {T::Cloud, {"cloud", 1.7, S, 0.8}},
        {T::Rainbow, {"rainbow", 2.0, S, 1}},
        {T::Tree, {"tree", 0.8, G, 1.3}},
        {T::Flower, {"flower", 0.5, G, 0.45}},
        {T::Snowman, {"snowman", 0.7, G, 0.9}},
        {T::House, {"house", 1.0, G, 1.3}},
        {T::School, {"school", 1.4, G, 1.4}},
        {T::Bed, {"bed", 1.6, G, 0.6}},
        {T::Heart, {"heart", 1.1, S, 0.6}},
        {T::Basket, {"basket", 1.3, G, 0.35}},
        {T::Note, {"note", 0.8, S, 0.6}},
    };
    return table;
}

} // namespace

Place placeOf(Thing thing) {
    return things().at(thing).place;
}

// Only ratios matter: the layout multiplies this by the prop's own size and divides by the tallest
// of its group, so an apple (0.3) beside a man (1.1) gets about 27% of his height.
qreal naturalSize(Thing thing) {
    return things().at(thing).size;
}

// The layout derives width from height with this: a pencil box (1.8) drawn 50 high is 90 wide.
qreal aspectOf(Thing thing) {
    return things().at(thing).aspect;
}

// fromLatin1 takes one byte per character, so a name with UTF-8 accents in the table would come
// out garbled.
QString nameOf(Thing thing) {
    return QString::fromLatin1(things().at(thing).name);
}

// There is no default case, so a compiler with switch warnings on can report a backdrop added
// without a name.
QString nameOf(Backdrop backdrop) {
    switch (backdrop) {
    case Backdrop::Meadow:
        return QStringLiteral("meadow");
    case Backdrop::Classroom:
        return QStringLiteral("classroom");
    case Backdrop::Room:
        return QStringLiteral("room");
    case Backdrop::Night:
        return QStringLiteral("night");
    case Backdrop::Seaside:
        return QStringLiteral("seaside");
    case Backdrop::SnowyNight:
        return QStringLiteral("snowy night");
    case Backdrop::Farm:
        return QStringLiteral("farm");
    }
    // Reached only by a value that is none of the enumerators; the caller then gets a null string.
    return QString();
}

} // namespace norvel::demo
