// SPDX-License-Identifier: GPL-3.0-or-later
// What the studio reads back besides the book: a recovery point (its edits
// and its sound files) and the WAVE sounds it shows. Any bytes: refused or
// read, never a crash.
//
// The first byte chooses: even, the rest is a sound; odd, the rest is a
// recovery point's edits text, a zero byte, then the bytes every sound file
// of it holds.

#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_writer.h"
#include "studio/model/recovery.h"
#include "studio/model/sound_clip.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using norvel::studio::Bytes;

std::optional<norvel::studio::StudioBook> g_book;

void write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes wave() {
    // 16-bit mono PCM, 8 samples.
    Bytes w = {'R', 'I', 'F', 'F', 52, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
               ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xac,
               0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  16,   0,   0,   0};
    w.resize(w.size() + 16, 7);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A two-spread book the recovery points are read against.
    char dir[] = "/tmp/fuzz-studio-XXXXXX";
    if (!::mkdtemp(dir))
        std::abort();
    const std::string content = std::string(dir) + "/BK";
    ::mkdir(content.c_str(), 0755);
    write(content + "/BK.dll", norvel::pe::buildResourceDll({{"JPG", 11000, 1033, {1, 2, 3}},
                                                             {"JPG", 11001, 1033, {4, 5, 6}}}));
    const std::string xml = norvel::writeHotspotDocument(
        {{1, {{{10, 10, 100, 40}, "One."}, {{10, 50, 100, 80}, "Two."}}}});
    write(content + "/UserInfo.dll", Bytes(xml.begin(), xml.end()));
    write(content + "/YP1.dll", norvel::pe::buildResourceDll({{"WAVE", 14000, 1033, wave()},
                                                              {"WAVE", 14001, 1033, wave()}}));
    std::string error;
    g_book = norvel::studio::StudioBook::open(dir, error);
    if (!g_book)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::span rest(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        if (const auto clip = norvel::studio::readWave(rest))
            norvel::studio::cut(*clip, 0.001, 0.5);
        return 0;
    }
    const std::string all(reinterpret_cast<const char*>(rest.data()), rest.size());
    const std::size_t zero = all.find('\0');
    const std::string text = all.substr(0, zero);
    const Bytes sound = zero == std::string::npos
                            ? Bytes()
                            : Bytes(rest.begin() + std::ptrdiff_t(zero + 1), rest.end());
    const auto recovery = norvel::studio::parseRecovery(
        text, *g_book, [&](int) -> std::optional<Bytes> { return sound; });
    if (recovery) {
        norvel::studio::BookEditor editor(*g_book);
        norvel::studio::applyRecovery(editor, *recovery);
        editor.book().changedFiles();
    }
    return 0;
}
