// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/input_file.h"

#include "posix/unique_fd.h"

#include <cstdio>
#include <cstdlib>

namespace norvel::fuzz {

namespace {

const std::string& inputPath() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_input_XXXXXX";
        // UniqueFd is a temporary here, so the descriptor closes at once and only the name is
        // kept.
        if (!UniqueFd(mkstemp(name))) // made empty; written afresh for every input
            std::abort();
        std::atexit([] { std::remove(inputPath().c_str()); });
        return std::string(name);
    }();
    return path;
}

} // namespace

const std::string& writeInputFile(const std::uint8_t* data, std::size_t size) {
    const std::string& path = inputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    // An empty input leaves an empty file: opening with "wb" has already cut off what a longer
    // input before it wrote.
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

} // namespace norvel::fuzz
