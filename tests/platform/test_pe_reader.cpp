// SPDX-License-Identifier: GPL-3.0-or-later
// The package reader against DLLs from an independent producer (mingw-w64
// windres and ld) and against broken files, which must fail cleanly.

#include "logic/package/pe_reader.h"
#include "logic/package/pe_writer.h"
#include "tests/platform/external_tools.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using norvel::pe::ResourceTable;
using Bytes = std::vector<std::uint8_t>;
// Feeds ResourceTable with DLLs from outside tools, with small packages damaged on purpose, and
// with one that has no resource directory. The damage is a function stored in the data table,
// which is why the type is declared to Qt here. The offset helpers go down the resource tree one
// level at a time, from type to id to language to data entry, by following the offsets stored in
// the bytes, so they hold only while the levels above are intact. Besides parse, the tests try
// parseStart, which gets the beginning of a file and its full size.
Q_DECLARE_METATYPE(std::function<void(Bytes&)>)

namespace {

QByteArray asQt(std::span<const std::uint8_t> s) {
    return QByteArray(reinterpret_cast<const char*>(s.data()), static_cast<qsizetype>(s.size()));
}

// A file that cannot be opened gives no bytes; the size check in independentProducer catches that.
Bytes readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

// Reads four bytes, lowest first; `at + 3` must lie inside `b`. The top byte is widened to
// unsigned before the shift, because as an int a value from 0x80 up would run into the sign bit.
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Places in a package from the writer: headers at fixed offsets (PE header at
// 0x40), the resource section at file offset 0x200.
constexpr std::size_t kPe = 0x40;
// The four signature bytes come between the PE header's start and the COFF header.
constexpr std::size_t kCoff = kPe + 4;
constexpr std::size_t kOptional = kCoff + 20;
// In a PE32 optional header the data directories begin at byte 96 with 8 bytes each, and resources
// are the third, so 16 further: file offset 0xC8.
constexpr std::size_t kResourceDirectory = kOptional + 96 + 16;
constexpr std::size_t kRsrc = 0x200;
// The top bit of a directory entry's words. In the offset it marks a subdirectory instead of a
// data entry, in the name a string instead of a number.
constexpr std::uint32_t kSub = 0x80000000u;

// A directory has 16 bytes of header, then entries of 8 bytes: typeEntry(1) is 0x200 + 16 + 8 =
// 0x218.
std::size_t typeEntry(std::size_t k) {
    return kRsrc + 16 + 8 * k;
}
// Where an entry leads. The offset is its second word and counts from the start of the resource
// section, so 0x80000028 leads to file offset 0x228.
std::size_t target(const Bytes& b, std::size_t entry) {
    return kRsrc + (get32(b, entry + 4) & ~kSub);
}
std::size_t idDirectory(const Bytes& b) {
    return target(b, typeEntry(0));
}
// Adding 16 skips the directory's header and lands on its first entry.
std::size_t languageDirectory(const Bytes& b) {
    return target(b, idDirectory(b) + 16);
}
// The data entry of the first resource: the data's address at byte 0, its size at byte 4.
std::size_t leaf(const Bytes& b) {
    return target(b, languageDirectory(b) + 16);
}

// Two named types (JPG, WAVE), one resource each.
Bytes smallPackage() {
    return norvel::pe::buildResourceDll(
        {{"JPG", 11000, 1033, {1, 2, 3, 4}}, {"WAVE", 14000, 1033, {5, 6, 7}}});
}

} // namespace

class TestPeReader : public QObject {
    Q_OBJECT

private slots:
    void independentProducer_data();
    void independentProducer();
    void brokenPackages_data();
    void brokenPackages();
    void packageWithoutResources();
};

void TestPeReader::independentProducer_data() {
    QTest::addColumn<QString>("prefix");
    // The number that opens the optional header. In the 64-bit form the data directories lie 16
    // bytes further on, so the reader has to tell the two apart.
    QTest::addColumn<quint16>("magic");
    QTest::newRow("PE32 (i686)") << "i686-w64-mingw32" << quint16(0x10B);
    QTest::newRow("PE32+ (x86_64)") << "x86_64-w64-mingw32" << quint16(0x20B);
}

void TestPeReader::independentProducer() {
    QFETCH(QString, prefix);
    QFETCH(quint16, magic);
    // Both programs are needed, since buildMingwDll runs one after the other.
    if (!norvel::test::haveTool(prefix + "-windres") || !norvel::test::haveTool(prefix + "-ld"))
        QSKIP("mingw-w64 binutils are not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each file has its own text, so a lookup shows which one it found. The last begins with a
    // zero byte, so its length of 9 has to be given.
    const QList<std::pair<QString, QByteArray>> inputs = {
        {"page.bin", "picture bytes"},
        {"en.bin", "english sentence"},
        {"zh.bin", "chinese sentence"},
        {"neutral.bin", "neutral sentence"},
        {"de.bin", "german sentence"},
        {"fr.bin", "french sentence"},
        {"data.bin", QByteArray("\0\1\2binary", 9)}};
    for (const auto& [name, bytes] : inputs) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Lower-case type names; 14000 has two languages with US English among
    // them, 14001 has a neutral one, 14002 neither.
    const QByteArray rc = "LANGUAGE 0x04, 0x02\n"
                          "14000 wave \"zh.bin\"\n"
                          "14002 wave \"fr.bin\"\n"
                          "LANGUAGE 0x09, 0x01\n"
                          "14000 wave \"en.bin\"\n"
                          "11000 jpg \"page.bin\"\n"
                          "7 RCDATA \"data.bin\"\n"
                          "named jpg \"page.bin\"\n"
                          "LANGUAGE 0, 0\n"
                          "14001 wave \"neutral.bin\"\n"
                          "LANGUAGE 0x07, 0x01\n"
                          "14001 wave \"de.bin\"\n"
                          "14002 wave \"de.bin\"\n";
    QString error;
    const QString dll = norvel::test::buildMingwDll(prefix, dir.path(), rc, error);
    QVERIFY2(!dll.isEmpty(), qPrintable(error));
    const Bytes file = readBytes(dll);
    QVERIFY(file.size() > 0x100);
    // The word at 0x3C is the PE header's offset; 4 bytes of signature and 20 of COFF header later
    // comes the magic. This confirms that the tools built the intended kind.
    QCOMPARE(quint16(file[get32(file, 0x3C) + 24] | (file[get32(file, 0x3C) + 25] << 8)), magic);

    auto table = ResourceTable::parse(file);
    QVERIFY(table);
    // One entry for each resource line of the script: a second language of the same id counts
    // separately.
    QCOMPARE(table->entries().size(), std::size_t(9));
    auto bytesOf = [&](std::string_view type, std::uint16_t id) {
        auto found = table->findBytes(type, id);
        return found ? asQt(*found) : QByteArray("<missing>");
    };
    QCOMPARE(bytesOf("JPG", 11000), QByteArray("picture bytes"));
    QCOMPARE(bytesOf("jpg", 11000), QByteArray("picture bytes"));
    QCOMPARE(bytesOf("Wave", 14000), QByteArray("english sentence"));
    // 14001 has neutral (0) and German (1031), and neutral wins. 14002 has German (1031) and 2052,
    // so the lower number comes first.
    QCOMPARE(bytesOf("WAVE", 14001), QByteArray("neutral sentence"));
    // Neither neutral nor 1033: the first in the directory (languages ascend).
    QCOMPARE(bytesOf("WAVE", 14002), QByteArray("german sentence"));
    // RCDATA is the script's word for type number 10. The DLL stores only the number, so the type
    // is found as `10` or `#10`, and the word itself is a miss below.
    QCOMPARE(bytesOf("10", 7), QByteArray("\0\1\2binary", 9));
    QCOMPARE(bytesOf("#10", 7), QByteArray("\0\1\2binary", 9));
    QCOMPARE(bytesOf("JPG", 11001), QByteArray("<missing>"));
    QCOMPARE(bytesOf("JPEG", 11000), QByteArray("<missing>"));
    QCOMPARE(bytesOf("RCDATA", 7), QByteArray("<missing>"));

    // The enumeration shows string ids as names and numeric types as numbers.
    QStringList listed;
    for (const auto& e : table->entries())
        listed << QString::fromStdString(e.type.text() + " " + e.id.text() + " " +
                                         std::to_string(e.language) + " " + std::to_string(e.size));
    // The script writes `named jpg` in lower case; the table shows both in upper case. 13 is the
    // length of `picture bytes`.
    QVERIFY2(listed.contains("JPG NAMED 1033 13"), qPrintable(listed.join(", ")));
    QVERIFY2(listed.contains("10 7 1033 9"), qPrintable(listed.join(", ")));
    // 2052 is the script's LANGUAGE 0x04, 0x02: sublanguage 2 times 1024, plus 4. 16 is the length
    // of `chinese sentence`.
    QVERIFY2(listed.contains("WAVE 14000 2052 16"), qPrintable(listed.join(", ")));

    // Read from the start of the file only, the directory is the whole file's
    // or nothing, never a part of it.
    auto listing = [](const ResourceTable& t) {
        // The offset is included, so a table with the right names but wrong places for the data
        // would differ.
        QStringList out;
        for (const auto& e : t.entries())
            out << QString::fromStdString(e.type.text() + " " + e.id.text() + " " +
                                          std::to_string(e.language) + " " +
                                          std::to_string(e.offset) + " " + std::to_string(e.size));
        return out;
    };
    std::size_t shortestStart = 0;
    // Tries every length from nothing to the whole file. Refusing is allowed at any of them, but a
    // table that is returned must equal the full one.
    for (std::size_t length = 0; length <= file.size(); ++length) {
        const Bytes start(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        const auto partial = ResourceTable::parseStart(start, file.size());
        if (!partial)
            continue;
        QCOMPARE(listing(*partial), listing(*table));
        // Keeps the first accepted length; zero stands for none so far, and the check after the
        // loop relies on that.
        if (!shortestStart)
            shortestStart = length;
    }
    QVERIFY(shortestStart > 0);
    // The directory has to be readable before the last byte of the file has been supplied.
    QVERIFY2(shortestStart < file.size(), "the directory needed the data too");
}

void TestPeReader::brokenPackages_data() {
    QTest::addColumn<std::function<void(Bytes&)>>("damage");
    using F = std::function<void(Bytes&)>;
    QTest::newRow("empty file") << F([](Bytes& b) { b.clear(); });
    QTest::newRow("text, not a PE") << F([](Bytes& b) { b = Bytes{'h', 'e', 'l', 'l', 'o'}; });
    QTest::newRow("no MZ") << F([](Bytes& b) { b[0] = 'X'; });
    // 40 bytes end before 0x3C, where the PE header's offset is stored.
    QTest::newRow("truncated in the DOS header") << F([](Bytes& b) { b.resize(40); });
    // The optional header begins at byte 88, so 12 bytes of it remain.
    QTest::newRow("truncated in the optional header") << F([](Bytes& b) { b.resize(100); });
    QTest::newRow("truncated in the section table") << F([](Bytes& b) { b.resize(0x140); });
    QTest::newRow("truncated in the resources") << F([](Bytes& b) { b.resize(b.size() - 1); });
    QTest::newRow("e_lfanew past the end") << F([](Bytes& b) { put32(b, 0x3C, b.size() + 8); });
    // In 32 bits, 0xFFFFFFF8 plus the 24 bytes up to the optional header gives 0x10, which looks
    // like a place inside the file.
    QTest::newRow("e_lfanew that wraps") << F([](Bytes& b) { put32(b, 0x3C, 0xFFFFFFF8); });
    QTest::newRow("no PE signature") << F([](Bytes& b) { b[kPe + 1] = 'X'; });
    QTest::newRow("unknown optional header") << F([](Bytes& b) { put16(b, kOptional, 0x107); });
    // This field is the optional header's size. The section table follows that header, so 65535
    // moves the table past the end.
    QTest::newRow("optional header past the end")
        << F([](Bytes& b) { put16(b, kCoff + 16, 0xFFFF); });
    QTest::newRow("huge section count") << F([](Bytes& b) { put16(b, kCoff + 2, 0xFFFF); });
    QTest::newRow("resource directory outside every section")
        << F([](Bytes& b) { put32(b, kResourceDirectory, 0x50000); });
    // Two 16-bit counts lie side by side here, for named and for numbered entries; both become
    // 65535.
    QTest::newRow("huge counts in the root")
        << F([](Bytes& b) { put32(b, kRsrc + 12, 0xFFFFFFFF); });
    QTest::newRow("huge counts at the language level")
        << F([](Bytes& b) { put32(b, languageDirectory(b) + 12, 0xFFFFFFFF); });
    // Offset 0 with the subdirectory bit is the root itself, so simply following it would read the
    // types again as ids.
    QTest::newRow("type directory loops to the root")
        << F([](Bytes& b) { put32(b, typeEntry(0) + 4, kSub | 0); });
    QTest::newRow("two types share one directory")
        << F([](Bytes& b) { put32(b, typeEntry(1) + 4, get32(b, typeEntry(0) + 4)); });
    QTest::newRow("id entry loops to its own directory")
        << F([](Bytes& b) { put32(b, idDirectory(b) + 16 + 4, kSub | (idDirectory(b) - kRsrc)); });
    // The language entry leads to the data entry as before, but is now marked as a directory.
    QTest::newRow("a fourth level")
        << F([](Bytes& b) { put32(b, languageDirectory(b) + 16 + 4, kSub | (leaf(b) - kRsrc)); });
    // Only the subdirectory bit is cleared; the offset stays valid.
    QTest::newRow("data entry at the type level")
        << F([](Bytes& b) { put32(b, typeEntry(0) + 4, get32(b, typeEntry(0) + 4) & ~kSub); });
    QTest::newRow("subdirectory past the section")
        << F([](Bytes& b) { put32(b, typeEntry(0) + 4, kSub | 0x7FFFFFF0); });
    QTest::newRow("data entry past the section")
        << F([](Bytes& b) { put32(b, languageDirectory(b) + 16 + 4, 0x7FFFFFF0); });
    QTest::newRow("type name past the section")
        << F([](Bytes& b) { put32(b, typeEntry(0), kSub | 0x7FFFFFF0); });
    // A name is stored as a 16-bit length and its characters. The offset stays good here and only
    // the length is wrong.
    QTest::newRow("type name longer than the section")
        << F([](Bytes& b) { put16(b, kRsrc + (get32(b, typeEntry(0)) & ~kSub), 0xFFFF); });
    // Cut down to 16 bits the id would pass as 0x2345.
    QTest::newRow("id above 16 bits")
        << F([](Bytes& b) { put32(b, idDirectory(b) + 16, 0x12345); });
    QTest::newRow("data outside every section") << F([](Bytes& b) { put32(b, leaf(b), 0x90000); });
    // Address 0x10 exists in the loaded image but lies before the first section.
    QTest::newRow("data in the headers") << F([](Bytes& b) { put32(b, leaf(b), 0x10); });
    QTest::newRow("data running past its section")
        << F([](Bytes& b) { put32(b, leaf(b) + 4, 0xFFFFFFFF); });
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, so the end would seem to lie before the start and pass
    // a simple upper limit.
    QTest::newRow("data wrapping around 4 GiB") << F([](Bytes& b) {
        put32(b, leaf(b), 0xFFFFFFF0);
        put32(b, leaf(b) + 4, 0x20);
    });
}

void TestPeReader::brokenPackages() {
    QFETCH(std::function<void(Bytes&)>, damage);
    Bytes package = smallPackage();
    // The package is good before the damage, so a refusal afterwards is due to the damage alone.
    QVERIFY(ResourceTable::parse(package));
    damage(package);
    // An exactly sized copy, so that the sanitizer sees any read past the end.
    const Bytes exact(package.begin(), package.end());
    QVERIFY(!ResourceTable::parse(exact));
    // The whole, the first half and the first 64 bytes. Some damage leaves fewer than 64, or none,
    // hence the min below.
    for (std::size_t length : {exact.size(), exact.size() / 2, std::size_t(64)}) {
        const Bytes start(exact.begin(), exact.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(length, exact.size())));
        QVERIFY(!ResourceTable::parseStart(start, exact.size()));
    }
}

void TestPeReader::packageWithoutResources() {
    Bytes package = smallPackage();
    // Address and size of zero are how a PE file says that it has no resources. That is a valid
    // file with an empty table, unlike the broken ones above.
    put32(package, kResourceDirectory, 0);
    put32(package, kResourceDirectory + 4, 0);
    auto table = ResourceTable::parse(package);
    QVERIFY(table);
    QVERIFY(table->entries().empty());
    QVERIFY(!table->findBytes("JPG", 11000));
}

QTEST_GUILESS_MAIN(TestPeReader)
#include "test_pe_reader.moc"
