// SPDX-License-Identifier: GPL-3.0-or-later
// Where a word's sound ends in a room: its last breath, fainter than the
// room's own hiss, is kept, and the hiss alone is not taken for one.

#include "tests/bookaudio/page_recording.h"
#include "tools/bookmake/audio/speech_activity.h"

#include <QTest>

#include <cmath>

using namespace norvel::bookaudio;

class TestSpeechActivity : public QObject {
    Q_OBJECT
private slots:
    void aBreathUnderTheRoomIsKept_data() {
        QTest::addColumn<double>("breathUnderRoom"); // dB; 0 for no breath
        QTest::addColumn<double>("endsAfter");       // seconds, at the least
        QTest::addColumn<double>("endsBy");          // seconds, at the most
        // A word from 0.5 to 0.8 s, the breath after it to 0.9 s.
        QTest::newRow("no breath") << 0.0 << 0.79 << 0.83;
        QTest::newRow("a breath 6 dB under the room") << 6.0 << 0.84 << 0.92;
        QTest::newRow("a breath 8 dB under the room") << 8.0 << 0.84 << 0.92;
    }

    void aBreathUnderTheRoomIsKept() {
        QFETCH(double, breathUnderRoom);
        QFETCH(double, endsAfter);
        QFETCH(double, endsBy);
        constexpr int rate = 22050;
        constexpr double room = 0.003;
        Pcm pcm{rate, std::vector<float>(static_cast<std::size_t>(1.5 * rate), 0.0f)};
        for (std::size_t i = std::size_t{rate / 2}; i < std::size_t{rate * 8 / 10}; ++i)
            pcm.samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 300 * i / rate));
        if (breathUnderRoom > 0) {
            Pcm breath{rate, std::vector<float>(rate / 10, 0.0f)};
            norvel::test::addNoise(breath, room * std::pow(10, -breathUnderRoom / 20), 3);
            std::copy(breath.samples.begin(), breath.samples.end(),
                      pcm.samples.begin() + rate * 8 / 10);
        }
        norvel::test::addNoise(pcm, room, 4);
        const Activity activity = measureActivity(pcm);
        const Span sound = soundingSpan(activity, speakingSpan(activity), {0, 1.5});
        QVERIFY2(sound.end >= endsAfter && sound.end <= endsBy,
                 qPrintable(QString::number(sound.end)));
    }
};

QTEST_GUILESS_MAIN(TestSpeechActivity)
#include "test_speech_activity.moc"
