/*
 * Converts page numbers to and from box text; neither direction checks the book's range.
 */
#include "viewer/page_box.h"

#include "content/decimal.h"

namespace norvel::pagebox {

std::optional<int> readPageNumber(std::string_view text) {
    return scanDecimal(text);
}

std::string pageText(int page) {
    return std::to_string(page);
}

} // namespace norvel::pagebox
