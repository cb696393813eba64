// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/truth_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace norvel::demo {

namespace {

// Writes down as JSON what was painted and spoken, so that other results can be compared with it.
// truthDocument builds three lists, using pageObject for pages, box for rectangles and millis for
// times. Recordings have no page number of their own: they are matched to pages by position, so
// both vectors must be in the same order. The file name helpers supply the names stored in the
// document.
QJsonArray box(const QRect& r) {
    // QRect's right() and bottom() are the last pixels inside, so one is added: a rectangle at
    // (10, 20), 30 wide and 40 high, gives [10, 20, 40, 60].
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Rounds to whole milliseconds but stays in seconds: 1.23456 becomes 1.235.
double millis(double seconds) {
    return std::round(seconds * 1000) / 1000;
}

QJsonObject pageObject(const PaintedPage& page) {
    QJsonArray sentences;
    for (const PrintedSentence& s : page.sentences) {
        sentences.append(QJsonObject{
            {"text", s.text}, {"box", box(s.letters)}, {"ink", box(s.ink)}, {"line", box(s.line)}});
    }
    QJsonArray marks;
    for (const Mark& m : page.marks) {
        marks.append(QJsonObject{{"kind", nameOf(m.kind)}, {"box", box(m.box)}});
    }
    QJsonArray things;
    for (const PlacedProp& p : page.props) {
        // toAlignedRect would widen a fractional box to whole pixels; the layout's boxes are whole
        // already and pass unchanged. A count of 0 is written too.
        QJsonObject thing{{"thing", nameOf(p.prop.thing)},
                          {"box", box(p.box.toAlignedRect())},
                          {"count", p.prop.count}};
        // An invalid colour leaves the key out; a valid one is written as #rrggbb, without alpha.
        if (p.prop.colour.isValid()) {
            thing.insert("colour", p.prop.colour.name());
        }
        // holds has a default even when nothing is held, so only the flag tells whether it means
        // anything.
        if (p.prop.holding) {
            thing.insert("holds", nameOf(p.prop.holds));
        }
        things.append(thing);
    }
    return {{"page", page.page},
            {"picture", QStringLiteral("pages/") + pageFileName(page.page)},
            {"width", page.picture.width()},
            {"height", page.picture.height()},
            {"sentences", sentences},
            {"marks", marks},
            {"things", things}};
}

} // namespace

// Pads to three digits, so 7 gives page-007.png; longer numbers are not cut.
QString pageFileName(int page) {
    return QStringLiteral("page-%1.png").arg(page, 3, 10, QLatin1Char('0'));
}

QString recordingFileName(int page) {
    return QStringLiteral("page-%1.wav").arg(page, 3, 10, QLatin1Char('0'));
}

QByteArray truthDocument(const std::vector<PaintedPage>& pages,
                         const std::vector<Recording>& recordings,
                         const std::vector<VideoTruth>& videos) {
    QJsonArray pageList;
    for (const PaintedPage& page : pages) {
        pageList.append(pageObject(page));
    }
    QJsonArray recordingList;
    // Runs over recordings, not pages, so an empty vector gives an empty list. There must not be
    // more recordings than pages, because pages[i] is read unchecked.
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        QJsonArray times;
        for (const Timed& t : recordings[i].sentences) {
            times.append(QJsonObject{{"start", millis(t.start)}, {"end", millis(t.end)}});
        }
        const int page = pages[i].page;
        recordingList.append(
            QJsonObject{{"page", page},
                        {"file", QStringLiteral("recordings/") + recordingFileName(page)},
                        {"seconds", millis(recordings[i].audio.seconds())},
                        {"sentences", times}});
    }
    QJsonArray videoList;
    for (const VideoTruth& v : videos) {
        videoList.append(QJsonObject{{"unit", v.unit},
                                     {"file", QStringLiteral("videos/unit%1.mp4").arg(v.unit)},
                                     {"seconds", millis(v.seconds)},
                                     {"sentences", QJsonArray::fromStringList(v.sentences)}});
    }
    const QJsonObject root{
        {"pages", pageList}, {"recordings", recordingList}, {"videos", videoList}};
    // QJsonObject sorts its keys, so they appear alphabetically rather than in the order written
    // above.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace norvel::demo
