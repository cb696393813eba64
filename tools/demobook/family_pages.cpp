// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Builds twelve pages about family life, each pairing two to four sentences with a scene of props
// on a backdrop. Picture and text are tied only by hand: grandpa holds a book because his sentence
// says he likes to read, so an edit to one calls for a look at the other. Props without a colour,
// such as the house, rely on the fallbacks of the drawing code, while the doctor's coat is painted
// white whatever colour is given. Keep at least one sentence on a page, since the unit videos take
// the front one of the pages they show.
std::vector<PageContent> familyPages() {
    return {
        {{"This is my family.", "I love my family."},
         scene(B::Meadow, {P(T::Heart, kRed), P(T::House).big(1.2), P(T::Man, kBlue),
                           P(T::Woman, kRed), P(T::Boy, kGreen), P(T::Girl, kYellow)})},
        {{"This is my father.", "This is my mother."},
         scene(B::Room, {P(T::Man, kBlue).big(1.2), P(T::Woman, kRed).big(1.2)})},
        {{"This is my brother.", "This is my sister."},
         scene(B::Room, {P(T::Boy, kGreen), P(T::Girl, kYellow)})},
        {{"Who is he?", "He is my grandpa.", "He is very kind."},
         scene(B::Room, {P(T::Grandpa, kBrown), P(T::Flower, kRed), P(T::Chair)})},
        {{"Who is she?", "She is my grandma.", "She likes to cook."},
         scene(B::Room, {P(T::Grandma, kPurple).big(1.2), P(T::Cake, kYellow).n(0)})},
        {{"Is she your aunt?", "Yes, she is.", "Is he your uncle?", "No, he's my father."},
         scene(B::Meadow, {P(T::Woman, kOrange), P(T::Man, kBlue), P(T::Girl, kPink)})},
        {{"My baby brother is very small.", "My sister is tall."},
         scene(B::Room, {P(T::Baby, kBlue), P(T::Girl, kGreen).big(1.3)})},
        {{"My father is a doctor.", "My mother is a teacher."},
         scene(B::Room, {P(T::Doctor, kWhite), P(T::Teacher, kRed), P(T::Blackboard)})},
        {{"My grandpa likes to read.", "My grandma likes to sing."},
         scene(B::Room, {P(T::Grandpa, kGreen).with(T::Book), P(T::Grandma, kPink).waves(),
                         P(T::Note, kPurple)})},
        {{"Hug your mum.", "Kiss your dad.", "Help at home."},
         scene(B::Room, {P(T::Woman, kRed), P(T::Girl, kYellow), P(T::Man, kBlue), P(T::House)})},
        {{"It's Sunday.", "The family goes to the park.", "Dad and Tom fly a kite."},
         scene(B::Meadow,
               {P(T::Sun), P(T::Kite, kYellow), P(T::Man, kBlue), P(T::Boy, kGreen), P(T::Tree)})},
        {{"Mum and Lily have a picnic.", "Grandpa takes a photo.", "What a happy day!"},
         scene(B::Meadow, {P(T::Woman, kRed), P(T::Girl, kPink), P(T::Basket, kBrown),
                           P(T::Grandpa, kGreen).with(T::Camera)})},
    };
}

} // namespace norvel::demo
