// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-icons OUTDIR SIZE...: the program's icon for the desktop's icon
// theme, painted at each size (OUTDIR/SIZE/norvel.png) rather than scaled
// from one bitmap, so the small sizes stay crisp.

#include "tools/artwork/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: norvel-icons OUTDIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "norvel-icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = QString::fromLocal8Bit(argv[1]) + '/' + QString::number(size);
        if (!QDir().mkpath(dir) || !norvel::art::paintIcon(size).save(dir + "/norvel.png")) {
            std::fprintf(stderr, "norvel-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
