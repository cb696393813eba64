// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Supplies the two pages of the contents spread, a welcome and a list of what the book teaches.
// bookPage treats them as unit 0, starting at kFirstBookPage, so the entries are pages 2 and 3.
std::vector<PageContent> contentsPages() {
    return {
        {{"Welcome to Mivora English!", "Hello, boys and girls!", "Let's learn together."},
         scene(B::Meadow, {P(T::Sun), P(T::School), P(T::Teacher, kGreen),
                           P(T::Boy, kBlue).with(T::Bag), P(T::Girl, kPink).with(T::Book)})},
        {{"We say hello.", "We learn colours.", "We count to ten.", "We meet animals."},
         scene(B::Room, {P(T::Heart, kRed), P(T::Crayon, kPurple).big(2),
                         P(T::Counter, kOrange).n(10).big(1.6), P(T::Cat, kOrange).big(2)})},
    };
}

} // namespace norvel::demo
