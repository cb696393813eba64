// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_data.h"

namespace norvel::demo {

using T = Thing;
using B = Backdrop;

// Builds twelve pages of greetings, each with three or four sentences and a scene that shows them.
// Figures carry no names, so colour is what lets a reader know them again: Tom is the boy in blue
// and Lily the girl in pink on both the first page and the goodbye page, and the orange cat and
// brown dog keep their colours over the last two. Change such a colour on all of a character's
// pages. A sentence may come back, as "What's your name?" does; main.cpp reads equal texts aloud
// once and reuses the clip, so repeats should match to the letter.
std::vector<PageContent> helloPages() {
    return {
        {{"Hello, I'm Tom.", "Hi, I'm Lily.", "Nice to meet you!"},
         scene(B::Meadow, {P(T::Sun), P(T::Boy, kBlue).waves(), P(T::Tree).big(0.75),
                           P(T::Girl, kPink).waves()})},
        {{"Good morning, Miss Green.", "Good morning, children.", "Sit down, please."},
         scene(B::Classroom, {P(T::Blackboard), P(T::Teacher, kGreen), P(T::Desk),
                              P(T::Boy, kOrange), P(T::Girl, kYellow)})},
        {{"What's your name?", "My name is Amy.", "I'm six."},
         scene(B::Meadow,
               {P(T::Cloud), P(T::Boy, kRed), P(T::Girl, kYellow), P(T::Flower, kPink)})},
        {{"How are you?", "I'm fine, thank you.", "And you?", "I'm very well."},
         scene(B::Meadow, {P(T::Sun), P(T::Cloud), P(T::Boy, kGreen), P(T::Girl, kPurple)})},
        {{"Good afternoon, Mr Brown.", "Good afternoon, Sam.", "Let's play with the ball."},
         scene(B::Meadow, {P(T::Sun), P(T::Man, kBrown), P(T::Boy, kOrange), P(T::Ball, kRed)})},
        {{"This is my friend, Ben.", "Hello, Ben!", "Let's be friends."},
         scene(B::Meadow, {P(T::Heart, kRed), P(T::Boy, kBlue), P(T::Boy, kGreen).waves(),
                           P(T::Girl, kPink)})},
        {{"Welcome to our class.", "This is our teacher.", "Our classroom has a big window."},
         scene(B::Classroom, {P(T::Window), P(T::Teacher, kPurple), P(T::Desk), P(T::Chair)})},
        {{"Goodbye, Lily!", "Bye, Tom!", "See you tomorrow."},
         scene(B::Meadow, {P(T::Sun), P(T::School), P(T::Girl, kPink).with(T::Bag),
                           P(T::Boy, kBlue).with(T::Bag)})},
        {{"Good night, Mum.", "Good night, Amy.", "Sleep well."},
         scene(B::Night,
               {P(T::Moon), P(T::Star), P(T::Star), P(T::Woman, kPurple), P(T::Bed, kBlue)})},
        {{"Wave and say hello.", "Clap and say goodbye.", "Stand up, please."},
         scene(B::Classroom, {P(T::Girl, kYellow).waves(), P(T::Boy, kRed), P(T::Teacher, kGreen),
                              P(T::Girl, kBlue)})},
        {{"Zip the cat says hello.", "Zap the dog says hi.", "What's your name?"},
         scene(B::Meadow,
               {P(T::Sun), P(T::Cat, kOrange), P(T::Flower, kYellow), P(T::Dog, kBrown)})},
        {{"Zip and Zap are friends.", "They play in the park.", "What a happy day!"},
         scene(B::Meadow, {P(T::Cloud), P(T::Sun), P(T::Cat, kOrange), P(T::Ball, kBlue),
                           P(T::Dog, kBrown), P(T::Tree)})},
    };
}

} // namespace norvel::demo
