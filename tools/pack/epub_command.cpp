// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/epub_command.h"

#include "content/hotspots.h"
#include "logic/book/book.h"
#include "platform/module.h"
#include "posix/unique_fd.h"
#include "tools/bookmake/pack_io.h"
#include "tools/epub/epub_export.h"
#include "tools/pack/spread_shapes.h"
#include "tools/pack/usage.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::pack {
namespace {

// Carries out the export command: it parses the arguments, turns down an existing output unless
// forced, checks the hotspot document, has the book built in memory and writes it out. Problems
// found in the document stop the run before the export starts, and OUT is touched only in the last
// step. Messages about failures go to standard error, the closing summary to standard output.
constexpr const char* kCommand = "export-epub";

struct Arguments {
    std::string book;
    std::string out;
    epub::ExportOptions options;
    bool force = false;
};

// Nothing is returned on failure. A filled `error` names the bad argument; an empty one means that
// the usage text alone is enough.
std::optional<Arguments> parse(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so "--title
        // --force" sets the title to "--force". An option at the very end has no value and fails.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--title") {
            if (!value(parsed.options.title))
                return std::nullopt;
        } else if (a == "--author") {
            if (!value(parsed.options.author))
                return std::nullopt;
        } else if (a == "--lang") {
            if (!value(parsed.options.language))
                return std::nullopt;
            if (!epub::validLanguageTag(parsed.options.language)) {
                error = "--lang " + parsed.options.language +
                        " is not a language tag (en, en-GB, zh-Hans)";
                return std::nullopt;
            }
        } else if (a == "--cover") {
            std::string page;
            if (!value(page))
                return std::nullopt;
            const auto n = parseInteger(page, 1, 65535);
            if (!n) {
                error = "--cover takes a page number, not " + page;
                return std::nullopt;
            }
            parsed.options.coverPage = static_cast<int>(*n);
        } else if (a == "--modified") {
            if (!value(parsed.options.modified))
                return std::nullopt;
            if (!epub::validModifiedDate(parsed.options.modified)) {
                error = "--modified takes a date as CCYY-MM-DDThh:mm:ssZ, not " +
                        parsed.options.modified;
                return std::nullopt;
            }
        } else if (a == "--no-videos") {
            parsed.options.videos = false;
        } else if (a == "--force") {
            parsed.force = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and counts as a path.
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        error.clear();
        return std::nullopt;
    }
    parsed.book = positional[0];
    parsed.out = positional[1];
    return parsed;
}

// What the check finds wrong with the hotspot document beyond the hotspots
// themselves: a spread the document lacks, or one that counts hotspots it
// does not have. A document that does not read is the export's to say.
std::vector<std::string> documentProblems(const std::string& folder) {
    std::vector<std::string> problems;
    const std::string document = folder + "/UserInfo.dll";
    std::vector<SpreadShape> shapes;
    // The book is as long as its page package, as the viewer and check read it.
    HMODULE pages = loadModule(folder + "/BK.dll");
    // Without a page package the lambda finds no picture for any id.
    const int last = book::lastSpreadOf(
        [pages](std::uint16_t id) { return pages && hasResource(pages, book::kPictureType, id); });
    if (pages)
        freeModule(pages);
    // Still empty here, so the caller goes on to the export, which reports the unreadable
    // document.
    if (readSpreadShapes(document, book::kMaxSpreads, shapes) != DocumentShape::Read)
        return problems;
    // Hotspots past the last picture would never be shown, as check says.
    for (int n = last + 1; n <= book::kMaxSpreads; ++n) {
        const SpreadShape& shape = shapes.at(static_cast<std::size_t>(n - 1));
        if (shape.found && shape.m > 0) {
            problems.push_back("UserInfo.dll: spread " + std::to_string(n) +
                               " has hotspots but no picture in BK.dll (the book ends at spread " +
                               std::to_string(last) + ")");
            // One line is enough to stop the export, so only the first such spread is named.
            break;
        }
    }
    for (int n = 1; n <= last; ++n) {
        const SpreadShape& shape = shapes.at(static_cast<std::size_t>(n - 1));
        const std::string name = book::spreadElementName(n);
        const std::string spread = "spread " + std::to_string(n) + ": ";
        if (!shape.found) {
            problems.push_back(spread + "no element " + name + " in UserInfo.dll");
            continue;
        }
        if (!shape.hasCount) {
            problems.push_back(spread + name + " has no count element with \"m\"");
            continue;
        }
        std::vector<HotspotRect> rects;
        std::vector<std::string> texts;
        // Returns what was gathered so far. If that is nothing, the export still runs and meets
        // the document itself.
        if (readHotspots(document, n, rects, texts) != HotspotLoad::Read)
            return problems;
        if (shape.m < 0 || static_cast<int>(rects.size()) < shape.m)
            problems.push_back(spread + name + " counts " + std::to_string(shape.m) +
                               " hotspots but has " + std::to_string(rects.size()));
    }
    return problems;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The book is written beside OUT under a temporary name, flushed to the disk
// and only then renamed over OUT, so a failed or cut-short run leaves OUT as
// it was and no piece of the new one.
bool writeBook(const std::string& out, const std::vector<std::uint8_t>& bytes, bool force,
               std::string& error) {
    // mkostemp replaces the X's in place, so from here on this string holds the real name that is
    // renamed or removed later. Being in the same directory as OUT keeps the rename within one
    // file system.
    std::string temporary = out + ".XXXXXX";
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        error = "cannot write " + out + ": " + std::strerror(errno);
        return false;
    }
    // The error code comes in as an argument because closing and unlinking may change errno before
    // the message is built. It always returns false, so callers can return its result directly.
    auto abandon = [&](int code) {
        fd.reset();
        ::unlink(temporary.c_str());
        error = "cannot write " + out + ": " + std::strerror(code);
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the bytes; `written` moves on by what was taken and the
        // loop offers the rest.
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it is reported as a full disk rather than with a stale
        // code.
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(n);
    }
    // mkostemp creates the file readable by its owner only, hence the wider mode. The sync comes
    // before the rename, so that OUT's name is not given to data still waiting to be written.
    if (::fchmod(fd.get(), 0644) != 0 || ::fsync(fd.get()) != 0)
        return abandon(errno);
    // Closing can still report a write error, so it is checked before the rename. errno is saved
    // first because unlink may overwrite it.
    if (!fd.close()) {
        const int code = errno;
        ::unlink(temporary.c_str());
        error = "cannot write " + out + ": " + std::strerror(code);
        return false;
    }
    // Without --force an OUT that appeared meanwhile is kept as well.
    int renamed =
        force ? ::rename(temporary.c_str(), out.c_str())
              : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, out.c_str(), RENAME_NOREPLACE);
    // A file system without the no-replace rename: a hard link refuses an
    // existing name just as well.
    if (renamed != 0 && !force && errno == EINVAL) {
        // For a moment the file has both names; removing the temporary one leaves OUT. If OUT
        // exists, link fails with EEXIST and ends in the same message as the rename.
        renamed = ::link(temporary.c_str(), out.c_str());
        if (renamed == 0)
            ::unlink(temporary.c_str());
    }
    if (renamed != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        error = code == EEXIST ? out + " exists: give --force to replace it"
                               : "cannot write " + out + ": " + std::strerror(code);
        return false;
    }
    return true;
}

} // namespace

// Nothing is written to OUT before writeBook, so each earlier return leaves it alone.
int runExportEpub(const std::vector<std::string>& arguments) {
    std::string error;
    const auto args = parse(arguments, error);
    if (!args) {
        if (!error.empty())
            std::fprintf(stderr, "norvel-pack: %s\n", error.c_str());
        return usageError(kCommand);
    }
    // An early answer that saves building the book in vain. The binding test is the no-replace
    // rename in writeBook, as OUT may appear in between.
    if (exists(args->out) && !args->force)
        return fail(args->out + " exists: give --force to replace it");
    // A file size limit makes a write fail like a full disk: the run reports
    // it and cleans up instead of being killed half-way.
    std::signal(SIGXFSZ, SIG_IGN);

    epub::Findings findings;
    std::optional<epub::ExportedBook> book;
    // Any problem here leaves `book` empty, so the failure branch below prints it just as it
    // prints errors from the export.
    findings.errors = documentProblems(args->book);
    if (findings.errors.empty())
        book = epub::exportEpub(args->book, args->options, findings);
    // Notes are printed whether or not a book came out; errors only when none did.
    for (const std::string& note : findings.notes)
        std::fprintf(stderr, "norvel-pack: %s\n", note.c_str());
    if (!book) {
        for (const std::string& e : findings.errors)
            std::fprintf(stderr, "norvel-pack: %s\n", e.c_str());
        return fail(args->out + " not written");
    }
    if (!writeBook(args->out, book->epub, args->force, error))
        return fail(error);
    std::printf("%s: %d pages, %d hotspots (%d read aloud), %d videos\n", args->out.c_str(),
                book->pages, book->hotspots, book->clips, book->videos);
    return 0;
}

} // namespace norvel::pack
