// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A content folder exported as one EPUB 3 book in fixed layout: a page per
// half spread with its hotspots as text over the picture, read aloud through
// a media overlay per page, the unit videos on pages of their own. The same
// folder and options always give the same bytes.

#include "tools/epub/book_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::epub {

struct ExportOptions {
    std::string title;           // empty: the name of the folder that holds the book
    std::string author;          // empty: none
    std::string language = "en"; // a BCP 47 language tag
    bool videos = true;
    int coverPage = 0;    // 0: the first spread's right page
    std::string modified; // CCYY-MM-DDThh:mm:ssZ; empty: the book's newest file time
};

struct ExportedBook {
    std::vector<std::uint8_t> epub;
    int pages = 0;
    int hotspots = 0;
    int clips = 0; // hotspots read aloud
    int videos = 0;
};

// True for a date the package document takes as its modification date.
bool validModifiedDate(const std::string& date);
// True for a language tag of letters, digits and hyphens in the usual shape.
bool validLanguageTag(const std::string& tag);

// Nothing when `findings.errors` says why; `findings.notes` lists what was left out.
std::optional<ExportedBook> exportEpub(const std::string& folder, const ExportOptions& options,
                                       Findings& findings);

} // namespace norvel::epub
