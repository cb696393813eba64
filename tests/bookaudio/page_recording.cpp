#include "tests/bookaudio/page_recording.h"
#include "tests/platform/external_tools.h"

#include <QTemporaryDir>

#include <cmath>
#include <random>

namespace norvel::test {

using bookaudio::Pcm;

bookaudio::Pcm speak(const std::string& text, const Reader& reader) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("reading.wav");
    const auto result = runTool("espeak-ng", {"-v", reader.voice, "-s",
                                              QString::number(reader.wordsPerMinute), "-w", wav,
                                              QString::fromStdString(text)});
    if (!result.ran || result.exitCode != 0)
        return {};
    return bookaudio::decodeFile(wav.toStdString()).value_or(Pcm{});
}

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

void addNoise(Pcm& pcm, double level, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, static_cast<float>(level));
    for (float& s : pcm.samples)
        s += gauss(random);
}

PageRecording readPage(const std::vector<std::string>& sentences, const Reader& reader,
                       unsigned seed, double minPause, double maxPause, double noiseBelow) {
    PageRecording page;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pause(minPause, maxPause);
    std::vector<float> speech; // the sentences' speech alone, for the noise level
    auto quiet = [&](double seconds) {
        page.pcm.samples.insert(page.pcm.samples.end(),
                                static_cast<std::size_t>(seconds * page.pcm.rate), 0.0f);
    };
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        const Pcm spoken = speak(sentences[k], reader);
        if (spoken.samples.empty())
            return {};
        // The program's own lead-in and tail are digital silence: its speech
        // is what lies between the first and the last sample that is not.
        std::size_t first = 0, last = spoken.samples.size();
        while (first < last && std::abs(spoken.samples[first]) < 1e-3f)
            ++first;
        while (last > first && std::abs(spoken.samples[last - 1]) < 1e-3f)
            --last;
        if (k == 0) {
            page.pcm.rate = spoken.rate;
            quiet(0.5);
        } else {
            quiet(pause(random));
        }
        const double at = static_cast<double>(page.pcm.samples.size()) / page.pcm.rate;
        page.pcm.samples.insert(page.pcm.samples.end(), spoken.samples.begin() + first,
                                spoken.samples.begin() + last);
        speech.insert(speech.end(), spoken.samples.begin() + first, spoken.samples.begin() + last);
        page.truth.push_back({at, at + static_cast<double>(last - first) / page.pcm.rate});
    }
    quiet(0.5);
    addNoise(page.pcm, rms(speech) * std::pow(10, -noiseBelow / 20), seed);
    return page;
}

} // namespace norvel::test
