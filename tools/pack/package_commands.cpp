// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/package_commands.h"

#include "content/hotspots.h"
#include "content/hotspots_document.h"
#include "logic/book/book.h"
#include "logic/package/pe_reader.h"
#include "logic/package/pe_writer.h"
#include "platform/module.h"
#include "platform/sound_decode.h"
#include "tools/bookmake/pack_io.h"
#include "tools/bookmake/spread_picture.h"
#include "tools/bookrules/wave_format.h"
#include "tools/pack/spread_shapes.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::pack {
namespace {

// "TYPE:ID=FILE" or "TYPE:ID:LANGUAGE=FILE"; the file name may hold ':' and '='.
std::optional<pe::ResourceInput> parseResourceArgument(const std::string& argument,
                                                       std::string& file, std::string& error) {
    // Both searches take the first match, so "WAVE:5=a=b:c" gives the type WAVE, the id 5 and the
    // file "a=b:c". A first ':' after the '=' belongs to the file name, which means that no id was
    // given.
    const auto equals = argument.find('=');
    const auto colon = argument.find(':');
    if (equals == std::string::npos || colon == std::string::npos || colon > equals || colon == 0 ||
        equals + 1 == argument.size()) {
        error = "bad resource \"" + argument + "\" (want TYPE:ID=FILE)";
        return std::nullopt;
    }
    pe::ResourceInput input;
    input.type = argument.substr(0, colon);
    std::string id = argument.substr(colon + 1, equals - colon - 1);
    std::string language;
    // At this point id is everything between the first ':' and the '=': "7:2052" is cut into
    // language 2052 and id 7. An empty language, as in "7:", gets the default 1033 too.
    if (const auto second = id.find(':'); second != std::string::npos) {
        language = id.substr(second + 1);
        id.resize(second);
    }
    // The range 0 to 0xFFFF is what keeps the casts to 16 bits below from dropping digits.
    const auto number = parseInteger(id, 0, 0xFFFF);
    const auto lang =
        language.empty() ? std::optional<long long>(1033) : parseInteger(language, 0, 0xFFFF);
    if (!number || !lang) {
        error = "bad resource \"" + argument + "\" (id and language are numbers from 0 to 65535)";
        return std::nullopt;
    }
    input.id = static_cast<std::uint16_t>(*number);
    input.language = static_cast<std::uint16_t>(*lang);
    file = argument.substr(equals + 1);
    return input;
}

// Only `type` is folded to upper case, so `name` must be given in upper case. The cast to unsigned
// char is needed because toupper is undefined for negative values.
bool sameType(const std::string& type, const char* name) {
    if (type.size() != std::strlen(name))
        return false;
    for (std::size_t i = 0; i < type.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(type[i])) != name[i])
            return false;
    return true;
}

// What the viewer will do with the resource: play it as a sentence or show it as a spread.
bool materialPlays(const pe::ResourceInput& input, const std::string& file, std::string& error) {
    // Types other than sound and picture pass without a check. The bytes must already be in
    // `input`; `file` serves only the messages.
    if (sameType(input.type, book::kSoundType)) {
        // Plain PCM and float are known to play; any other encoding is
        // asked of the viewer's own decoders.
        const bookmake::WaveVerdict verdict = bookmake::checkWave(input.bytes);
        if (verdict == bookmake::WaveVerdict::UnplayableFormat) {
            if (!soundPlays(input.bytes)) {
                error = file + " " + bookmake::describe(verdict) + ": " +
                        bookmake::waveFormatName(input.bytes) + " (--raw takes it as it is)";
                return false;
            }
        } else if (verdict != bookmake::WaveVerdict::Plays) {
            // The verdicts that land here are neither Plays nor UnplayableFormat, and the decoders
            // are not asked about them.
            error = file + " " + bookmake::describe(verdict) + " (--raw takes it as it is)";
            return false;
        }
    } else if (sameType(input.type, book::kPictureType) &&
               !bookmake::isDecodableJpeg(input.bytes)) {
        error = file + " is not a JPEG that decodes (--raw takes it as it is)";
        return false;
    }
    return true;
}

} // namespace

// Every argument is parsed, read and checked in order before anything is written, so the first
// fault ends the run without a call to writeFileAtomically.
int runBuild(const std::string& out, const std::vector<std::string>& arguments, BuildCheck check) {
    std::vector<pe::ResourceInput> inputs;
    std::string error;
    for (const std::string& argument : arguments) {
        std::string file;
        auto input = parseResourceArgument(argument, file, error);
        if (!input)
            return fail(error);
        auto bytes = readFile(file, error);
        if (!bytes)
            return fail(error);
        // Moved in before the check, because materialPlays reads the bytes from the input.
        input->bytes = std::move(*bytes);
        if (check == BuildCheck::Material && !materialPlays(*input, file, error))
            return fail(error);
        inputs.push_back(std::move(*input));
    }
    std::vector<std::uint8_t> dll;
    // buildResourceDll can throw; catching it here turns the exception into the same one-line
    // failure as the other faults.
    try {
        dll = pe::buildResourceDll(inputs);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!writeFileAtomically(out, dll, error))
        return fail(error);
    return 0;
}

// Reads the resource table from the file's bytes, without loading the package as a module the way
// runExtract does.
int runList(const std::string& package) {
    std::string error;
    auto bytes = readFile(package, error);
    if (!bytes)
        return fail(error);
    auto table = pe::ResourceTable::parse(*bytes);
    if (!table)
        return fail(package + " is not a resource package");
    for (const pe::ResourceEntry& e : table->entries())
        std::printf("%s\t%s\t%u\t%u\n", e.type.text().c_str(), e.id.text().c_str(),
                    unsigned{e.language}, unsigned{e.size});
    return 0;
}

int runExtract(const std::string& package, const std::string& type, const std::string& id) {
    const auto number = parseInteger(id, 0, 0xFFFF);
    if (!number)
        return fail("bad resource id \"" + id + "\"");
    // Asked first, so that a missing or unreachable file is reported with the system's reason. A
    // later failure of loadModule can then be put down to the content.
    struct stat st {};
    if (::stat(package.c_str(), &st) != 0)
        return fail("cannot open " + package + ": " + std::strerror(errno));
    // Bytes on a terminal are noise and may switch its modes.
    if (::isatty(STDOUT_FILENO))
        return fail("standard output is a terminal: redirect it to a file (> FILE)");
    HMODULE module = loadModule(package);
    if (!module)
        return fail(package + " is not a resource package");
    // From here a failure sets `code` instead of returning, so that freeModule runs on every path,
    // and only after the bytes have been written.
    auto bytes = findResource(module, type, static_cast<std::uint16_t>(*number));
    int code = 0;
    // The flush is part of the test: fwrite may only fill the buffer, and a full disk then shows
    // up at fflush.
    if (!bytes)
        code = fail("no resource " + type + " " + id + " in " + package);
    else if (std::fwrite(bytes->data(), 1, bytes->size(), stdout) != bytes->size() ||
             std::fflush(stdout) != 0)
        code = fail("cannot write to standard output");
    freeModule(module);
    return code;
}

namespace {

// No element for spread n nor for any later spread of the book.
bool beyondDocument(const std::string& document, int n) {
    // runHotspots lets numbers up to 1000000 through; this test keeps the index into `shapes`
    // within kMaxSpreads.
    if (n > book::kMaxSpreads)
        return true;
    std::vector<SpreadShape> shapes;
    // The shapes are filled only when the document reads, so any other result must return before
    // the loop indexes them.
    if (readSpreadShapes(document, book::kMaxSpreads, shapes) != DocumentShape::Read)
        return true;
    // Spread m sits at index m - 1. If spread 3 has no element but spread 5 has one, the answer
    // for 3 is false, and runHotspots prints nothing and returns 0.
    for (int m = n; m <= book::kMaxSpreads; ++m)
        if (shapes[static_cast<std::size_t>(m - 1)].found)
            return false;
    return true;
}

} // namespace

int runHotspots(const std::string& document, const std::string& spread) {
    // The upper bound keeps the later casts to int within range.
    const auto n = parseInteger(spread, 1, 1000000);
    if (!n)
        return fail("bad spread number \"" + spread + "\"");
    std::string error;
    const auto bytes = readFile(document, error);
    if (!bytes)
        return fail(error);
    if (bytes->empty())
        return fail(document + " is empty: err xml");
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    // readHotspots takes the path and reads the document itself; the bytes read above serve the
    // empty test and the search for an exceeded limit, which gives a more exact message than "not
    // well-formed".
    if (readHotspots(document, static_cast<int>(*n), rects, texts) == HotspotLoad::DocumentError) {
        const std::string limit = hotspotDocumentLimit(std::string(bytes->begin(), bytes->end()));
        if (!limit.empty())
            return fail(document + ": " + limit + ", more than the reader takes: err xml");
        return fail(document + " is not well-formed XML: err xml");
    }
    // The document is parsed again only when no rectangle came back, to tell a spread without
    // hotspots from a number past the end of the book.
    if (rects.empty() && beyondDocument(document, static_cast<int>(*n)))
        return fail("no spread " + std::to_string(*n));
    for (std::size_t i = 0; i < rects.size() && i < texts.size(); ++i)
        std::printf("%zu\t%d\t%d\t%d\t%d\t%s\n", i, rects[i].left, rects[i].top, rects[i].right,
                    rects[i].bottom, texts[i].c_str());
    return 0;
}

} // namespace norvel::pack
