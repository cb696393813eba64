// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-artwork OUTDIR: paints the executable's own pictures into OUTDIR as
// 137.bmp ... 155.bmp and 128.png. Everything is drawn from fixed seeds, so
// the same build writes the same bytes.

#include "logic/package/resource_ids.h"
#include "tools/artwork/bmp_writer.h"
#include "tools/artwork/board.h"
#include "tools/artwork/layout.h"
#include "tools/artwork/pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Goes through both families even after a miss, so one run names each missing font. Qt quietly
// substitutes another family for one it lacks, which would change the lettering without any error;
// that is why main stops here before painting anything.
bool fontsPresent() {
    const QStringList families = QFontDatabase::families();
    bool ok = true;
    for (const QString& wanted : {norvel::art::kChineseFont, norvel::art::kLatinFont}) {
        if (!families.contains(wanted)) {
            std::fprintf(stderr, "norvel-artwork: font \"%s\" is not installed\n",
                         qPrintable(wanted));
            ok = false;
        }
    }
    return ok;
}

// Writes OUTDIR/<id><suffix>.
bool writeNumbered(const QDir& dir, int id, const char* suffix, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::number(id) + QLatin1String(suffix));
    if (!norvel::art::writeFile(path, bytes)) {
        std::fprintf(stderr, "norvel-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The encoded image is held in memory in full before the write, so encoding and file errors stay
// apart and both formats share writeNumbered's message.
bool writeBmp(const QDir& dir, int id, const QImage& image) {
    return writeNumbered(dir, id, ".bmp", norvel::art::encodeBmp24(image));
}

bool writePng(const QDir& dir, int id, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return writeNumbered(dir, id, ".png", bytes);
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is picked while QGuiApplication is constructed, so the variable has to
    // be set first. Offscreen lets the tool run without a display; a non-empty value from the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Fonts and text painting need this object to exist. It also takes Qt's own options out of
    // argc and argv, so the arguments are counted only afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvel-artwork OUTDIR\n");
        return 2;
    }
    if (!fontsPresent()) {
        return 1;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the directory itself along with its missing parents, and succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "norvel-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    using namespace norvel::art;
    using namespace norvel::res;
    // Painted once and handed to all three looks, so they start from identical pixels.
    const QImage base = paintBoardBase();
    // The chain stops at the first failed write: later pictures are not even painted, and those
    // already written stay in the directory.
    const bool ok = writeBmp(dir, kBitmapBoard, paintBoard(base, SignLook::Normal)) &&
                    writeBmp(dir, kBitmapBoardPressed, paintBoard(base, SignLook::Pressed)) &&
                    writeBmp(dir, kBitmapBoardHover, paintBoard(base, SignLook::Hover)) &&
                    writeBmp(dir, kBitmapSplash, paintSplash()) &&
                    writeBmp(dir, kBitmapVideoBackground, paintVideoBackground()) &&
                    writeBmp(dir, kBitmapSlider, paintSliderPieces()) &&
                    writePng(dir, kIconApp, paintIcon());
    return ok ? 0 : 1;
}
