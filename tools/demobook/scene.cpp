#include "tools/demobook/scene.h"

#include <map>

namespace norvel::demo {

namespace {

struct ThingInfo {
    const char* name;
    qreal aspect;
    Place place;
};

const std::map<Thing, ThingInfo>& things() {
    using T = Thing;
    constexpr Place G = Place::Ground;
    constexpr Place S = Place::Sky;
    static const std::map<Thing, ThingInfo> table = {
        {T::Boy, {"boy", 0.55, G}},        {T::Girl, {"girl", 0.6, G}},
        {T::Teacher, {"teacher", 0.55, G}}, {T::Man, {"man", 0.55, G}},
        {T::Woman, {"woman", 0.6, G}},     {T::Grandpa, {"grandpa", 0.6, G}},
        {T::Grandma, {"grandma", 0.6, G}}, {T::Baby, {"baby", 0.9, G}},
        {T::Doctor, {"doctor", 0.55, G}},  {T::Cat, {"cat", 1.0, G}},
        {T::Dog, {"dog", 1.1, G}},         {T::Bird, {"bird", 1.3, S}},
        {T::Duck, {"duck", 1.1, G}},       {T::Panda, {"panda", 1.0, G}},
        {T::Monkey, {"monkey", 0.9, G}},   {T::Elephant, {"elephant", 1.4, G}},
        {T::Mouse, {"mouse", 1.3, G}},     {T::Tiger, {"tiger", 1.6, G}},
        {T::Fish, {"fish", 1.4, G}},       {T::Rabbit, {"rabbit", 0.75, G}},
        {T::Cow, {"cow", 1.5, G}},         {T::Pig, {"pig", 1.4, G}},
        {T::Sheep, {"sheep", 1.4, G}},     {T::Bear, {"bear", 0.9, G}},
        {T::Pencil, {"pencil", 0.22, G}},  {T::Ruler, {"ruler", 0.25, G}},
        {T::Book, {"book", 0.8, G}},       {T::Bag, {"bag", 0.9, G}},
        {T::Pen, {"pen", 0.2, G}},         {T::Eraser, {"eraser", 1.5, G}},
        {T::Crayon, {"crayon", 0.25, G}},  {T::PencilBox, {"pencil box", 1.8, G}},
        {T::Notebook, {"notebook", 0.75, G}}, {T::Desk, {"desk", 1.4, G}},
        {T::Chair, {"chair", 0.7, G}},     {T::Blackboard, {"blackboard", 1.6, G}},
        {T::Door, {"door", 0.55, G}},      {T::Window, {"window", 1.0, G}},
        {T::Apple, {"apple", 1.0, G}},     {T::Banana, {"banana", 1.3, G}},
        {T::Grapes, {"grapes", 0.8, G}},   {T::Orange, {"orange", 1.0, G}},
        {T::Cake, {"cake", 1.1, G}},       {T::Cupcake, {"cupcake", 0.9, G}},
        {T::Sweet, {"sweet", 1.6, G}},     {T::Balloon, {"balloon", 0.55, S}},
        {T::Ball, {"ball", 1.0, G}},       {T::Car, {"car", 1.8, G}},
        {T::Kite, {"kite", 0.8, S}},       {T::Camera, {"camera", 1.3, G}},
        {T::Counter, {"counter", 1.0, G}}, {T::Sun, {"sun", 1.0, S}},
        {T::Moon, {"moon", 1.0, S}},       {T::Star, {"star", 1.0, S}},
        {T::Cloud, {"cloud", 1.7, S}},     {T::Rainbow, {"rainbow", 2.0, S}},
        {T::Tree, {"tree", 0.8, G}},       {T::Flower, {"flower", 0.5, G}},
        {T::Snowman, {"snowman", 0.7, G}}, {T::House, {"house", 1.0, G}},
        {T::School, {"school", 1.4, G}},   {T::Bed, {"bed", 1.6, G}},
        {T::Heart, {"heart", 1.1, S}},     {T::Basket, {"basket", 1.3, G}},
        {T::Note, {"note", 0.8, S}},
    };
    return table;
}

} // namespace

Place placeOf(Thing thing) {
    return things().at(thing).place;
}

qreal aspectOf(Thing thing) {
    return things().at(thing).aspect;
}

QString nameOf(Thing thing) {
    return QString::fromLatin1(things().at(thing).name);
}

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
    return QString();
}

} // namespace norvel::demo
