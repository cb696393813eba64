// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bookaudio/page_recording.h"
#include "tests/platform/external_tools.h"

#include <QTemporaryDir>

#include <cmath>
#include <random>

namespace norvel::test {

using bookaudio::Pcm;

// The program writes into a temporary directory that is deleted on return, so the file is decoded
// before then. A failed run and an undecodable file both give an empty Pcm, which readPage takes
// as failure.
bookaudio::Pcm speak(const std::string& text, const Reader& reader) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("reading.wav");
    const auto result =
        runTool("espeak-ng", {"-v", reader.voice, "-s", QString::number(reader.wordsPerMinute),
                              "-w", wav, QString::fromStdString(text)});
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

// The end is exclusive: {0, 0.5, 0, 0.2, 0} gives {1, 4}, keeping the quiet sample inside. Where
// every sample is below the threshold, both indices equal the size and the range is empty.
std::pair<std::size_t, std::size_t> speechBetweenSilences(const std::vector<float>& samples) {
    std::size_t first = 0, last = samples.size();
    while (first < last && std::abs(samples[first]) < 1e-3f)
        ++first;
    while (last > first && std::abs(samples[last - 1]) < 1e-3f)
        --last;
    return {first, last};
}

// With a mean of zero, the standard deviation is also the noise's expected RMS. Sums are not
// clamped, so samples may pass 1.0.
void addNoise(Pcm& pcm, double level, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, static_cast<float>(level));
    for (float& s : pcm.samples)
        s += gauss(random);
}

PageRecording readPage(const std::vector<std::string>& sentences, const Reader& reader,
                       unsigned seed, double minPause, double maxPause, double noiseBelow,
                       double commaPause) {
    PageRecording page;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pause(minPause, maxPause);
    std::vector<float> speech; // the sentences' speech alone, for the noise level
    // Needs the rate of a spoken clause, so each sentence is synthesised before the pause that
    // precedes it is added.
    auto quiet = [&](double seconds) {
        page.pcm.samples.insert(page.pcm.samples.end(),
                                static_cast<std::size_t>(seconds * page.pcm.rate), 0.0f);
    };
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        // Read whole, or clause by clause with the reader's breath at each comma.
        std::vector<std::string> clauses;
        std::size_t from = 0, comma;
        // The comma stays with its clause and the space is dropped: "Sit down, please." becomes
        // "Sit down," and "please.". Without a comma pause the sentence stays whole.
        while (commaPause > 0 && (comma = sentences[k].find(", ", from)) != std::string::npos) {
            clauses.push_back(sentences[k].substr(from, comma + 1 - from));
            from = comma + 2;
        }
        clauses.push_back(sentences[k].substr(from));
        Reader now = reader;
        // The pace moves linearly from first to last sentence: from 280 to 100 over eight, the
        // second is read at 280 - 25 = 255, the fraction being cut. A single sentence would divide
        // by zero, so it keeps the starting pace.
        if (reader.lastWordsPerMinute > 0 && sentences.size() > 1)
            now.wordsPerMinute += static_cast<int>(
                (reader.lastWordsPerMinute - reader.wordsPerMinute) * static_cast<double>(k) /
                static_cast<double>(sentences.size() - 1));
        std::vector<float> sentence;
        for (const auto& clause : clauses) {
            const Pcm spoken = speak(clause, now);
            if (spoken.samples.empty())
                return {};
            page.pcm.rate = spoken.rate;
            const auto [first, last] = speechBetweenSilences(spoken.samples);
            // Only later clauses get a gap before them, so the sentence still starts and ends with
            // speech, and its truth segment spans the gaps.
            if (!sentence.empty())
                sentence.resize(sentence.size() +
                                static_cast<std::size_t>(commaPause * spoken.rate));
            sentence.insert(sentence.end(), spoken.samples.begin() + first,
                            spoken.samples.begin() + last);
        }
        quiet(k == 0 ? 0.5 : pause(random));
        // Taken after the pause is added, so it marks the sentence's first speech sample.
        const double at = static_cast<double>(page.pcm.samples.size()) / page.pcm.rate;
        page.pcm.samples.insert(page.pcm.samples.end(), sentence.begin(), sentence.end());
        speech.insert(speech.end(), sentence.begin(), sentence.end());
        page.truth.push_back({at, at + static_cast<double>(sentence.size()) / page.pcm.rate});
    }
    quiet(0.5);
    // Noise comes last so that it covers pauses and speech alike. 20 dB under scales the speech's
    // RMS by 0.1; the pauses between sentences don't lower that RMS, but the comma gaps do.
    addNoise(page.pcm, rms(speech) * std::pow(10, -noiseBelow / 20), seed);
    return page;
}

} // namespace norvel::test
