// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the demo textbook says and shows: the contents spread, then six units
// of twelve pages. Fixed text, so every build prints and speaks the same book.

#include "tools/demobook/scene.h"

#include <QStringList>
#include <vector>

namespace norvel::demo {

inline constexpr int kUnitCount = 6;
inline constexpr int kPagesPerUnit = 12;
inline constexpr int kFirstBookPage = 2;                             // page 1 has no spread
inline constexpr int kLastBookPage = 3 + kUnitCount * kPagesPerUnit; // 75

struct PageContent {
    QStringList sentences; // each ends with . ! or ?
    Scene scene;
};

int unitOfPage(int page); // 0 for the contents spread
const char* unitTitle(int unit);
PageContent bookPage(int page); // kFirstBookPage ... kLastBookPage

// The pages of each part, in order.
std::vector<PageContent> contentsPages();
std::vector<PageContent> helloPages();
std::vector<PageContent> schoolPages();
std::vector<PageContent> colourPages();
std::vector<PageContent> numberPages();
std::vector<PageContent> familyPages();
std::vector<PageContent> animalPages();

} // namespace norvel::demo
