// SPDX-License-Identifier: GPL-3.0-or-later
// Packages from the writer as independent readers see them: wrestool lists
// and extracts them, objdump (32- and 64-bit) accepts their headers.

#include "logic/package/pe_reader.h"
#include "logic/package/pe_writer.h"
#include "tests/platform/external_tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using norvel::pe::ResourceInput;

namespace {

// Builds packages with buildResourceDll and checks them from two sides: outside tools run on a
// file in a temporary directory, and ResourceTable::parse reads the bytes back in memory. Several
// tests share the list from mixedInputs, whose rows make sorting, letter case and language matter.
// Every test builds its own package, so the tests can run in any order. Those that rest on a tool
// skip when it is not installed.
std::vector<std::uint8_t> bytesOf(const QByteArray& text) {
    // Copied by range, not as a C string, so zero bytes inside the text survive.
    return {text.begin(), text.end()};
}

// Mixed-case names in no order, numeric types, two languages for one id.
std::vector<ResourceInput> mixedInputs() {
    // Each row is type, id, language, bytes. "wave" and "WAVE" have to end up as one type, "10"
    // and "3" would sort the other way round as text, and the "Alpha" row covers a resource of no
    // bytes.
    return {
        {"wave", 14001, 1033, bytesOf("second sound")},
        {"zeta", 1, 1033, bytesOf("z")},
        {"10", 7, 1033, bytesOf(QByteArray("\0raw\0", 5))},
        {"Jpg", 11000, 1033, bytesOf("picture")},
        {"WAVE", 14000, 2052, bytesOf("chinese sound")},
        {"wave", 14000, 1033, bytesOf("english sound")},
        {"3", 2, 1033, bytesOf("icon")},
        {"Alpha", 5, 0, bytesOf("")},
    };
}

// Gives an empty path when the file cannot be opened. The file lives only as long as `dir`, and a
// second call on the same directory overwrites it.
QString writePackage(const QTemporaryDir& dir, const std::vector<ResourceInput>& inputs) {
    const auto dll = norvel::pe::buildResourceDll(inputs);
    const QString path = dir.filePath("package.dll");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The data reaches the disk at the latest when `f` is destroyed on return, before a caller can
    // run a tool on the path.
    f.write(reinterpret_cast<const char*>(dll.data()), static_cast<qsizetype>(dll.size()));
    return path;
}

} // namespace

class TestPeWriter : public QObject {
    Q_OBJECT

private slots:
    void wrestoolListsInLoaderOrder();
    void wrestoolExtractsTheBytes();
    void objdumpAcceptsTheHeaders_data();
    void objdumpAcceptsTheHeaders();
    void readerFindsWhatWasWritten();
    void namedIdsKeepTheirNames();
    void refusesWhatCannotBeWritten();
};

void TestPeWriter::wrestoolListsInLoaderOrder() {
    if (!norvel::test::haveTool("wrestool"))
        QSKIP("wrestool (icoutils) is not installed");
    QTemporaryDir dir;
    const QString path = writePackage(dir, mixedInputs());
    QStringList seen;
    static const QRegularExpression entry("--type=(\\S+) --name=(\\d+) --language=(\\d+)");
    for (const QString& line : norvel::test::wrestoolList(path)) {
        auto m = entry.match(line);
        // A line that does not fit the pattern fails the test and is shown, so no entry can be
        // passed over silently.
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Quotes around a type are dropped, so that named and numbered types compare in one form,
        // such as WAVE:14000:1033 and 3:2:1033.
        seen << m.captured(1).remove('\'') + ":" + m.captured(2) + ":" + m.captured(3);
    }
    // Names upper-cased and sorted, before the ids in ascending order.
    const QStringList expected = {"ALPHA:5:0",       "JPG:11000:1033",  "WAVE:14000:1033",
                                  "WAVE:14000:2052", "WAVE:14001:1033", "ZETA:1:1033",
                                  "3:2:1033",        "10:7:1033"};
    // Whole lists are compared, so a missing, extra or misplaced entry fails too.
    QCOMPARE(seen, expected);
}

void TestPeWriter::wrestoolExtractsTheBytes() {
    if (!norvel::test::haveTool("wrestool"))
        QSKIP("wrestool (icoutils) is not installed");
    QTemporaryDir dir;
    const QString path = writePackage(dir, mixedInputs());
    for (const ResourceInput& in : mixedInputs()) {
        // The type is asked for in upper case, as the package stores it; digits are unchanged by
        // that. The language is needed because WAVE 14000 exists in both 1033 and 2052.
        const auto out = norvel::test::runTool(
            "wrestool", {"-x", "--raw", "--type=" + QString::fromStdString(in.type).toUpper(),
                         "--name=" + QString::number(in.id),
                         "--language=" + QString::number(in.language), path});
        QVERIFY(out.ran);
        QCOMPARE(out.exitCode, 0);
        QCOMPARE(out.out, QByteArray(reinterpret_cast<const char*>(in.bytes.data()),
                                     static_cast<qsizetype>(in.bytes.size())));
    }
}

// Qt Test calls this first and runs objdumpAcceptsTheHeaders once for each row, so one objdump can
// be skipped while the other is still tried.
void TestPeWriter::objdumpAcceptsTheHeaders_data() {
    QTest::addColumn<QString>("objdump");
    QTest::newRow("i686") << "i686-w64-mingw32-objdump";
    QTest::newRow("x86_64") << "x86_64-w64-mingw32-objdump";
}

void TestPeWriter::objdumpAcceptsTheHeaders() {
    QFETCH(QString, objdump);
    if (!norvel::test::haveTool(objdump))
        QSKIP("mingw-w64 binutils are not installed");
    QTemporaryDir dir;
    const QString path = writePackage(dir, mixedInputs());
    const auto out = norvel::test::runTool(objdump, {"-p", path});
    QVERIFY(out.ran);
    QCOMPARE(out.exitCode, 0);
    // A warning on the error stream fails the test even when the exit code is 0.
    QVERIFY2(out.err.isEmpty(), out.err.constData());
    const QString text = QString::fromLocal8Bit(out.out);
    // The format is pei-i386 in both rows: the package is 32-bit whichever objdump reads it. The
    // tabs belong to the tool's layout and must match exactly.
    for (const char* expected :
         {"file format pei-i386", "DLL", "(PE32)", "AddressOfEntryPoint\t00000000",
          "SectionAlignment\t00001000", "FileAlignment\t\t00000200", "Resource Directory [.rsrc]",
          "name: [val: ", "ALPHA", "Leaf: Addr: 0x00"})
        QVERIFY2(text.contains(expected),
                 qPrintable(QString("missing %1 in\n%2").arg(expected, text)));
    QVERIFY2(!text.contains("corrupt", Qt::CaseInsensitive), qPrintable(text));
}

void TestPeWriter::readerFindsWhatWasWritten() {
    const auto dll = norvel::pe::buildResourceDll(mixedInputs());
    auto table = norvel::pe::ResourceTable::parse(dll);
    QVERIFY(table);
    QCOMPARE(table->entries().size(), mixedInputs().size());
    // The "<missing>" text keeps an absent resource apart from an empty one; otherwise the check
    // on "alpha" would pass without the resource.
    auto found = [&](std::string_view type, std::uint16_t id) {
        auto b = table->findBytes(type, id);
        return b ? QByteArray(reinterpret_cast<const char*>(b->data()), b->size())
                 : QByteArray("<missing>");
    };
    QCOMPARE(found("JPG", 11000), QByteArray("picture"));
    // The lookup names no language, and of the two entries for 14000 the 1033 one must come back.
    QCOMPARE(found("wave", 14000), QByteArray("english sound"));
    QCOMPARE(found("alpha", 5), QByteArray(""));
    QCOMPARE(found("10", 7), QByteArray("\0raw\0", 5));
    // The language defaults to US English.
    const auto single = norvel::pe::buildResourceDll(
        {ResourceInput{.type = "WAVE", .id = 1, .bytes = bytesOf("x")}});
    auto one = norvel::pe::ResourceTable::parse(single);
    QVERIFY(one);
    QCOMPARE(one->entries().at(0).language, std::uint16_t(1033));
    // No resources at all is still a valid package.
    auto empty = norvel::pe::buildResourceDll({});
    QVERIFY(norvel::pe::ResourceTable::parse(empty));
}

// Named ids come before numbered ones in a type, in upper-case order, each
// written as it was given; objdump reads the directory without a fault.
void TestPeWriter::namedIdsKeepTheirNames() {
    const auto named = [](std::string type, std::string name, std::uint16_t language) {
        // The bytes repeat the name, so an entry can be told by its content. `name` is moved last:
        // members are initialised in order, and `bytes` still has to read it.
        return ResourceInput{.type = std::move(type),
                             .language = language,
                             .bytes = bytesOf(QByteArray::fromStdString(name)),
                             .name = std::move(name)};
    };
    const std::vector<ResourceInput> inputs = {
        {"RCDATA", 7, 1033, bytesOf("seven")}, named("RCDATA", "zeta", 1033),
        named("RCDATA", "Credits", 2052),      named("RCDATA", "Credits", 1033),
        named("NOTES", "teacher", 0),          named("NOTES", "", 0)};
    const auto dll = norvel::pe::buildResourceDll(inputs);
    auto table = norvel::pe::ResourceTable::parse(dll);
    QVERIFY(table);
    QStringList seen;
    for (const auto& e : table->entries()) {
        const auto bytes = table->bytes(e);
        // The # marks a numbered id, so 7 as a number could not be mistaken for a name spelled
        // "7".
        seen << QString::fromStdString(e.type.text() + (e.id.isNumber ? ":#" : ":") + e.id.text() +
                                       ":" + std::to_string(e.language) + "=" +
                                       std::string(bytes.begin(), bytes.end()));
    }
    // The empty name sorts first in NOTES. In RCDATA, "Credits" comes before "zeta" with language
    // 1033 ahead of 2052, and the number 7 comes last although it was given first.
    const QStringList expected = {"NOTES::0=",
                                  "NOTES:teacher:0=teacher",
                                  "RCDATA:Credits:1033=Credits",
                                  "RCDATA:Credits:2052=Credits",
                                  "RCDATA:zeta:1033=zeta",
                                  "RCDATA:#7:1033=seven"};
    QCOMPARE(seen, expected);
    // Types differing only in case are one type, so these two entries clash on type, name and
    // language.
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        norvel::pe::buildResourceDll({named("RCDATA", "a", 1033), named("rcdata", "a", 1033)}));
    // A plain return, not a skip: the checks above have already run and their result should count.
    if (!norvel::test::haveTool("i686-w64-mingw32-objdump"))
        return;
    QTemporaryDir dir;
    const auto out =
        norvel::test::runTool("i686-w64-mingw32-objdump", {"-p", writePackage(dir, inputs)});
    QVERIFY(out.ran);
    QCOMPARE(out.exitCode, 0);
    QVERIFY2(!out.out.contains("corrupt"), out.out.constData());
}

void TestPeWriter::refusesWhatCannotBeWritten() {
    // The same clash with numbered ids; differing bytes do not make the entries distinct.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             norvel::pe::buildResourceDll(
                                 {{"JPG", 1, 1033, bytesOf("a")}, {"jpg", 1, 1033, bytesOf("b")}}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             norvel::pe::buildResourceDll({{"", 1, 1033, bytesOf("a")}}));
    // The byte 0xFF never occurs in valid UTF-8, so this type name cannot be read as such text.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             norvel::pe::buildResourceDll({{"\xff", 1, 1033, bytesOf("a")}}));
}

QTEST_GUILESS_MAIN(TestPeWriter)
#include "test_pe_writer.moc"
