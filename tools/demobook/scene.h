// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page's picture shows: a backdrop and the things standing in it. The
// pages' text names the things; the painter gives each its own place.

#include <QColor>
#include <QString>
#include <vector>

namespace norvel::demo {

enum class Thing {
    // people
    Boy,
    Girl,
    Teacher,
    Man,
    Woman,
    Grandpa,
    Grandma,
    Baby,
    Doctor,
    // animals
    Cat,
    Dog,
    Bird,
    Duck,
    Panda,
    Monkey,
    Elephant,
    Mouse,
    Tiger,
    Fish,
    Rabbit,
    Cow,
    Pig,
    Sheep,
    Bear,
    // school things
    Pencil,
    Ruler,
    Book,
    Bag,
    Pen,
    Eraser,
    Crayon,
    PencilBox,
    Notebook,
    Desk,
    Chair,
    Blackboard,
    Door,
    Window,
    // food and toys
    Apple,
    Banana,
    Grapes,
    Orange,
    Cake,
    Cupcake,
    Sweet,
    Balloon,
    Ball,
    Car,
    Kite,
    Camera,
    Counter,
    // nature and places
    Sun,
    Moon,
    Star,
    Cloud,
    Rainbow,
    Tree,
    Flower,
    Snowman,
    House,
    School,
    Bed,
    Heart,
    Basket,
    Note,
};

enum class Backdrop { Meadow, Classroom, Room, Night, Seaside, SnowyNight, Farm };

// Where a thing stands in the picture.
enum class Place { Ground, Sky };

struct Prop {
    Thing thing = Thing::Ball;
    QColor colour;             // the colour the text gives it, or its usual one
    QColor second;             // a second colour ("red and blue"), else invalid
    int count = 0;             // candles on a cake, dots on a counter
    Thing holds = Thing::Ball; // what it holds or carries when `holding`
    bool holding = false;
    bool waving = false; // people: one hand up
    qreal size = 1;      // relative to its neighbours: an elephant is big
};

struct Scene {
    Backdrop backdrop = Backdrop::Meadow;
    std::vector<Prop> props;
};

Place placeOf(Thing thing);
// Its height beside other things (a grown-up 1.1, a child 0.8, an apple 0.3).
qreal naturalSize(Thing thing);
// Width over height of the thing's drawing.
qreal aspectOf(Thing thing);
// Lower-case English name ("pencil box"), as truth files list it.
QString nameOf(Thing thing);
QString nameOf(Backdrop backdrop);

} // namespace norvel::demo
