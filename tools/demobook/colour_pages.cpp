// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Supplies the sentences and pictures of unit 3, one entry per page, pairing each page's lines
// with a scene. The unit starts at page 28, so the twelve entries are pages 28 to 39 in order, and
// moving one moves its page in the book. Here the colours are part of the lesson: where a line
// names the colour of a thing shown, the prop beside it carries that colour, as with "It's red."
// and the kRed ball. A change to either side has to be made to both, or the picture contradicts
// the printed answer.
std::vector<PageContent> colourPages() {
    // Entries 11 and 12 tell one story, so their order matters: the kite is kWhite beside its two
    // crayons first, then kRed with also(kBlue) once it has been painted.
    return {
        {{"What colour is the ball?", "It's red.", "What colour is the car?", "It's blue."},
         scene(B::Meadow, {P(T::Ball, kRed), P(T::Car, kBlue).big(1.3)})},
        {{"I like yellow.", "Do you like green?", "Yes, I do."},
         scene(B::Meadow,
               {P(T::Girl, kYellow), P(T::Flower, kYellow), P(T::Boy, kGreen), P(T::Tree)})},
        {{"Look at the rainbow.", "Red, orange, yellow.", "Green, blue and purple."},
         scene(B::Meadow, {P(T::Cloud), P(T::Rainbow).big(2.4), P(T::Cloud)})},
        {{"My cat is black.", "My dog is white."},
         scene(B::Room, {P(T::Cat, kBlack).big(1.3), P(T::Dog, kWhite).big(1.3)})},
        {{"Show me red.", "Show me green.", "Show me blue."},
         scene(B::Room, {P(T::Crayon, kRed), P(T::Crayon, kGreen), P(T::Crayon, kBlue)})},
        {{"Colour the sun yellow.", "Colour the sky blue.", "Colour the grass green."},
         scene(B::Meadow,
               {P(T::Sun), P(T::Crayon, kYellow), P(T::Crayon, kBlue), P(T::Crayon, kGreen)})},
        {{"My favourite colour is pink.", "I have a pink kite."},
         scene(B::Meadow, {P(T::Kite, kPink), P(T::Girl, kPink), P(T::Flower, kPink)})},
        {{"The apple is red.", "The banana is yellow.", "The grapes are purple.",
          "The orange is orange."},
         scene(B::Room, {P(T::Apple, kRed), P(T::Banana, kYellow), P(T::Grapes, kPurple),
                         P(T::Orange, kOrange)})},
        {{"Blue is the sea.", "Green is the tree.", "Brown is the bear."},
         scene(B::Seaside, {P(T::Sun), P(T::Tree), P(T::Bear, kBrown)})},
        {{"Black is the night.", "White is the snow.", "Colours are everywhere."},
         scene(B::SnowyNight, {P(T::Moon), P(T::Star), P(T::Snowman, kWhite), P(T::Flower, kRed),
                               P(T::Flower, kBlue)})},
        {{"Mimi has a white kite.", "She paints it red.", "Then she paints it blue."},
         scene(B::Room,
               {P(T::Girl, kGreen), P(T::Kite, kWhite), P(T::Crayon, kRed), P(T::Crayon, kBlue)})},
        {{"Now it is red and blue.", "The kite flies high.", "What a nice kite!"},
         scene(B::Meadow,
               {P(T::Cloud), P(T::Kite, kRed).also(kBlue).big(1.5), P(T::Girl, kGreen)})},
    };
}

} // namespace norvel::demo
