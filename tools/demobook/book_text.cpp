#include "tools/demobook/book_text.h"

#include <array>

namespace norvel::demo {

namespace {

const UnitText kUnits[kUnitCount] = {
    {"One", "Hello!", "Hello! Hello! How are you? I'm fine, thank you. Let's say hello!"},
    {"Two", "My School Things",
     "This is my pencil. This is my ruler. Open your book. Let's go to school!"},
    {"Three", "Colours", "Red, yellow, green and blue. Look at the rainbow. I like colours!"},
    {"Four", "Numbers", "One, two, three, four, five. Six, seven, eight, nine, ten. Well done!"},
    {"Five", "My Family", "This is my father. This is my mother. I love my family!"},
    {"Six", "Animals", "Look! A cat, a dog and a bird. Quack, quack! Moo, moo! I love animals!"},
};

const char* const kLessons[kSpreadsPerUnit] = {
    "Let's talk", "Let's learn", "Let's play", "Let's read", "Let's sing", "Story time",
};

// Sentences per spread of a unit; each unit has 36 sentences.
const int kCounts[kSpreadsPerUnit] = {6, 5, 7, 4, 8, 6};

using UnitSentences = std::array<const char*, 36>;

const UnitSentences kSentences[kUnitCount] = {
    {
        "Hello! I'm Tom.",
        "Hi! I'm Lily.",
        "Good morning, Miss Green.",
        "Good morning, children.",
        "What's your name?",
        "My name is Amy.",
        //
        "How are you?",
        "I'm fine, thank you.",
        "And you?",
        "I'm very well.",
        "Nice to meet you.",
        //
        "Good afternoon, Mr Brown.",
        "Good afternoon, Sam.",
        "This is my friend, Ben.",
        "Hello, Ben!",
        "Hi! Nice to meet you too.",
        "Let's be friends.",
        "Welcome to our class.",
        //
        "Goodbye, Lily!",
        "Bye, Tom! See you tomorrow.",
        "Good night, Mum.",
        "Good night, Amy.",
        //
        "Hello, hello, how are you?",
        "I'm fine, I'm fine, and you?",
        "Good morning to you.",
        "Good morning, dear teacher.",
        "Wave your hand and say hello.",
        "Clap your hands and say goodbye.",
        "Stand up, please.",
        "Sit down, please.",
        //
        "Zip the cat says hello.",
        "Zap the dog says hi.",
        "\"What's your name?\" asks Zip.",
        "\"I'm Zap,\" says the dog.",
        "\"Nice to meet you, Zap!\"",
        "Now they are good friends.",
    },
    {
        "This is my pencil.",
        "That is my ruler.",
        "Is this your book?",
        "Yes, it is.",
        "Is that your bag?",
        "No, it isn't.",
        //
        "I have a new pen.",
        "I have an eraser.",
        "My crayon is red.",
        "Open your pencil box.",
        "Show me your ruler.",
        //
        "Put your book in your bag.",
        "Take out your pencil.",
        "Where is my eraser?",
        "It's on the desk.",
        "Where is my bag?",
        "It's under the chair.",
        "Here you are.",
        //
        "Thank you.",
        "You're welcome.",
        "Look at my notebook.",
        "It's very nice.",
        //
        "A pencil, a pen, a ruler too.",
        "My school bag is new.",
        "Touch your book.",
        "Touch your desk.",
        "Point to the blackboard.",
        "Point to the door.",
        "Open the window, please.",
        "Close the door, please.",
        //
        "Kip has a big bag.",
        "What's in the bag?",
        "A book, a pen and a ruler.",
        "\"Oh no! Where is my pencil?\"",
        "\"Look! It's in your hand!\"",
        "Kip laughs. \"Thank you!\"",
    },
    {
        "What colour is it?",
        "It's red.",
        "It's blue.",
        "I like yellow.",
        "Do you like green?",
        "Yes, I do.",
        //
        "Look at the rainbow.",
        "Red, orange, yellow.",
        "Green, blue and purple.",
        "My cat is black.",
        "My dog is white.",
        //
        "Show me red.",
        "Show me green.",
        "Colour the sun yellow.",
        "Colour the sky blue.",
        "Colour the grass green.",
        "What a beautiful picture!",
        "My favourite colour is pink.",
        //
        "The apple is red.",
        "The banana is yellow.",
        "The grapes are purple.",
        "The orange is orange.",
        //
        "Red and yellow and pink and green.",
        "I can sing a rainbow.",
        "Blue is the sea.",
        "Green is the tree.",
        "Brown is the bear.",
        "Black is the night.",
        "White is the snow.",
        "Colours are everywhere.",
        //
        "Mimi has a white kite.",
        "She paints it red.",
        "Then she paints it blue.",
        "Now it is red and blue.",
        "The kite flies high.",
        "\"What a nice kite!\"",
    },
    {
        "One, two, three.",
        "Four, five, six.",
        "Seven, eight, nine, ten.",
        "How many apples?",
        "Three apples.",
        "I can count to ten.",
        //
        "How old are you?",
        "I'm eight years old.",
        "How old is your brother?",
        "He is five.",
        "Happy birthday to you!",
        //
        "How many pencils do you have?",
        "I have six pencils.",
        "How many birds can you see?",
        "I can see four birds.",
        "One and one is two.",
        "Two and three is five.",
        "Let's count together.",
        //
        "Here are nine balloons.",
        "Here are ten cakes.",
        "Seven boys and eight girls.",
        "Give me two, please.",
        //
        "One little, two little, three little ducks.",
        "Four little, five little, six ducks.",
        "Seven, eight, nine little ducks.",
        "Ten little ducks in the pond.",
        "Jump one, jump two.",
        "Clap three, clap four.",
        "Count with me.",
        "Well done!",
        //
        "Bob has five sweets.",
        "He gives one to Ann.",
        "He gives one to Dan.",
        "\"How many now?\" asks Mum.",
        "\"Three sweets!\" says Bob.",
        "Sharing is fun.",
    },
    {
        "This is my family.",
        "This is my father.",
        "This is my mother.",
        "This is my brother.",
        "This is my sister.",
        "I love my family.",
        //
        "Who is he?",
        "He is my grandpa.",
        "Who is she?",
        "She is my grandma.",
        "They are very kind.",
        //
        "Is she your aunt?",
        "Yes, she is.",
        "Is he your uncle?",
        "No, he isn't. He's my father.",
        "My baby brother is very small.",
        "My sister is tall.",
        "This is my cousin.",
        //
        "My father is a doctor.",
        "My mother is a teacher.",
        "My grandpa likes to read.",
        "My grandma likes to cook.",
        //
        "Father and mother, sister and me.",
        "We are a happy family.",
        "Brother and baby, one, two, three.",
        "Come and see my family.",
        "Hug your mum.",
        "Kiss your dad.",
        "Help at home.",
        "I love you, Mum and Dad.",
        //
        "It's Sunday.",
        "The family goes to the park.",
        "Dad and Tom fly a kite.",
        "Mum and Lily have a picnic.",
        "Grandpa takes a photo.",
        "What a happy day!",
    },
    {
        "Look! It's a cat.",
        "It's a dog.",
        "What's this?",
        "It's a duck.",
        "What's that?",
        "It's a bird.",
        //
        "I like pandas.",
        "The panda is black and white.",
        "The monkey is funny.",
        "The elephant is big.",
        "The mouse is small.",
        //
        "Can you act like a monkey?",
        "Act like a rabbit.",
        "Jump, jump, jump.",
        "Act like a bird.",
        "Fly, fly, fly.",
        "Act like an elephant.",
        "Walk, walk, walk.",
        //
        "The tiger can run fast.",
        "The fish can swim.",
        "The bird can sing.",
        "The rabbit has long ears.",
        //
        "Old MacDonald had a farm.",
        "On his farm he had a cow.",
        "Moo, moo here.",
        "Moo, moo there.",
        "The pig says oink.",
        "The sheep says baa.",
        "The duck says quack.",
        "I love animals.",
        //
        "A little bird sits in a tree.",
        "A big bear comes to the tree.",
        "\"Hello, little bird!\"",
        "\"Hello, big bear!\"",
        "They sing a song together.",
        "The end.",
    },
};

} // namespace

const UnitText& unitText(int unit) {
    return kUnits[unit - 1];
}

int firstPageOfUnit(int unit) {
    return 4 + 2 * kSpreadsPerUnit * (unit - 1);
}

SpreadText spreadText(int spread) {
    SpreadText text;
    text.spread = spread;
    if (spread == 1) {
        text.lesson = QStringLiteral("Contents");
        text.sentences << QStringLiteral("Welcome to Mivora English!");
        for (int unit = 1; unit <= kUnitCount; ++unit) {
            text.sentences << QStringLiteral("Unit %1  %2")
                                  .arg(QString::fromUtf8(kUnits[unit - 1].number),
                                       QString::fromUtf8(kUnits[unit - 1].title));
        }
        text.leftCount = 1;
        return text;
    }
    const int index = spread - 2;
    text.unit = 1 + index / kSpreadsPerUnit;
    const int lesson = index % kSpreadsPerUnit;
    text.lesson = QString::fromUtf8(kLessons[lesson]);
    int first = 0;
    for (int i = 0; i < lesson; ++i) {
        first += kCounts[i];
    }
    for (int i = 0; i < kCounts[lesson]; ++i) {
        text.sentences << QString::fromUtf8(kSentences[text.unit - 1][first + i]);
    }
    text.leftCount = (kCounts[lesson] + 1) / 2;
    return text;
}

} // namespace norvel::demo
