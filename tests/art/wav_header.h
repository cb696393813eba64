// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small reader of RIFF WAVE headers, written from the format, not from the
// producer, so the tests check the sounds independently of sox.

#include <QByteArray>
#include <optional>

struct WavInfo {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    qint64 dataBytes = 0;
    double seconds() const {
        return blockAlign > 0 && sampleRate > 0
                   ? static_cast<double>(dataBytes) / blockAlign / sampleRate
                   : 0.0;
    }
};

// Little-endian unsigned integer of `size` bytes at `at` (which must fit).
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size);

// Empty when the bytes are no RIFF WAVE, a chunk runs past the end, or the
// "fmt " or "data" chunk is missing.
std::optional<WavInfo> readWavHeader(const QByteArray& bytes);
