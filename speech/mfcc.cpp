// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/mfcc.h"
#include "speech/rate_limits.h"

extern "C" {
#include <libavutil/tx.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace norvel::bookaudio {

namespace {

// Turns a recording into one feature vector per hop. Each window of samples is pre-emphasised,
// Hamming-weighted, padded with zeros and transformed; its power spectrum is summed through the
// mel filters, and the logarithms of the band energies become cepstra by a cosine transform.
// Filters, weights, cosines and buffers are set up once per call and shared by the frames.
// Normalising needs the mean over the whole signal, so it runs after the last frame. An unusable
// rate, no samples or a failed transform set-up gives an empty result.
constexpr int bands = 26;
constexpr double lowHz = 20, highHz = 7600;

double toMel(double hz) {
    return 2595 * std::log10(1 + hz / 700);
}
double fromMel(double mel) {
    return 700 * (std::pow(10, mel / 2595) - 1);
}

// av_tx_uninit takes the address of a pointer and nulls it; the by-value parameter gives it a copy
// to null, so a unique_ptr can use this as its deleter.
struct TxFreer {
    void operator()(AVTXContext* c) const { av_tx_uninit(&c); }
};

// Triangular filters over the power spectrum's bins, each row a band.
std::vector<std::vector<float>> melFilters(int fftSize, int rate) {
    const int bins = fftSize / 2 + 1;
    // A spectrum ends at half the sample rate: 16000 Hz keeps the top at 7600, 8000 Hz lowers it
    // to 4000.
    const double top = std::min(highHz, rate / 2.0);
    // Evenly spaced in mel. Band b rises from edge b, peaks at edge b + 1 and falls to edge b + 2,
    // hence two edges more than bands.
    std::vector<double> edges(bands + 2);
    for (int i = 0; i < bands + 2; ++i)
        edges[i] = fromMel(toMel(lowHz) + (toMel(top) - toMel(lowHz)) * i / (bands + 1));
    std::vector<std::vector<float>> filters(bands, std::vector<float>(bins, 0.0f));
    for (int b = 0; b < bands; ++b) {
        for (int k = 0; k < bins; ++k) {
            const double hz = static_cast<double>(k) * rate / fftSize;
            const double up = (hz - edges[b]) / (edges[b + 1] - edges[b]);
            const double down = (edges[b + 2] - hz) / (edges[b + 2] - edges[b + 1]);
            // The lower slope makes the triangle, and a negative one is cut to zero. With edges
            // 100, 200 and 320, 150 Hz gives min(0.5, 1.42) = 0.5 and 260 Hz gives min(1.6, 0.5) =
            // 0.5.
            filters[b][k] = static_cast<float>(std::max(0.0, std::min(up, down)));
        }
    }
    return filters;
}

void normalise(std::vector<Feature>& features) {
    if (features.empty())
        return;
    for (int c = 0; c < cepstra; ++c) {
        double sum = 0, squares = 0;
        for (const auto& f : features) {
            sum += f[c];
            squares += static_cast<double>(f[c]) * f[c];
        }
        const double n = static_cast<double>(features.size());
        const double mean = sum / n;
        // The floor keeps the root real and the divisor above zero when a coefficient never
        // changes, or when rounding takes the variance below zero.
        const double spread = std::sqrt(std::max(1e-12, squares / n - mean * mean));
        for (auto& f : features)
            f[c] = static_cast<float>((f[c] - mean) / spread);
    }
}

} // namespace

std::vector<Feature> mfcc(const Pcm& pcm) {
    std::vector<Feature> features;
    if (!usableRate(pcm.rate) || pcm.samples.empty())
        return features;
    const auto window = static_cast<std::size_t>(std::lround(0.025 * pcm.rate));
    const auto hop = std::max<std::size_t>(1, std::lround(featureHop * pcm.rate));
    // The smallest power of two, from 64 up, that holds the window: at 16000 Hz the window is 400
    // samples, the hop 160 and the transform 512.
    int fftSize = 64;
    while (static_cast<std::size_t>(fftSize) < window)
        fftSize *= 2;

    AVTXContext* rawTx = nullptr;
    av_tx_fn transform = nullptr;
    const float scale = 1.0f;
    // The buffers are plain vectors, which do not promise the alignment the transform would
    // otherwise expect, hence the unaligned flag.
    if (av_tx_init(&rawTx, &transform, AV_TX_FLOAT_RDFT, 0, fftSize, &scale, AV_TX_UNALIGNED) < 0)
        return features;
    std::unique_ptr<AVTXContext, TxFreer> tx(rawTx);

    const auto filters = melFilters(fftSize, pcm.rate);
    std::vector<float> hamming(window);
    for (std::size_t i = 0; i < window; ++i)
        hamming[i] =
            static_cast<float>(0.54 - 0.46 * std::cos(2 * std::numbers::pi * i /
                                                      std::max<std::size_t>(1, window - 1)));
    // Each filter is zero outside a few bins: only those are summed, which
    // gives the same sums while the spectrum is finite (a zero times a finite
    // power adds nothing), and all bins otherwise.
    std::vector<std::pair<std::size_t, std::size_t>> reach(bands);
    // Half-open ranges: weights 0, 0, 0.5, 1, 0.5, 0 give {2, 5}. A filter with no weight at all
    // gives an empty range, and its band falls to the floor.
    for (int b = 0; b < bands; ++b) {
        const auto& filter = filters[b];
        std::size_t first = 0, last = filter.size();
        while (first < last && filter[first] == 0.0f)
            ++first;
        while (last > first && filter[last - 1] == 0.0f)
            --last;
        reach[b] = {first, last};
    }
    // The cosines of the cepstra, worked out once.
    std::array<std::array<double, bands>, cepstra> cosines{};
    for (int c = 0; c < cepstra; ++c)
        for (int b = 0; b < bands; ++b)
            cosines[c][b] = std::cos(std::numbers::pi * c * (b + 0.5) / bands);
    std::vector<float> frame(fftSize);
    std::vector<AVComplexFloat> spectrum(fftSize / 2 + 1);
    std::vector<float> power(fftSize / 2 + 1);
    std::array<double, bands> logMel{};
    // A floor far under any room's noise, so digital silence does not dominate.
    const double melFloor = 1e-10;

    const std::size_t n = pcm.samples.size();
    // Frames start at each hop below n, the last ones running past the end: 400 samples with a hop
    // of 160 give frames at 0, 160 and 320. One sample is enough for a frame.
    for (std::size_t start = 0; start < n; start += hop) {
        // Clears what the previous frame left, which a shorter frame at the end would not
        // overwrite.
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (std::size_t i = 0; i < window && start + i < n; ++i) {
            // The sample before comes from the recording, not the frame, so only the recording's
            // very first sample is taken against zero.
            const float previous = start + i > 0 ? pcm.samples[start + i - 1] : 0.0f;
            frame[i] = (pcm.samples[start + i] - 0.97f * previous) * hamming[i];
        }
        transform(tx.get(), spectrum.data(), frame.data(), sizeof(float));
        bool finite = true;
        for (std::size_t k = 0; k < power.size(); ++k) {
            power[k] = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
            finite = finite && std::isfinite(power[k]);
        }
        for (int b = 0; b < bands; ++b) {
            double energy = 0;
            const auto [first, last] = finite ? reach[b] : std::pair{std::size_t{0}, power.size()};
            for (std::size_t k = first; k < last; ++k)
                energy += filters[b][k] * power[k];
            // The order of the arguments matters: std::max gives its first when the comparison is
            // false, so a NaN energy becomes the floor too.
            logMel[b] = std::log(std::max(melFloor, energy));
        }
        Feature f{};
        for (int c = 0; c < cepstra; ++c) {
            double sum = 0;
            for (int b = 0; b < bands; ++b)
                sum += logMel[b] * cosines[c][b];
            f[c] = static_cast<float>(sum);
        }
        features.push_back(f);
    }
    normalise(features);
    return features;
}

} // namespace norvel::bookaudio
