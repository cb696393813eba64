// The demo textbook read by tools that share no code with its writer:
// wrestool for the packages, QXmlStreamReader for the hotspot document,
// ffprobe for the videos.

#include "offscreen_tool.h"
#include "player/video_package_format.h"
#include "wav_header.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kFolder = QStringLiteral(NORVEL_DEMO_FOLDER);
constexpr int kSpreads = 37;

struct Hotspot {
    QRect rect; // canvas pixels, right and bottom outside
    QString text;
};

using Document = QMap<int, QList<Hotspot>>; // spread -> hotspots

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

// Resource ids of one type in a package, as wrestool lists them.
QList<int> listed(const QString& package, const QString& type) {
    const QString out =
        QString::fromUtf8(run(QStringLiteral("wrestool"), {QStringLiteral("-l"), package}));
    QList<int> ids;
    const QRegularExpression line(QStringLiteral("--type='?%1'? --name='?(\\d+)'?").arg(type));
    for (const auto& m : line.globalMatch(out)) {
        ids << m.captured(1).toInt();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QByteArray extracted(const QString& package, const QString& type, int id) {
    return run(QStringLiteral("wrestool"),
               {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("--type=") + type,
                QStringLiteral("--name=%1").arg(id), package});
}

Document readDocument(QString* error) {
    QFile file(kFolder + QStringLiteral("/UserInfo.dll"));
    Document doc;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no document");
        return doc;
    }
    QXmlStreamReader xml(&file);
    const QRegularExpression spreadName(QStringLiteral("^P(\\d+)-(\\d+)$"));
    int spread = 0;
    int declared = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.name().toString();
        const auto a = xml.attributes();
        if (const auto m = spreadName.match(name); m.hasMatch()) {
            spread = m.captured(1).toInt() / 2;
            if (m.captured(1).toInt() != 2 * spread || m.captured(2).toInt() != 2 * spread + 1) {
                *error = QStringLiteral("odd spread name ") + name;
            }
            doc[spread];
            declared = -1;
        } else if (name == QLatin1String("info")) {
            declared = a.value(QStringLiteral("m")).toInt();
        } else if (name.startsWith(QLatin1String("N_"))) {
            if (name != QStringLiteral("N_%1").arg(doc[spread].size())) {
                *error = QStringLiteral("hotspots out of order in spread %1").arg(spread);
            }
            const int l = a.value(QStringLiteral("LEFT")).toInt();
            const int t = a.value(QStringLiteral("TOP")).toInt();
            const int r = a.value(QStringLiteral("RIGHT")).toInt();
            const int b = a.value(QStringLiteral("BOTTOM")).toInt();
            doc[spread].append(
                {QRect(l, t, r - l, b - t), a.value(QStringLiteral("TEXT")).toString()});
            if (doc[spread].size() > declared) {
                *error = QStringLiteral("more hotspots than m in spread %1").arg(spread);
            }
        }
    }
    if (xml.hasError()) {
        *error = xml.errorString();
    }
    return doc;
}

QString package(const QString& name) {
    return kFolder + QLatin1Char('/') + name;
}

} // namespace

class TestDemoBook : public QObject {
    Q_OBJECT

private slots:
    void documentIsUtf8WithDeclaration();
    void pageCountsSeenByWrestool();
    void soundsMatchTheDocument();
    void sentenceSoundsHaveRealHeaders();
    void hotspotsInsideCanvasAndApart();
    void hotspotsCoverPrintedText_data();
    void hotspotsCoverPrintedText();
    void videoPackagesStoredAndPlayable();
    void picturesAndDocumentReproducible();
};

void TestDemoBook::documentIsUtf8WithDeclaration() {
    QFile file(package(QStringLiteral("UserInfo.dll")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QString error;
    const Document doc = readDocument(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(doc.size(), kSpreads);
    QCOMPARE(doc.firstKey(), 1);
    QCOMPARE(doc.lastKey(), kSpreads);
    for (auto it = doc.cbegin(); it != doc.cend(); ++it) {
        QVERIFY2(it->size() >= 4 && it->size() <= 8, qPrintable(QString::number(it.key())));
        for (const Hotspot& h : *it) {
            QVERIFY(!h.text.trimmed().isEmpty());
        }
    }
}

void TestDemoBook::pageCountsSeenByWrestool() {
    QList<int> expected;
    for (int n = 1; n <= kSpreads; ++n) {
        expected << 10999 + n;
    }
    QCOMPARE(listed(package(QStringLiteral("BK.dll")), QStringLiteral("JPG")), expected);
}

void TestDemoBook::soundsMatchTheDocument() {
    QString error;
    const Document doc = readDocument(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (int n = 1; n <= kSpreads; ++n) {
        QList<int> expected;
        for (int i = 0; i < doc.value(n).size(); ++i) {
            expected << 14000 + i;
        }
        QCOMPARE(listed(package(QStringLiteral("YP%1.dll").arg(n)), QStringLiteral("WAVE")),
                 expected);
    }
}

void TestDemoBook::sentenceSoundsHaveRealHeaders() {
    // A WAV written through a pipe carries a placeholder size; the reader
    // rejects a RIFF size that is not the file's.
    for (int n : {1, 19, 37}) {
        const QString yp = package(QStringLiteral("YP%1.dll").arg(n));
        for (int id : listed(yp, QStringLiteral("WAVE"))) {
            const auto wav = readWavHeader(extracted(yp, QStringLiteral("WAVE"), id));
            QVERIFY2(wav.has_value(), qPrintable(QStringLiteral("YP%1 %2").arg(n).arg(id)));
            QCOMPARE(wav->formatTag, 1);
            QVERIFY(wav->seconds() > 0.3 && wav->seconds() < 8);
        }
    }
}

void TestDemoBook::hotspotsInsideCanvasAndApart() {
    QString error;
    const Document doc = readDocument(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QRect canvas(0, 0, 902, 570);
    for (auto it = doc.cbegin(); it != doc.cend(); ++it) {
        for (int i = 0; i < it->size(); ++i) {
            const QRect r = it->at(i).rect;
            QVERIFY(!r.isEmpty());
            QVERIFY2(canvas.contains(r),
                     qPrintable(QStringLiteral("spread %1 N_%2").arg(it.key()).arg(i)));
            for (int j = i + 1; j < it->size(); ++j) {
                QVERIFY2(
                    !r.intersects(it->at(j).rect),
                    qPrintable(
                        QStringLiteral("spread %1: N_%2 and N_%3").arg(it.key()).arg(i).arg(j)));
            }
        }
    }
}

void TestDemoBook::hotspotsCoverPrintedText_data() {
    QTest::addColumn<int>("spread");
    QTest::newRow("contents") << 1;
    QTest::newRow("unit one, first spread") << 2;
    QTest::newRow("eight sentences") << 36;
    QTest::newRow("last spread") << 37;
}

void TestDemoBook::hotspotsCoverPrintedText() {
    QFETCH(int, spread);
    QString error;
    const Document doc = readDocument(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QImage stored = QImage::fromData(
        extracted(package(QStringLiteral("BK.dll")), QStringLiteral("JPG"), 10999 + spread), "JPG");
    QCOMPARE(stored.size(), QSize(1804, 1140));
    const QImage canvas = stored.scaled(902, 570, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    auto ink = [&canvas](const QRect& r) {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                count += qGray(canvas.pixel(x, y)) < 100;
            }
        }
        return count;
    };
    for (const Hotspot& h : doc.value(spread)) {
        // Text ink, a few pixels per letter, and clear paper around it: the
        // rectangle's border rows lie between the printed lines.
        QVERIFY2(ink(h.rect) > 8 * h.text.size(), qPrintable(h.text));
        const QRect top(h.rect.left(), h.rect.top(), h.rect.width(), 1);
        const QRect bottom(h.rect.left(), h.rect.bottom(), h.rect.width(), 1);
        QVERIFY2(ink(top) == 0 && ink(bottom) == 0, qPrintable(h.text));
    }
}

void TestDemoBook::videoPackagesStoredAndPlayable() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int unit = 1; unit <= 6; ++unit) {
        QFile file(package(QStringLiteral("5%1.dll").arg(unit)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > static_cast<qsizetype>(1 + norvel::video::kRunLength));
        QCOMPARE(static_cast<quint8>(bytes[0]), norvel::video::kStoredMarker);
        QVERIFY(bytes.mid(4, 4) != "ftyp"); // altered, not a valid video as stored
        bytes[0] = static_cast<char>(norvel::video::kPlayableMarker);
        for (std::size_t i = 1; i <= norvel::video::kRunLength; ++i) {
            bytes[static_cast<qsizetype>(i)] = static_cast<char>(
                static_cast<quint8>(bytes[static_cast<qsizetype>(i)]) + norvel::video::kShift);
        }
        QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp"));
        const QString mp4 = dir.filePath(QStringLiteral("unit%1.mp4").arg(unit));
        QFile out(mp4);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const QString probe = QString::fromUtf8(
            run(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration:stream=codec_name"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), mp4}));
        QVERIFY2(probe.contains(QLatin1String("codec_name=h264")), qPrintable(probe));
        QVERIFY2(probe.contains(QLatin1String("codec_name=aac")), qPrintable(probe));
        const QRegularExpressionMatch d =
            QRegularExpression(QStringLiteral("duration=([0-9.]+)")).match(probe);
        QVERIFY(d.hasMatch());
        QVERIFY(d.captured(1).toDouble() >= 8 && d.captured(1).toDouble() <= 12);
    }
}

void TestDemoBook::picturesAndDocumentReproducible() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int written = -1;
    QVERIFY(runOffscreenTool(QStringLiteral(NORVEL_BINARY_DIR "/tools/norvel-demobook"),
                             {dir.path(), QStringLiteral("--pages-only")}, 240000, &written));
    QCOMPARE(written, 0);
    for (const QString& name : {QStringLiteral("BK.dll"), QStringLiteral("UserInfo.dll")}) {
        QFile again(dir.filePath(name));
        QFile first(package(name));
        QVERIFY(again.open(QIODevice::ReadOnly) && first.open(QIODevice::ReadOnly));
        QVERIFY2(again.readAll() == first.readAll(), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestDemoBook)
#include "test_demo_book.moc"
