// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the demo generator says it drew and recorded (its truth.json), read
// with Qt's JSON reader, and the small readers the demo tests share: wrestool
// for the packages, a PCM reader for the recordings.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

namespace demo_truth {

struct Sentence {
    QString text;
    QRect box;  // page pixels: its ink, as high as the font's tall letters and tails
    QRect ink;  // the pixels it inks
    QRect line; // the text layout's lines
};

struct Mark {
    QString kind; // "ribbon", "badge", "bullet", "page number", "picture"
    QRect box;
};

struct Thing {
    QString name; // "cat"
    QString colour;
    int count = 0;
    QString holds; // what it holds or carries, if anything
    QRect box;
};

struct Page {
    int number = 0;
    QString picture; // relative to the source folder
    QList<Sentence> sentences;
    QList<Mark> marks;
    QList<Thing> things;
};

struct Timing {
    double start = 0;
    double end = 0;
};

struct Recording {
    int page = 0;
    QString file;
    double seconds = 0;
    QList<Timing> sentences;
};

struct Video {
    int unit = 0;
    QString file;
    double seconds = 0;
    QStringList sentences;
};

struct Truth {
    QList<Page> pages;
    QList<Recording> recordings;
    QList<Video> videos;
};

// Empty `error` on success.
Truth readTruth(const QString& path, QString* error);

// [left, top, right, bottom) page pixels of page `page` -> the spread's canvas (902 x 570).
QRectF toCanvas(const QRect& pageBox, int page);

double iou(const QRectF& a, const QRectF& b);

// stdout of a program that exited with 0, else empty.
QByteArray run(const QString& program, const QStringList& args);
// Resource ids of one type in a package, as wrestool lists them.
QList<int> listed(const QString& package, const QString& type);
QByteArray extracted(const QString& package, const QString& type, int id);

// What ffprobe reads in a video: its streams' codecs and its length (0: unreadable).
struct Probe {
    QStringList codecs;
    double seconds = 0;
};
Probe probeVideo(const QString& path);

struct Pcm {
    int rate = 0;
    std::vector<float> samples;
};
// The samples of a 16-bit PCM mono WAV (empty when it is not one).
Pcm readPcm16(const QByteArray& wav);

} // namespace demo_truth
