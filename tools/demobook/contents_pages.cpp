#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

std::vector<PageSpec> contentsPages() {
    return {
        {{"Welcome to Mivora English!", "Hello, boys and girls!", "Let's learn English together."},
         scene(B::Meadow, {P(T::Sun), P(T::School), P(T::Teacher, kGreen),
                           P(T::Boy, kBlue).with(T::Bag), P(T::Girl, kPink).with(T::Book)})},
        {{"In Unit 1 we say hello.", "In Unit 2 we see school things.",
          "In Unit 3 we learn colours.", "In Unit 4 we count to ten.",
          "In Unit 5 we meet a family.", "In Unit 6 we see animals."},
         scene(B::Room, {P(T::Heart, kRed), P(T::Pencil, kYellow), P(T::Crayon, kPurple),
                         P(T::Counter, kOrange).n(10), P(T::House), P(T::Cat, kOrange)})},
    };
}

} // namespace norvel::demo
