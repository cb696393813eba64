// SPDX-License-Identifier: GPL-3.0-or-later
// When the audio driver that is asked for cannot open, the channel falls back
// to SDL's dummy driver and goes on silently: requests are taken as usual.

#include "platform/sound.h"
#include "tests/support/platform_log.h"
#include "platform/sound_probe.h"

#include <QtTest>

class TestSoundFallback : public QObject {
    Q_OBJECT
private slots:
    void fallsBackToTheDummyDriver();
};

void TestSoundFallback::fallsBackToTheDummyDriver() {
    // Before the channel's first use: it opens lazily.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    norvel::playSound(nullptr, 14099);
    norvel::stopSound();
    QVERIFY(norvel::sound_probe::startCapture());
    QCOMPARE(QString::fromStdString(norvel::sound_probe::deviceDriver()), QString("dummy"));
    QCOMPARE(norvel::soundRequests().size(), 2u);
    QCOMPARE(norvel::soundRequests().back().kind, norvel::SoundRequest::Stopped);
    norvel::sound_probe::stopCapture();
}

QTEST_GUILESS_MAIN(TestSoundFallback)
#include "test_sound_fallback.moc"
