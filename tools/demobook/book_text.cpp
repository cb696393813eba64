// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/book_text.h"

namespace norvel::demo {

namespace {

// Maps a page number of the book to its unit, its title and its content. bookPage finds the unit,
// asks that unit's function for its whole list and picks one entry by its distance from the unit's
// first page. The titles are stored from index 0, while units count from 1.
const char* const kTitles[kUnitCount] = {"Hello!",  "My school things", "Colours",
                                         "Numbers", "My family",        "Animals"};

std::vector<PageContent> partPages(int unit) {
    switch (unit) {
    case 1:
        return helloPages();
    case 2:
        return schoolPages();
    case 3:
        return colourPages();
    case 4:
        return numberPages();
    case 5:
        return familyPages();
    case 6:
        return animalPages();
    default:
        return contentsPages();
    }
}

} // namespace

// Whole-number division groups the pages: 4 to 15 give unit 1, 16 gives 2 and 75 gives 6.
int unitOfPage(int page) {
    return page < 4 ? 0 : 1 + (page - 4) / kPagesPerUnit;
}

// The unit must be 1 to kUnitCount; the contents spread, unit 0, has no title.
const char* unitTitle(int unit) {
    return kTitles[unit - 1];
}

PageContent bookPage(int page) {
    const int unit = unitOfPage(page);
    // Page 17 is in unit 2, which starts at 16, so it takes entry 1.
    const int first = unit == 0 ? kFirstBookPage : 4 + (unit - 1) * kPagesPerUnit;
    return partPages(unit).at(static_cast<std::size_t>(page - first));
}

} // namespace norvel::demo
