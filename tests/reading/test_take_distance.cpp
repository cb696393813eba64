// SPDX-License-Identifier: GPL-3.0-or-later
// The distance of a take from its sentence, through to its stars: the same
// sound at another pace and another sample rate earns three stars, noise one.

#include "logic/reading/take_mark.h"
#include "speech/take_distance.h"

#include <QTest>
#include <cmath>
#include <random>

using norvel::bookaudio::Pcm;

namespace {

// Rising and falling vowel-like harmonics over `seconds`, the same shape at
// any rate and pace.
Pcm glide(int rate, double seconds) {
    Pcm pcm;
    pcm.rate = rate;
    const auto n = static_cast<std::size_t>(rate * seconds);
    double phase = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(n); // 0..1
        // The pitch climbs from 150 Hz to 400 Hz at the middle and falls back. It depends on t
        // alone, so a take of 1.6 s follows the same curve as one of 1.2 s, only stretched.
        const double f0 = 150 + 250 * std::sin(3.14159265 * t);
        // The phase is summed sample by sample because the pitch keeps changing; multiplying the
        // current pitch by the elapsed time would bend the frequency away from f0.
        phase += 2 * 3.14159265 * f0 / rate;
        double v = 0;
        // The highest harmonic reaches 6 * 400 = 2400 Hz, below half of either rate used, so the
        // sound does not alias at 16000 or 44100.
        for (int h = 1; h <= 6; ++h)
            v += std::sin(h * phase) / h;
        // The six weights add up to 2.45, so after scaling by 0.2 a sample stays within about
        // 0.49.
        pcm.samples.push_back(static_cast<float>(0.2 * v));
    }
    return pcm;
}

Pcm noise(int rate, double seconds) {
    Pcm pcm;
    pcm.rate = rate;
    // A fixed seed repeats the same noise on each run, which keeps the expected star from varying.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.3f, 0.3f);
    for (int k = 0; k < static_cast<int>(rate * seconds); ++k)
        pcm.samples.push_back(value(random));
    return pcm;
}

} // namespace

class TakeDistanceTest : public QObject {
    Q_OBJECT
private slots:
    void stars_data();
    void stars();
    void nothingToCompare();
};

void TakeDistanceTest::stars_data() {
    QTest::addColumn<int>("takeRate");
    QTest::addColumn<double>("takeSeconds");
    QTest::addColumn<bool>("noisy");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("the same at the microphone's rate") << 16000 << 1.2 << false << 3 << 3;
    QTest::newRow("the same, slower") << 16000 << 1.6 << false << 3 << 3;
    QTest::newRow("noise") << 16000 << 1.2 << true << 1 << 1;
}

void TakeDistanceTest::stars() {
    QFETCH(int, takeRate);
    QFETCH(double, takeSeconds);
    QFETCH(bool, noisy);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    // The sentence stays at 44100 Hz while the takes come at 16000, so no row compares equal
    // sample counts.
    const Pcm sentence = glide(44100, 1.2);
    const Pcm take = noisy ? noise(takeRate, takeSeconds) : glide(takeRate, takeSeconds);
    const auto distance = norvel::bookaudio::takeDistance(sentence, take);
    // Must come before the dereference below: a failed QVERIFY leaves the test.
    QVERIFY(distance.has_value());
    const int stars = norvel::reading::starsForDistance(*distance);
    QVERIFY2(stars >= lowest && stars <= highest,
             qPrintable(QStringLiteral("distance %1, %2 stars").arg(*distance).arg(stars)));
}

void TakeDistanceTest::nothingToCompare() {
    // An empty side, whichever it is, gives no value at all, so there is no number that could be
    // turned into stars.
    QVERIFY(!norvel::bookaudio::takeDistance(glide(44100, 1.0), Pcm{16000, {}}).has_value());
    QVERIFY(!norvel::bookaudio::takeDistance(Pcm{}, glide(16000, 1.0)).has_value());
}

QTEST_APPLESS_MAIN(TakeDistanceTest)
#include "test_take_distance.moc"
