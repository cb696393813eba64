// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Supplies the sentences and pictures of unit 6, one entry per page, each pairing its printed
// lines with the scene that illustrates them. bookPage finds a page by its position in this list:
// the unit starts at page 64, so the first entry is page 64 and the twelfth is page 75,
// kLastBookPage. Inserting or removing an entry therefore shifts the pages after it, and too short
// a list makes at() throw in bookPage. Words and pictures have to be edited together: "The
// elephant is big." and "The mouse is small." go with big(1.6) and big(0.5).
std::vector<PageContent> animalPages() {
    // The list is built afresh on each call and handed over by value, so nothing a caller does to
    // it reaches a later call.
    return {
        {{"Look, it's a cat.", "It's a dog.", "What's this?", "It's a duck."},
         scene(B::Meadow, {P(T::Cat, kOrange), P(T::Dog, kBrown), P(T::Duck, kYellow)})},
        {{"What's that?", "It's a bird.", "It can fly."},
         scene(B::Meadow, {P(T::Cloud), P(T::Bird, kBlue).big(3), P(T::Sun), P(T::Tree)})},
        {{"I like pandas.", "The panda is black and white."},
         scene(B::Meadow, {P(T::Panda).big(1.4), P(T::Tree)})},
        {{"The monkey is funny.", "The elephant is big.", "The mouse is small."},
         scene(B::Meadow, {P(T::Monkey, kBrown), P(T::Elephant, kGrey).big(1.6),
                           P(T::Mouse, kGrey).big(0.5)})},
        {{"Can you act like a monkey?", "Jump, jump, jump."},
         scene(B::Meadow, {P(T::Monkey, kBrown), P(T::Boy, kOrange), P(T::Tree)})},
        {{"Act like a rabbit.", "Act like a bird.", "Fly, fly, fly."},
         scene(B::Meadow, {P(T::Bird, kRed), P(T::Rabbit, kWhite), P(T::Girl, kBlue)})},
        {{"The tiger can run fast.", "The fish can swim."},
         scene(B::Seaside, {P(T::Tiger, kOrange).big(1.3), P(T::Fish, kOrange)})},
        {{"The bird can sing.", "The rabbit has long ears."},
         scene(B::Meadow, {P(T::Note, kBlue), P(T::Bird, kYellow).big(2), P(T::Tree),
                           P(T::Rabbit, kGrey).big(1.2)})},
        {{"Old MacDonald had a farm.", "He had a cow.", "Moo, moo!"},
         scene(B::Farm, {P(T::Sun), P(T::Grandpa, kBlue), P(T::House, kRed), P(T::Cow).big(1.3)})},
        {{"The pig says oink.", "The sheep says baa.", "The duck says quack."},
         scene(B::Farm, {P(T::Pig, kPink), P(T::Sheep, kWhite), P(T::Duck, kYellow)})},
        {{"A little bird sits in a tree.", "A big bear comes to the tree."},
         scene(B::Meadow, {P(T::Tree).with(T::Bird).big(1.3), P(T::Bear, kBrown).big(1.3)})},
        {{"Hello, little bird!", "Hello, big bear!", "They sing together.", "The end."},
         scene(B::Meadow, {P(T::Sun), P(T::Bird, kYellow).big(2.5), P(T::Note, kPurple),
                           P(T::Bear, kBrown), P(T::Tree)})},
    };
}

} // namespace norvel::demo
