// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Each entry pairs the sentences of a page with its scene, and the two must be changed together,
// because the number of props has to bear out the words. Nine balloons are 5 red plus 4 blue, and
// Bob's five sweets are the 4 lying loose plus the one Ann holds. The counters for the sums run 1,
// 1, 2 and then 2, 3, 5. Props stand in the vector in the order written, with `+` putting its
// right side after its left. A single prop joined by `+` is wrapped in std::vector<Prop>{...},
// since a bare braced list cannot be an operand. The table is built anew on every call.
std::vector<PageContent> numberPages() {
    return {
        {{"One, two, three.", "Four, five, six."},
         scene(B::Room, {P(T::Counter, kRed).n(1), P(T::Counter, kOrange).n(2),
                         P(T::Counter, kYellow).n(3), P(T::Counter, kGreen).n(4),
                         P(T::Counter, kBlue).n(5), P(T::Counter, kPurple).n(6)})},
        {{"Seven, eight, nine, ten.", "I can count to ten."},
         scene(B::Room, {P(T::Counter, kPink).n(7), P(T::Counter, kRed).n(8),
                         P(T::Counter, kGreen).n(9), P(T::Counter, kBlue).n(10)})},
        {{"How many apples?", "Three apples."}, scene(B::Room, times(3, P(T::Apple, kRed)))},
        {{"How old are you?", "I'm eight years old.", "Happy birthday to you!"},
         scene(B::Room, {P(T::Balloon, kRed), P(T::Girl, kPink), P(T::Cake, kPink).n(8).big(1.3),
                         P(T::Balloon, kBlue)})},
        {{"How old is your brother?", "He is five."},
         scene(B::Room, {P(T::Girl, kYellow), P(T::Boy, kBlue).big(0.75),
                         P(T::Cake, kBrown).n(5).big(1.2)})},
        {{"How many pencils do you have?", "I have six pencils."},
         scene(B::Room, times(6, P(T::Pencil, kBlue)))},
        {{"How many birds can you see?", "I can see four birds."},
         scene(B::Meadow, times(4, P(T::Bird, kBlue)) + std::vector<Prop>{P(T::Tree)})},
        {{"One and one is two.", "Two and three is five."},
         scene(B::Room, {P(T::Counter, kRed).n(1), P(T::Counter, kRed).n(1),
                         P(T::Counter, kGreen).n(2), P(T::Counter, kBlue).n(2),
                         P(T::Counter, kBlue).n(3), P(T::Counter, kOrange).n(5)})},
        {{"Here are nine balloons.", "They are red and blue."},
         scene(B::Meadow, times(5, P(T::Balloon, kRed)) + times(4, P(T::Balloon, kBlue)))},
        {{"Here are ten cakes.", "Yummy!"}, scene(B::Room, times(10, P(T::Cupcake, kPink)))},
        {{"Three boys and two girls.", "They sing together."},
         scene(B::Meadow, times(2, P(T::Note, kBlue)) + times(3, P(T::Boy, kGreen)) +
                              times(2, P(T::Girl, kYellow)))},
        {{"Bob has five sweets.", "He gives one to Ann.", "Now he has four.", "Sharing is fun."},
         scene(B::Room, std::vector<Prop>{P(T::Boy, kRed), P(T::Girl, kPurple).with(T::Sweet)} +
                            times(4, P(T::Sweet, kOrange).big(2.5)))},
    };
}

} // namespace norvel::demo
