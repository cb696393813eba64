// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What several benchmarks share: the library limit's JPEG decode and a
// reporter that keeps each run's time for the ratios printed after it.

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace norvel::bench {

// libjpeg-turbo's decode of `bytes` at eighths/8 of its size into BGRX
// `pixels` (resized to fit), as tjbench -scale n/8 times it. False when the
// picture does not decode; `width` and `height`, when given, get its size.
inline bool turboDecode(tjhandle handle, const unsigned char* bytes, std::size_t size, int eighths,
                        std::vector<unsigned char>& pixels, int* width = nullptr,
                        int* height = nullptr) {
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle, bytes, static_cast<unsigned long>(size), &w, &h, &subsampling,
                            &colourspace) != 0)
        return false;
    const tjscalingfactor scale{eighths, 8};
    w = TJSCALED(w, scale);
    h = TJSCALED(h, scale);
    if (width)
        *width = w;
    if (height)
        *height = h;
    pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    return tjDecompress2(handle, bytes, static_cast<unsigned long>(size), pixels.data(), w, 0, h,
                         TJPF_BGRX, 0) == 0;
}

// Prints the runs as usual and keeps their times for the ratio.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace norvel::bench
