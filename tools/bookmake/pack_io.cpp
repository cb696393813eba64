// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/pack_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace norvel::pack {

int fail(const std::string& message) {
    std::fprintf(stderr, "norvel-pack: %s\n", message.c_str());
    return 1;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string& error) {
    // A FIFO or device would block the read or never end.
    struct stat st {};
    // A failed stat falls through on purpose: the open below then fails too and reports the
    // reason.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // An empty file gives an empty vector, which differs from the nullopt of a failure.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    // The temporary file lies in the same folder as the target, so the rename stays within one
    // file system and replaces an older file in one step.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only here; the check has to follow
        // it.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before the remove, which could overwrite errno.
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<long long> parseInteger(std::string_view text, long long min, long long max) {
    // Twelve characters, sign included, keep the value below 10^12, so the sum in the loop can't
    // overflow a long long.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // Refuses a lone "-". One leading minus is accepted, but a plus sign or a space fails in the
    // loop.
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    // Checked after the sign is applied, with both bounds allowed: "-42" passes for min -42 and
    // fails for min 0.
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace norvel::pack
