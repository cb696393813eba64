// SPDX-License-Identifier: GPL-3.0-or-later
#include "wav_header.h"

// Decodes little-endian integers and walks the chunks of a RIFF WAVE file to fill a WavInfo.
// littleEndian does no bounds check, so readWavHeader proves that the bytes are there before each
// read. The first failed check ends the walk with an empty result.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // The cast to quint8 keeps a byte of 0x80 or more from sign-extending over the higher
        // bits. Bytes 44 AC 00 00 give 0xAC44, or 44100.
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    }
    return value;
}

namespace {

quint32 le32(const QByteArray& b, qint64 at) {
    return littleEndian(b, at, 4);
}
int le16(const QByteArray& b, qint64 at) {
    return static_cast<int>(littleEndian(b, at, 2));
}

} // namespace

std::optional<WavInfo> readWavHeader(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    // The field leaves out its own first 8 bytes: a file of 144 bytes must say 136.
    if (le32(bytes, 4) != static_cast<quint32>(bytes.size() - 8)) {
        return std::nullopt; // the RIFF size must be the real one
    }
    WavInfo info;
    bool haveFormat = false;
    bool haveData = false;
    qint64 at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = le32(bytes, at + 4);
        const qint64 body = at + 8;
        if (body + size > bytes.size()) {
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            info.formatTag = le16(bytes, body);
            info.channels = le16(bytes, body + 2);
            info.sampleRate = static_cast<int>(le32(bytes, body + 4));
            info.blockAlign = le16(bytes, body + 12);
            info.bitsPerSample = le16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.dataBytes = size;
            haveData = true;
        }
        // Chunks start at even offsets: a body at 20 of size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        return std::nullopt;
    }
    return info;
}
