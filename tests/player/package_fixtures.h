// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small video packages for the toggle tests: a plain head that looks like an
// MP4 (ftyp box), its stored form computed here independently of the toggle,
// and UTF-16 text.

#include <QByteArray>
#include <QString>

namespace norvel::test {

// `size` bytes starting with an ftyp box, the rest a fixed pseudo-random run.
QByteArray plainPackage(int size = 4096);
// The stored form: byte 0 the stored marker, bytes 1..255 lowered by the shift.
QByteArray storedFrom(const QByteArray& plain);
// "Hello, world!\r\n" repeated in UTF-16 (little endian unless bigEndian), with an
// optional byte-order mark.
QByteArray utf16Text(int size, bool bigEndian = false, bool bom = false);

// A short MP4 (H.264 test picture, AAC tone) made with ffmpeg; false when that fails.
bool makeTestVideo(const QString& path, int seconds = 4, int width = 320, int height = 240);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace norvel::test
