// SPDX-License-Identifier: GPL-3.0-or-later
// One page turn's content work: open the page package, find and decode spread
// n's picture at canvas size from a picture twice as large, read spread n's
// hotspots from a document of the whole book. Timed against libjpeg-turbo
// decoding the same pictures at the same scale, the limit for the decode.
// Beside it, the hotspot read of a turn on documents ten and a hundred times
// the book's, against the frame it must stay well inside.

#include "bench/bench_support.h"
#include "content/hotspots.h"
#include "content/hotspots_document.h"
#include "content/page_image.h"
#include "logic/book/book.h"
#include "logic/package/pe_writer.h"
#include "logic/package/resource_ids.h"
#include "platform/module.h"
#include "platform/own_resources.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QResource>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <turbojpeg.h>

namespace {

constexpr int kSpreads = norvel::book::kDefaultLastSpread;
constexpr int kHotspotsPerSpread = 14;

struct Fixture {
    QTemporaryDir dir;
    std::string package;
    std::string document;
    std::map<int, std::string> bigDocuments;      // by how many times the book's document
    std::vector<std::vector<std::uint8_t>> jpegs; // index n - 1
};
Fixture* fixture = nullptr;

// A page of a picture book: coloured illustration areas, gradients, shapes
// and lines of text, so the JPEG carries realistic detail.
QImage drawSpread(int n) {
    const int width = 2 * norvel::book::kCanvasWidth, height = 2 * norvel::book::kCanvasHeight;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int page = 0; page < 2; ++page) {
        const int x0 = page * width / 2;
        QLinearGradient sky(x0, 0, x0, height / 2);
        sky.setColorAt(0, QColor(120 + n, 180, 240));
        sky.setColorAt(1, QColor(230, 240, 255));
        p.fillRect(x0 + 60, 60, width / 2 - 120, height / 2 - 60, sky);
        for (int k = 0; k < 12; ++k) {
            p.setBrush(QColor::fromHsv((n * 37 + k * 29) % 360, 160, 220));
            p.setPen(QPen(Qt::black, 3));
            p.drawEllipse(QPoint(x0 + 120 + (k * 97 + n * 13) % (width / 2 - 240),
                                 120 + (k * 53) % (height / 2 - 200)),
                          30 + k * 4, 24 + k * 3);
        }
        p.setPen(Qt::black);
        p.setFont(QFont("DejaVu Sans", 30));
        for (int line = 0; line < 8; ++line)
            p.drawText(x0 + 80, height / 2 + 80 + line * 60,
                       QStringLiteral("Lesson %1, line %2: Look! This is my cat. It is fat.")
                           .arg(n)
                           .arg(line + 1));
    }
    return image;
}

std::vector<std::uint8_t> jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return {bytes.begin(), bytes.end()};
}

// The book's document; `hotspots` per spread and texts `textRepeat` times as
// long make the larger ones.
QByteArray hotspotDocument(int hotspots = kHotspotsPerSpread, int textRepeat = 1) {
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n";
    for (int n = 1; n <= kSpreads; ++n) {
        doc += "  <" + QByteArray::fromStdString(norvel::book::spreadElementName(n)) + ">\n";
        doc += "    <info m=\"" + QByteArray::number(hotspots) + "\"/>\n";
        for (int i = hotspots - 1; i >= 0; --i)
            doc += "    <N_" + QByteArray::number(i) + " LEFT=\"" + QByteArray::number(40 + i) +
                   "\" TOP=\"" + QByteArray::number(30 * i) + "\" RIGHT=\"" +
                   QByteArray::number(400 + i) + "\" BOTTOM=\"" + QByteArray::number(30 * i + 28) +
                   "\" TEXT=\"" +
                   QByteArray("Look! This is sentence " + QByteArray::number(i) + ". ")
                       .repeated(textRepeat) +
                   "\"/>\n";
        doc += "  </" + QByteArray::fromStdString(norvel::book::spreadElementName(n)) + ">\n";
    }
    return doc + "</book>\n";
}

// Ten times the hotspots of the book stays under the reader's element limit;
// beyond that the texts grow until the document is `times` the book's bytes.
QByteArray largerDocument(int times) {
    const int hotspots = kHotspotsPerSpread * std::min(times, 10);
    const qsizetype target = hotspotDocument().size() * times;
    const qsizetype once = hotspotDocument(hotspots, 1).size();
    const qsizetype perRepeat = hotspotDocument(hotspots, 2).size() - once;
    const qsizetype repeat =
        1 + std::max<qsizetype>(0, (target - once + perRepeat - 1) / perRepeat);
    return hotspotDocument(hotspots, static_cast<int>(repeat));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool buildFixture(Fixture& f) {
    std::vector<norvel::pe::ResourceInput> pictures;
    for (int n = 1; n <= kSpreads; ++n) {
        f.jpegs.push_back(jpeg(drawSpread(n)));
        pictures.push_back(
            {norvel::book::kPictureType, norvel::book::pictureId(n), 1033, f.jpegs.back()});
    }
    const auto dll = norvel::pe::buildResourceDll(pictures);
    const QString package = f.dir.filePath("BK.dll"), document = f.dir.filePath("UserInfo.dll");
    f.package = package.toStdString();
    f.document = document.toStdString();
    const qsizetype bookSize = hotspotDocument().size();
    for (int times : {10, 100}) {
        const QByteArray larger = largerDocument(times);
        const QString path = f.dir.filePath(QStringLiteral("UserInfo%1x.dll").arg(times));
        if (!writeFile(path, larger))
            return false;
        f.bigDocuments[times] = path.toStdString();
        std::printf("hotspot document %dx: %.1f times the book's bytes\n", times,
                    double(larger.size()) / double(bookSize));
    }
    return writeFile(package, QByteArray(reinterpret_cast<const char*>(dll.data()),
                                         static_cast<qsizetype>(dll.size()))) &&
           writeFile(document, hotspotDocument());
}

void BM_PageTurnContent(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        HMODULE module = norvel::loadModule(fixture->package);
        QImage image;
        const bool found = norvel::LoadPageImage(image, module, norvel::book::pictureId(n));
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        norvel::readHotspots(fixture->document, n, rects, texts);
        norvel::freeModule(module);
        if (!found ||
            image.size() != QSize(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight) ||
            rects.size() != kHotspotsPerSpread) {
            state.SkipWithError("the page turn did not read what it should");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PageTurnContent)->Unit(benchmark::kMillisecond);

// The parts of the page turn on their own, to see where its time goes.
void BM_PartOpenPackage(benchmark::State& state) {
    for (auto _ : state)
        norvel::freeModule(norvel::loadModule(fixture->package));
}
BENCHMARK(BM_PartOpenPackage)->Unit(benchmark::kMillisecond);

void BM_PartDecodePicture(benchmark::State& state) {
    HMODULE module = norvel::loadModule(fixture->package);
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        QImage image;
        norvel::LoadPageImage(image, module, norvel::book::pictureId(n));
        benchmark::DoNotOptimize(image.constBits());
    }
    norvel::freeModule(module);
}
BENCHMARK(BM_PartDecodePicture)->Unit(benchmark::kMillisecond);

void BM_PartReadHotspots(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        norvel::readHotspots(fixture->document, n, rects, texts);
        benchmark::DoNotOptimize(rects.data());
    }
}
BENCHMARK(BM_PartReadHotspots)->Unit(benchmark::kMillisecond);

// A page turn's hotspot read on a large document that has not changed since
// the last turn.
void BM_TurnHotspotsLargeDocument(benchmark::State& state) {
    const std::string& path = fixture->bigDocuments.at(static_cast<int>(state.range(0)));
    const std::size_t expected = kHotspotsPerSpread * std::min<std::size_t>(state.range(0), 10);
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        if (norvel::readHotspots(path, n, rects, texts) != norvel::HotspotLoad::Read ||
            rects.size() != expected) {
            state.SkipWithError("the large document did not read");
            break;
        }
        benchmark::DoNotOptimize(rects.data());
    }
}
BENCHMARK(BM_TurnHotspotsLargeDocument)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The one parse such a document costs when it is new or has changed.
void BM_ParseLargeDocument(benchmark::State& state) {
    const QByteArray document = largerDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = norvel::parseHotspotDocument(document.toStdString());
        benchmark::DoNotOptimize(parsed.spreads.size());
    }
}
BENCHMARK(BM_ParseLargeDocument)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// One hotspot element of `attributes` attributes " a17=\"1\"" (12 bytes
// each at a million): 1.25 million of them come to 15 MB, under the size cap.
QByteArray manyAttributes(int attributes) {
    QByteArray doc = "<book><P2-3><info m=\"1\"/><N_0 LEFT=\"1\" TOP=\"2\" RIGHT=\"3\" "
                     "BOTTOM=\"4\" TEXT=\"t\"";
    doc.reserve(attributes * 13 + 100);
    for (int i = 0; i < attributes; ++i)
        doc += " a" + QByteArray::number(i) + "=\"1\"";
    return doc + "/></P2-3></book>\n";
}

// The whole read of such a document, as the canvas's first draw does it.
void BM_ReadManyAttributes(benchmark::State& state) {
    const std::string document = manyAttributes(static_cast<int>(state.range(0))).toStdString();
    for (auto _ : state) {
        auto parsed = norvel::parseHotspotDocument(document);
        if (parsed.load != norvel::HotspotLoad::DocumentError) {
            state.SkipWithError("the document was taken");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
}
BENCHMARK(BM_ReadManyAttributes)->Arg(125'000)->Arg(1'250'000)->Unit(benchmark::kMillisecond);

// What no read can beat: one copy of the same bytes.
void BM_CopyManyAttributes(benchmark::State& state) {
    const std::string document = manyAttributes(static_cast<int>(state.range(0))).toStdString();
    for (auto _ : state) {
        std::string copy = document;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyManyAttributes)->Arg(1'250'000)->Unit(benchmark::kMillisecond);

// The longest read the reader's bounds let a document cost: as many
// elements as it takes, each with as many attributes as it takes, names
// sharing a long head so that every comparison runs far.
void BM_ReadWorstTakenDocument(benchmark::State& state) {
    QByteArray doc = "<book><P2-3><info m=\"1\"/>";
    const QByteArray head(200, 'h');
    for (int e = 0; e < 1200; ++e) {
        doc += "<e" + QByteArray::number(e);
        for (std::size_t a = 0; a < norvel::kMaxAttributesPerElement; ++a)
            doc += " " + head + QByteArray::number(int(a)) + "=\"1\"";
        doc += "/>";
    }
    const std::string document = (doc + "</P2-3></book>\n").toStdString();
    for (auto _ : state) {
        auto parsed = norvel::parseHotspotDocument(document);
        if (parsed.load != norvel::HotspotLoad::Read) {
            state.SkipWithError("the document was refused");
            break;
        }
    }
    state.counters["MB"] = double(document.size()) / (1 << 20);
}
BENCHMARK(BM_ReadWorstTakenDocument)->Unit(benchmark::kMillisecond);

// The other bounds' worst: elements of `range(0)` attributes nested as deep as
// the reader takes them.
void BM_ReadDeepestTakenDocument(benchmark::State& state) {
    const std::size_t perElement = static_cast<std::size_t>(state.range(0));
    std::size_t depth = 9990;
    while (depth * (depth + 3) / 2 * (perElement + 1) > norvel::kMaxParserStepsUp)
        --depth;
    QByteArray attributes, open, close;
    for (std::size_t a = 0; a < perElement; ++a)
        attributes += " a" + QByteArray::number(int(a)) + "=\"1\"";
    for (std::size_t i = 0; i < depth; ++i) {
        open += "<deep" + attributes + ">";
        close += "</deep>";
    }
    const std::string document =
        ("<book><P2-3><info m=\"0\"/></P2-3>" + open + close + "</book>\n").toStdString();
    for (auto _ : state) {
        auto parsed = norvel::parseHotspotDocument(document);
        if (parsed.load != norvel::HotspotLoad::Read) {
            state.SkipWithError("the document was refused");
            break;
        }
    }
    state.counters["depth"] = double(depth);
}
BENCHMARK(BM_ReadDeepestTakenDocument)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_TurboJpegHalfScale(benchmark::State& state) {
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels(std::size_t(norvel::book::kCanvasWidth) *
                                      norvel::book::kCanvasHeight * 4);
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        auto& bytes = fixture->jpegs[std::size_t(n - 1)];
        int w = 0, h = 0;
        if (!norvel::bench::turboDecode(handle, bytes.data(), bytes.size(), 4, pixels, &w, &h) ||
            w != norvel::book::kCanvasWidth || h != norvel::book::kCanvasHeight) {
            state.SkipWithError("libjpeg-turbo did not decode the picture");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegHalfScale)->Unit(benchmark::kMillisecond);

// The canvas's decode of a turn at a board factor (the argument, in
// hundredths): the decoder's scale for the canvas's device size and the pass
// to that size, into the decoder's kept buffers; beside libjpeg-turbo's own
// decode at the same scale.
QSize canvasAt(int hundredths) {
    return (QSizeF(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight) * (hundredths / 100.0))
        .toSize();
}

void BM_CanvasDecodeAtScale(benchmark::State& state) {
    const QSize target = canvasAt(static_cast<int>(state.range(0)));
    norvel::PagePictureDecoder decoder;
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        const auto& bytes = fixture->jpegs[std::size_t(n - 1)];
        const QImage& image = decoder.decode(bytes.data(), bytes.size(), target);
        if (image.size() != target) {
            state.SkipWithError("the decoder did not reach the canvas size");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(decoder.lastScaleEighths()) + "/8");
}
BENCHMARK(BM_CanvasDecodeAtScale)
    ->Arg(93)
    ->Arg(100)
    ->Arg(149)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_TurboJpegAtScale(benchmark::State& state) {
    const QSize target = canvasAt(static_cast<int>(state.range(0)));
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels;
    int n = 0;
    for (auto _ : state) {
        n = n % kSpreads + 1;
        auto& bytes = fixture->jpegs[std::size_t(n - 1)];
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace);
        const int eighths = norvel::jpegScaleEighths(QSize(width, height), target);
        if (!norvel::bench::turboDecode(handle, bytes.data(), bytes.size(), eighths, pixels)) {
            state.SkipWithError("libjpeg-turbo did not decode the picture");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegAtScale)
    ->Arg(93)
    ->Arg(100)
    ->Arg(149)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// The board bitmap as every paint of the window and of a button loads it,
// beside Qt's general reader of the same bytes and a plain copy of them.
void BM_BoardQtReader(benchmark::State& state) {
    const QString path = norvel::ownResourcePath("BITMAP", norvel::res::kBitmapBoard);
    for (auto _ : state) {
        QImage image(path);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BoardQtReader)->Unit(benchmark::kMillisecond);

void BM_BoardLoad(benchmark::State& state) {
    for (auto _ : state) {
        QImage image = norvel::loadBitmap(norvel::res::kBitmapBoard);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BoardLoad)->Unit(benchmark::kMillisecond);

void BM_BoardButtonPiece(benchmark::State& state) {
    const QRect next(960, 600, 110, 80); // about one sign's size
    for (auto _ : state) {
        QImage image = norvel::loadBitmapPiece(norvel::res::kBitmapBoard, next);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BoardButtonPiece)->Unit(benchmark::kMicrosecond);

void BM_BoardBytesCopied(benchmark::State& state) {
    const QResource resource(norvel::ownResourcePath("BITMAP", norvel::res::kBitmapBoard));
    for (auto _ : state) {
        QByteArray copy(reinterpret_cast<const char*>(resource.data()), resource.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_BoardBytesCopied)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fixture f;
    if (!f.dir.isValid() || !buildFixture(f)) {
        std::fprintf(stderr, "could not build the test book\n");
        return 1;
    }
    fixture = &f;
    // The reader trusts a document's file times only once they are older than
    // a file system's clock tick can be; a book's document is older than that.
    QThread::msleep(2100);
    benchmark::Initialize(&argc, argv);
    norvel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto content = reporter.times.find("BM_PageTurnContent");
    const auto limit = reporter.times.find("BM_TurboJpegHalfScale");
    if (content != reporter.times.end() && limit != reporter.times.end() && limit->second > 0)
        std::printf("page turn content work %.3f ms, libjpeg-turbo decode %.3f ms, ratio %.2f "
                    "(aim: within 1.50)\n",
                    content->second, limit->second, content->second / limit->second);
    for (const char* factor : {"93", "100", "149", "200"}) {
        const auto canvas = reporter.times.find(std::string("BM_CanvasDecodeAtScale/") + factor);
        const auto turbo = reporter.times.find(std::string("BM_TurboJpegAtScale/") + factor);
        if (canvas != reporter.times.end() && turbo != reporter.times.end() && turbo->second > 0)
            std::printf("canvas decode at board factor %.2f: %.3f ms, libjpeg-turbo at the scale "
                        "used %.3f ms, ratio %.2f (aim: within 1.50)\n",
                        std::atoi(factor) / 100.0, canvas->second, turbo->second,
                        canvas->second / turbo->second);
    }
    const auto board = reporter.times.find("BM_BoardLoad");
    const auto qtBoard = reporter.times.find("BM_BoardQtReader");
    const auto copy = reporter.times.find("BM_BoardBytesCopied");
    if (board != reporter.times.end() && qtBoard != reporter.times.end() &&
        copy != reporter.times.end() && copy->second > 0)
        std::printf("board bitmap load %.3f ms (Qt's reader %.3f ms), %.2fx a copy of its bytes\n",
                    board->second, qtBoard->second, board->second / copy->second);
    for (const char* times : {"10", "100"}) {
        const auto turn = reporter.times.find(std::string("BM_TurnHotspotsLargeDocument/") + times);
        if (turn != reporter.times.end())
            std::printf("hotspot read of a turn, document %sx the book's: %.3f ms (aim: well "
                        "under a 16.7 ms frame)\n",
                        times, turn->second / 1000.0);
    }
    const auto small = reporter.times.find("BM_ReadManyAttributes/125000");
    const auto large = reporter.times.find("BM_ReadManyAttributes/1250000");
    const auto copied = reporter.times.find("BM_CopyManyAttributes/1250000");
    if (small != reporter.times.end() && large != reporter.times.end() &&
        copied != reporter.times.end() && small->second > 0 && copied->second > 0)
        std::printf("15 MB document of one element's 1.25 million attributes read in %.1f ms "
                    "(aim: under 1000), %.1fx a copy of its bytes; 10x the bytes cost %.1fx the "
                    "time (aim: at most 12)\n",
                    large->second, large->second / copied->second, large->second / small->second);
    return 0;
}
