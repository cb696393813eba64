// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Returns the twelve school pages in order, each pairing its printed sentences with the scene that
// illustrates them. Nothing ties the two halves together in code, so they must be edited as one:
// "My crayon is red." relies on the kRed crayon, "It has three pencils." on times(3, ...), and
// "It's on the desk." on the desk being given the eraser. Entries carry no page number, so
// inserting one shifts those after it.
std::vector<PageContent> schoolPages() {
    // Order within a scene matters, since the layout fills its rows in that order, though
    // Blackboard and Window go to the upper band wherever they are listed. The pencil box page
    // spells out std::vector<Prop> because a bare braced list cannot be an operand of +.
    return {
        {{"This is my pencil.", "That is my ruler."},
         scene(B::Room, {P(T::Pencil, kYellow).big(1.4), P(T::Ruler, kYellow).big(1.4)})},
        {{"Is this your book?", "Yes, it is.", "Is that your bag?", "No, it isn't."},
         scene(B::Classroom,
               {P(T::Book, kBlue), P(T::Boy, kGreen), P(T::Girl, kRed), P(T::Bag, kOrange)})},
        {{"I have a new pen.", "I have an eraser.", "My crayon is red."},
         scene(B::Room, {P(T::Pen, kBlue), P(T::Eraser, kPink), P(T::Crayon, kRed)})},
        {{"Open your pencil box.", "It has three pencils."},
         scene(B::Room, std::vector<Prop>{P(T::PencilBox, kBlue).big(1.3)} +
                            times(3, P(T::Pencil, kGreen)))},
        {{"Put your book in your bag.", "Take out your pencil."},
         scene(B::Classroom,
               {P(T::Book, kGreen), P(T::Bag, kRed), P(T::Girl, kPurple).with(T::Pencil)})},
        {{"Where is my eraser?", "It's on the desk."},
         scene(B::Classroom, {P(T::Boy, kOrange), P(T::Desk).with(T::Eraser).big(1.3)})},
        {{"Where is my bag?", "It's under the chair.", "Here you are.", "Thank you."},
         scene(B::Classroom,
               {P(T::Girl, kYellow), P(T::Chair).with(T::Bag).big(1.2), P(T::Boy, kBlue)})},
        {{"Look at my notebook.", "It's green and new.", "It's very nice."},
         scene(B::Room, {P(T::Girl, kPink), P(T::Notebook, kGreen).big(1.3)})},
        {{"Touch your book.", "Touch your desk.", "Point to the blackboard.", "Point to the door."},
         scene(B::Classroom,
               {P(T::Blackboard), P(T::Door), P(T::Boy, kRed), P(T::Desk).with(T::Book)})},
        {{"Open the window, please.", "Close the door, please.", "It's sunny today."},
         scene(B::Classroom, {P(T::Window), P(T::Teacher, kBlue), P(T::Door), P(T::Girl, kGreen)})},
        {{"Kip has a big bag.", "What's in the bag?", "A book, a pen and a ruler."},
         scene(B::Classroom, {P(T::Boy, kPurple), P(T::Bag, kRed).big(1.3), P(T::Book, kBlue),
                              P(T::Pen, kGreen), P(T::Ruler, kYellow)})},
        {{"Oh no, where is my pencil?", "Look, it's in your hand!", "Thank you, Sam!"},
         scene(B::Classroom,
               {P(T::Boy, kPurple).with(T::Pencil), P(T::Desk), P(T::Girl, kOrange)})},
    };
}

} // namespace norvel::demo
