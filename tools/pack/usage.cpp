// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/usage.h"

#include <array>
#include <cstdio>

namespace norvel::pack {
namespace {

// Keeps one table with a row per command and answers both help and usage errors from it. usageOf
// builds the text as a string, printHelp sends that to standard output with code 0, and usageError
// writes just the synopsis to standard error with code 2. Both lookups go through find, whose null
// result marks an unknown command. The table is constant, so the functions share no changing state
// and can be called in any order.
struct Usage {
    // Compared exactly, case included, with the word the user typed.
    const char* command;
    // Holds no line break and no "usage: " prefix; the callers add both.
    const char* synopsis;
    // Must end with its own newline, because usageOf appends nothing after it.
    const char* description;
};

// The row count is part of the type. An extra row without a higher count does not compile, while a
// count above the rows leaves null pointers that find and usageOf would read as strings. The order
// of the rows is the order of the general listing.
constexpr std::array<Usage, 10> kUsages = {{
    {"build", "norvel-pack build [--raw] OUT.dll TYPE:ID[:LANGUAGE]=FILE...",
     "Writes a resource package holding each FILE as resource TYPE ID (language 1033 unless\n"
     "given). A WAVE resource must be a RIFF/WAVE sound the viewer plays (PCM, float,\n"
     "A-law, mu-law, ADPCM, GSM 6.10, MPEG Layer-3 ...: whatever its decoders read) and a\n"
     "JPG resource a JPEG that decodes; --raw takes any bytes.\n"},
    {"list", "norvel-pack list PACKAGE",
     "Prints each resource of PACKAGE: type, id, language and size, tab-separated.\n"},
    {"extract", "norvel-pack extract PACKAGE TYPE ID",
     "Writes the bytes of resource TYPE ID, as the viewer finds them, to standard output\n"
     "(redirect it to a file: binary data is not written to a terminal).\n"},
    {"hotspots", "norvel-pack hotspots DOCUMENT SPREAD",
     "Prints the hotspots of SPREAD (from 1) as the viewer reads them from the hotspot\n"
     "document: index, left, top, right, bottom and text, tab-separated.\n"},
    {"check", "norvel-pack check FOLDER",
     "Reads the content folder FOLDER (the viewer's BK folder) the way the viewer reads it\n"
     "and prints every problem a pupil would meet, then a summary; exits 1 on a problem.\n"},
    {"make",
     "norvel-pack make OUT/BK --pages PAGES... [--recordings DIR] [--videos DIR] "
     "[--texts FILE] [--lang eng|chi_sim+eng|chi_sim]",
     "Makes the content folder OUT/BK from page pictures (JPEG, PNG, TIFF) or PDF files,\n"
     "given in order from page 2, up to 400 pages: pages 2n and 2n+1 become spread n, and\n"
     "the book ends with the last spread they fill. The sentences on each spread are found\n"
     "by OCR and become its hotspots: --lang eng (the default) or chi_sim+eng reads an\n"
     "English book, whose Chinese lines and glosses get none; chi_sim a Chinese book. Each sounds\n"
     "from the teacher's recording of its page (DIR/page-NNN.* or DIR/spread-NN.*, WAV, MP3,\n"
     "FLAC or OGG) or, without one, from the speech synthesiser. --videos takes DIR/unit1.mp4 ... "
     "unit6.mp4.\n"
     "Beside the book, OUT/BK-review/ holds a picture of each spread with its hotspots\n"
     "numbered and sentences.txt; a corrected copy of that file given with --texts sets the\n"
     "texts and rectangles of the spreads it lists. The book replaces the one in OUT/BK:\n"
     "packages and review pictures it does not have go (without --videos, the videos).\n"
     "The run ends with the check's summary.\n"},
    {"store-video", "norvel-pack store-video IN.mp4 OUT.dll",
     "Writes the unit video package OUT.dll, in the stored state, from the MP4 file IN.mp4.\n"},
    {"restore-video", "norvel-pack restore-video IN.dll OUT.mp4",
     "Writes the playable MP4 file OUT.mp4 from the stored unit video package IN.dll.\n"},
    {"export-epub",
     "norvel-pack export-epub BOOK OUT.epub [--title T] [--author A] [--lang L] [--no-videos] "
     "[--cover PAGE] [--modified DATE] [--force]",
     "Writes the content folder BOOK as an EPUB 3 book in fixed layout for tablets, phones and\n"
     "reading apps: a page per half spread with the page's sentences as text over its picture,\n"
     "read aloud with their sounds (a media overlay per page, AAC sound), a table of contents of\n"
     "the units and, unless --no-videos, each unit's video on a page of its own after the unit.\n"
     "The title is the name of the folder holding BOOK unless --title, the language en unless\n"
     "--lang, the cover page 3 unless --cover, the date the book's newest file time unless\n"
     "--modified (CCYY-MM-DDThh:mm:ssZ): the same book always gives the same bytes. A silent\n"
     "hotspot is exported without its sound and a missing video left out, each said; a book\n"
     "that does not check is not exported. An existing OUT is replaced only with --force, and\n"
     "never left half-written.\n"},
    {"help", "norvel-pack COMMAND --help", "Prints the usage of COMMAND.\n"},
}};

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed. An empty command matches no row.
const Usage* find(const std::string& command) {
    for (const Usage& u : kUsages)
        if (command == u.command)
            return &u;
    return nullptr;
}

} // namespace

// The empty result for an unknown command is also a test: dispatch shows help only when this text
// is not empty. "frob --help" therefore falls through to usageError("frob"), which finds no row,
// prints the general line and returns 2.
std::string usageOf(const std::string& command) {
    if (command.empty()) {
        std::string text = "norvel-pack: the content tool of the point-and-read textbook.\n\n";
        for (const Usage& u : kUsages)
            text += std::string("  ") + u.synopsis + "\n";
        return text;
    }
    const Usage* u = find(command);
    if (!u)
        return {};
    return std::string("usage: ") + u->synopsis + "\n\n" + u->description;
}

int printHelp(const std::string& command) {
    // fputs adds no newline, so the text has to bring its own.
    std::fputs(usageOf(command).c_str(), stdout);
    return 0;
}

// main passes an empty command when there are no arguments, which leads to the general line below.
int usageError(const std::string& command) {
    if (const Usage* u = find(command)) {
        std::fprintf(stderr, "norvel-pack: usage: %s\n", u->synopsis);
        return 2;
    }
    // This list is written by hand, not built from kUsages: a new command needs its row in the
    // table and its name here.
    std::fputs("norvel-pack: usage: norvel-pack COMMAND ... (build, list, extract, hotspots, "
               "check, make, store-video, restore-video, export-epub; COMMAND --help)\n",
               stderr);
    return 2;
}

} // namespace norvel::pack
