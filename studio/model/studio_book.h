// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book as the studio edits it: every spread's picture, its hotspots in
// sound order and each hotspot's sentence sound, read from the content folder
// once. The files themselves are only read here; saving is book_save.

#include "logic/book/hotspot_rect.h"
#include "logic/package/pe_writer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvel::studio {

using Bytes = std::vector<std::uint8_t>;
// Shared and never changed once made: an edit that keeps a hotspot's sound
// keeps the same pointer, which is how a save tells a package is unchanged.
using SharedBytes = std::shared_ptr<const Bytes>;

struct Hotspot {
    HotspotRect rect;
    std::string text;  // UTF-8, one line
    SharedBytes sound; // its sentence sound (a WAVE file), or none
    // Why the book maker doubted it ("odd length", "high alignment cost",
    // "low OCR confidence", or a later maker's words), from the review
    // folder's flags file; cleared by an edit of its text, box or sound.
    std::vector<std::string> makeFlags{};

    friend bool operator==(const Hotspot&, const Hotspot&) = default;
};

enum class FileState {
    Read,    // read and understood
    Missing, // not there
    Damaged, // there but unreadable: shown as missing and never rewritten unasked
};

struct Spread {
    int number = 0;      // from 1: pages 2n and 2n + 1
    SharedBytes picture; // the page picture's file bytes (a JPEG), or none
    std::vector<Hotspot> hotspots;
    FileState audio = FileState::Missing; // its audio package
};

// What a spread's audio package holds besides the sentence sounds, so that a
// rewritten package keeps it.
struct AudioPackageRest {
    std::vector<pe::ResourceInput> others;     // named or numbered, as read
    std::vector<std::uint16_t> soundLanguages; // of WAVE 14000 + i, by i
    // The language each sound in the package has: a sound moved to another
    // place keeps it; a new one takes its place's.
    std::vector<std::pair<SharedBytes, std::uint16_t>> languageOf;
    // A sentence sound no hotspot plays: another language of hotspot i's
    // sound (`heard` is the sound read for it; kept while hotspot i still
    // has that sound), or a sound beyond the hotspots (`heard` none; kept
    // while no hotspot takes its place, whose sound it would become).
    struct Spare {
        std::size_t index = 0;
        SharedBytes heard;
        pe::ResourceInput resource;
    };
    std::vector<Spare> spares;
};

class StudioBook {
public:
    // `dir` is a folder holding BK/, or BK/ itself. Nothing when it is no book
    // (no BK/, or a page package that cannot be read); `error` says why.
    static std::optional<StudioBook> open(const std::string& dir, std::string& error);

    const std::string& bookDir() const { return m_bookDir; }       // holds BK/
    const std::string& contentDir() const { return m_contentDir; } // BK/ itself
    const std::string& name() const { return m_name; }             // the book folder's name

    int spreadCount() const { return static_cast<int>(m_spreads.size()); }
    // n from 1 to spreadCount().
    const Spread& spread(int n) const { return m_spreads.at(static_cast<std::size_t>(n - 1)); }
    const Spread& savedSpread(int n) const { return m_saved.at(static_cast<std::size_t>(n - 1)); }
    FileState documentState() const { return m_documentState; }

    // Replaces a spread's hotspots; the editor checks them first.
    void setHotspots(int spread, std::vector<Hotspot> hotspots);

    // The content files a save must write, by their names in BK/, with their
    // new bytes; empty when the book is as saved.
    struct FileWrite {
        std::string name;
        Bytes bytes;
    };
    std::vector<FileWrite> changedFiles() const;
    bool isChanged() const { return !changedFiles().empty() || changedFlagsFile(); }
    // After a save: what is shown is what is on disk (the flags file too,
    // unless `flagsWritten` is false).
    void markSaved(bool flagsWritten = true);

    // The book maker's doubts about hotspots: "<BK>-review/flags.txt" beside
    // the content folder. A flag is the hotspot's while the hotspot at its
    // spread and number still has the text the file gives.
    std::string flagsPath() const { return m_contentDir + "-review/flags.txt"; }
    // Why the flags file was not read ("" when it was, or is not there): its
    // flags are then not shown and the file is never rewritten.
    const std::string& flagsFault() const { return m_flagsFault; }
    // The flags file's new text when an edit cleared or moved a flag since
    // it was read or saved; nothing when it stays as it is.
    std::optional<std::string> changedFlagsFile() const;

private:
    bool hotspotsChanged() const;
    bool soundsChanged(int spread) const;

    std::string m_bookDir;
    std::string m_contentDir;
    std::string m_name;
    std::vector<Spread> m_spreads;
    std::vector<Spread> m_saved;
    std::vector<AudioPackageRest> m_audioRest;
    FileState m_documentState = FileState::Missing;
    int m_documentSpreads = 0; // the last spread the document has an element for
    bool m_flagsRead = false;  // the flags file was there and read
    std::string m_flagsFault;
    std::string m_savedFlags; // the flags file as the saved hotspots would write it
};

// Why a hotspot needs a look ("no text", "no sound", "very small", "very
// long text"), or "" when nothing stands out.
std::string flagOf(const Hotspot& hotspot);

// The audio package of a spread, as a file name in BK/: "YP<n>.dll".
std::string audioPackageName(int spread);

} // namespace norvel::studio
