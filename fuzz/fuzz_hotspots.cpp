// The hotspot reader on any bytes: it reads the document from a file, so each
// input is written to one file of the run and read for a few spreads.

#include "content/hotspots.h"
#include "content/text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& documentPath() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_hotspots_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(documentPath().c_str()); });
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = documentPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    for (int spread : {1, 2, 37}) {
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        norvel::readHotspots(path, spread, rects, texts);
        if (rects.size() != texts.size())
            std::abort();
        for (const std::string& text : texts)
            if (!norvel::isValidUtf8(text))
                std::abort();
    }
    return 0;
}
