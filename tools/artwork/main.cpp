// norvel-artwork OUTDIR: paints the executable's own pictures into OUTDIR as
// 137.bmp ... 155.bmp and 128.png. Everything is drawn from fixed seeds, so
// the same build writes the same bytes.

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

bool writeBmp(const QDir& dir, int id, const QImage& image) {
    const QString path = dir.filePath(QString::number(id) + QStringLiteral(".bmp"));
    if (!norvel::art::writeFile(path, norvel::art::encodeBmp24(image))) {
        std::fprintf(stderr, "norvel-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writePng(const QDir& dir, int id, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString path = dir.filePath(QString::number(id) + QStringLiteral(".png"));
    if (!norvel::art::writeFile(path, bytes)) {
        std::fprintf(stderr, "norvel-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvel-artwork OUTDIR\n");
        return 2;
    }
    if (!fontsPresent()) {
        return 1;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "norvel-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    using namespace norvel::art;
    const QImage base = paintBoardBase();
    const bool ok = writeBmp(dir, 137, paintBoard(base, SignLook::Normal)) &&
                    writeBmp(dir, 138, paintBoard(base, SignLook::Pressed)) &&
                    writeBmp(dir, 139, paintBoard(base, SignLook::Hover)) &&
                    writeBmp(dir, 140, paintSplash()) &&
                    writeBmp(dir, 153, paintVideoBackground()) &&
                    writeBmp(dir, 155, paintSliderPieces()) && writePng(dir, 128, paintIcon());
    return ok ? 0 : 1;
}
