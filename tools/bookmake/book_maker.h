// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// norvel-pack make: a content folder from a teacher's pages, and perhaps
// recordings, videos and a corrected sentences file. The run prints its
// progress and what it could not use on standard output; a fault that stops
// it is one line on standard error.

#include <optional>
#include <string>
#include <vector>

namespace norvel::bookmake {

struct MakeOptions {
    std::string folder; // the content folder written, the viewer's "./BK/"
    std::vector<std::string> pages;
    std::optional<std::string> recordings;
    std::optional<std::string> videos;
    std::optional<std::string> texts;
    // "eng" (the default) or "chi_sim+eng" for an English book, whose Chinese
    // instructions and glosses get no hotspots; "chi_sim" for a Chinese book.
    std::string language = "eng";
    int threads = 0; // 0: one per core
};

// The review beside the book: "<folder>-review/", holding "sentences.txt" and
// one "spread-NN.png" per spread.
std::string reviewFolder(const std::string& folder);

// 0 when the folder is written; 1 after a one-line fault on standard error.
int makeBook(const MakeOptions& options);

} // namespace norvel::bookmake
