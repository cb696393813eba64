// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page canvas: shows the spread on show, follows the pointer over its
// hotspots, plays a clicked sentence and judges find-it answers. Every draw
// first tears down what the previous draw set up.

#include "logic/book/hotspot_rect.h"
#include "platform/module.h"
#include "platform/sound.h"
#include "viewer/sentence_menu.h"

#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CFindItGame;
namespace norvel {
class PagePictureDecoder;
}

class CMyStatic : public QLabel {
    Q_OBJECT
public:
    // The find-it game the canvas judges answers for and closes at each draw;
    // it outlives the canvas's use of it. Without one there is no question.
    explicit CMyStatic(QWidget* parent = nullptr, CFindItGame* findIt = nullptr);
    ~CMyStatic() override;

    // Puts the canvas at its place in the parent, against the parent's
    // current size; the main window calls it once it has its final size.
    void PlaceInParent();

    // The spread on show (1 to lastSpread()); showSpread draws `spread` next.
    int curSpread() const { return m_nCurSpread; }
    int lastSpread() const { return m_nLastSpread; }
    void showSpread(int spread);

    // Follows the pointer at `point` (canvas pixels): hover state and cursor.
    // Gives the tooltip text for the pointer there (empty: none), or nothing
    // while a find-it question is open, when the tip stays as it was.
    std::optional<QString> OnMouseMove(QPoint point);
    // The click at `point`: point-and-read, then the find-it judging.
    // False when the click was finished here (no default handling).
    bool OnLButtonDown(QPoint point);

    // The spread's hotspots as the last draw read them, and their texts.
    const std::vector<norvel::HotspotRect>& hotspotRects() const { return m_vecHotspotRects; }
    const std::vector<QString>& hotspotTexts() const { return m_vecHotspotTexts; }
    // The sentence packages loaded by clicks since the last draw.
    const std::vector<HMODULE>& audioModules() const { return m_vecAudioModules; }
    bool pageModuleLoaded() const { return m_hPageModule != nullptr; }
    // How many draws have run (for tests and the benchmark).
    int drawCount() const { return m_nDrawCount; }
    // How many of them decoded the picture, and at which of the decoder's
    // scaling factors, in eighths, the last JPEG was decoded.
    int pictureDecodeCount() const;
    int pictureScaleEighths() const;

    // Plays sentence `index` of the spread as a click does (its package
    // loaded and kept until the next draw) and shows it heard while its sound
    // plays. Nothing when the package is missing (its message shown).
    std::optional<norvel::SoundTicket> playSentence(int index);
    // The package the last sentence played from.
    HMODULE lastAudioModule() const;
    // The sentence shown heard, -1 for none.
    int heardSentence() const { return m_nHeard; }

    // The sentence last clicked, played or moved to with the keyboard, which
    // the window's reading keys act on; -1 for none yet on this spread.
    int currentSentence() const { return m_nCurrent; }
    void setCurrentSentence(int index);

    // The recording sign beside `sentence` with `left` (1 to 0) of the
    // recording to come, the mark of a take with `stars`; -1 takes it away.
    void showRecording(int sentence, double left);
    void showMark(int sentence, int stars);
    int markShown() const { return m_nMarkStars; }

    // Repaints that only change the marks over the picture; every other
    // repaint is a draw.
    int markRepaintCount() const { return m_nMarkRepaints; }

signals:
    // A draw has let go of the previous spread's hotspots (every draw but
    // the first), before it reads the new ones.
    void hotspotsReleased();
    // The pupil asked for `action` on sentence `index` (its menu, Space).
    void sentenceAction(SentenceAction action, int index);
    // A draw has read the spread's sentences; the keyboard's sentence moved
    // to `index` while the canvas has the focus.
    void sentencesRead();
    void currentMoved(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool questionOpen() const;
    QRect sentenceRect(int index) const;
    void repaintMarks(const QRect& area);
    void paintMarks(QPainter& painter);
    void openMenuAt(int index, QPoint global);
    void onSoundEnded(quint64 ticket);
    void setHeard(int index, quint64 ticket);
    void afterSentencesRead(bool newSpread);

    void releaseAudioModules();
    void releaseSpreadResources();
    void readSpreadHotspots();
    void setOverHotspot(int over);
    void paintBoardBeneath();
    // The page picture, pixel for pixel where it has the device size.
    void drawPicture(QPainter& painter, const QImage& image, QSize device);

    CFindItGame* m_pFindIt;
    // The spread's picture at the canvas's device size, decoded again only
    // when the spread or the size changes.
    std::unique_ptr<norvel::PagePictureDecoder> m_pPictures;
    HMODULE m_hPageModule = nullptr;
    std::vector<HMODULE> m_vecAudioModules;
    std::vector<norvel::HotspotRect> m_vecHotspotRects;
    std::vector<QString> m_vecHotspotTexts;
    int m_nLastSpread = 0;
    int m_nCurSpread = 1;
    int m_nHoverIndex = 0;
    int m_bDrawnOnce = 0;
    int m_bOverHotspot = 0;
    int m_nDrawCount = 0;
    bool m_bXmlMessageQueued = false; // one "err xml" box at a time

    QRegion m_marksPending; // asked to repaint for the marks only
    int m_nMarkRepaints = 0;
    int m_nHeard = -1; // the sentence being heard
    quint64 m_heardTicket = 0;
    int m_nCurrent = -1;
    int m_nDrawnSpread = 0;
    int m_nRecording = -1;
    double m_recordingLeft = 0;
    int m_nMarkSentence = -1;
    int m_nMarkStars = -1;
};
