// SPDX-License-Identifier: GPL-3.0-or-later
#include "package_fixtures.h"

#include <QFile>
#include <QProcess>

namespace norvel::test {

// Makes test inputs: byte patterns built in memory, a real clip from the ffmpeg program, and
// whole-file reads and writes. The patterns depend on their arguments alone, so a test can build
// one twice and compare.
QByteArray plainPackage(int size) {
    static const char ftyp[] = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm',
                                0, 0, 2, 0,    'i', 's', 'o', 'm', 'm', 'p', '4', '1'};
    QByteArray bytes(size, '\0');
    unsigned state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after short
        // periods.
        bytes[i] = static_cast<char>(state >> 16);
    }
    for (int i = 0; i < static_cast<int>(sizeof ftyp) && i < size; ++i)
        bytes[i] = ftyp[i];
    return bytes;
}

QByteArray storedFrom(const QByteArray& plain) {
    QByteArray bytes = plain;
    // `plain` must hold at least one byte.
    bytes[0] = static_cast<char>(0x4E);
    // The subtraction wraps within a byte: 0x18 at index 3 becomes 0xAD. Bytes from index 256 on
    // stay as they are.
    for (int i = 1; i <= 255 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) - 0x6B);
    return bytes;
}

QByteArray utf16Text(int size, bool bigEndian, bool bom) {
    QByteArray bytes;
    if (bom)
        bytes += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    const QByteArray line = "Hello, world!\r\n";
    for (int i = 0; bytes.size() < size; ++i) {
        const char c = line[i % line.size()];
        bytes += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    }
    // The loop adds two bytes at a time, so an odd `size` overshoots by one and is cut in the
    // middle of a character.
    return bytes.left(size);
}

bool makeTestVideo(const QString& path, int seconds, int width, int height) {
    QProcess ffmpeg;
    const QString size = QStringLiteral("testsrc=size=%1x%2:rate=25").arg(width).arg(height);
    ffmpeg.start("ffmpeg", {"-v",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            size,
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440",
                            "-t",
                            QString::number(seconds),
                            "-c:v",
                            "libx264",
                            "-g",
                            "25",
                            "-pix_fmt",
                            "yuv420p",
                            "-c:a",
                            "aac",
                            path});
    // Also false when ffmpeg cannot be started or runs longer than 60 seconds.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace norvel::test
