#pragma once
// What the demo textbook says: six units of six spreads each after the
// contents spread. Fixed text, so every build prints and speaks the same book.

#include <QString>
#include <QStringList>

namespace norvel::demo {

inline constexpr int kUnitCount = 6;
inline constexpr int kSpreadsPerUnit = 6;
inline constexpr int kSpreadCount = 1 + kUnitCount * kSpreadsPerUnit; // 37

struct UnitText {
    const char* number;    // "One"
    const char* title;     // "Hello!"
    const char* videoLine; // spoken in the unit's animation
};

struct SpreadText {
    int spread = 0; // 1 ... 37
    int unit = 0;   // 0 for the contents, else 1 ... 6
    QString lesson; // printed at the top of the right page
    QStringList sentences;
    int leftCount = 0; // how many of the sentences stand on the left page
};

const UnitText& unitText(int unit); // 1 ... 6
int firstPageOfUnit(int unit);      // 4, 16, 28, ...
SpreadText spreadText(int spread);  // 1 ... 37

} // namespace norvel::demo
