// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-studio-icons OUTDIR SIZE...: the studio's icon at each size
// (OUTDIR/SIZE/norvel-studio.png): the viewer's icon with a pencil across
// its lower corner, so the two stand apart in a menu.

#include "tools/artwork/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

namespace {

QImage paintStudioIcon(int size) {
    QImage icon = norvel::art::paintIcon(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.translate(s * 0.62, s * 0.62);
    p.rotate(-45);
    const double w = s * 0.13, l = s * 0.46;
    // Body, then the wooden tip and its lead, then the eraser.
    p.setPen(QPen(QColor(60, 40, 20), std::max(1.0, s / 64)));
    p.setBrush(QColor(245, 190, 40));
    p.drawRect(QRectF(-l / 2, -w / 2, l, w));
    QPainterPath tip;
    tip.moveTo(l / 2, -w / 2);
    tip.lineTo(l / 2 + w * 1.2, 0);
    tip.lineTo(l / 2, w / 2);
    tip.closeSubpath();
    p.setBrush(QColor(235, 200, 150));
    p.drawPath(tip);
    p.setBrush(QColor(50, 50, 50));
    p.drawEllipse(QPointF(l / 2 + w * 1.05, 0), w * 0.18, w * 0.18);
    p.setBrush(QColor(230, 110, 130));
    p.drawRect(QRectF(-l / 2 - w * 0.6, -w / 2, w * 0.6, w));
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: norvel-studio-icons OUTDIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "norvel-studio-icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = QString::fromLocal8Bit(argv[1]) + '/' + QString::number(size);
        if (!QDir().mkpath(dir) || !paintStudioIcon(size).save(dir + "/norvel-studio.png")) {
            std::fprintf(stderr, "norvel-studio-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
