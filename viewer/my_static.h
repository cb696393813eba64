// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page canvas: shows the spread on show, follows the pointer over its
// hotspots, plays a clicked sentence and judges find-it answers. Every draw
// first tears down what the previous draw set up.

#include "logic/book/hotspot_rect.h"
#include "platform/module.h"

#include <QLabel>
#include <QString>
#include <optional>
#include <vector>

class CFindItGame;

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

signals:
    // A draw has let go of the previous spread's hotspots (every draw but
    // the first), before it reads the new ones.
    void hotspotsReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void releaseAudioModules();
    void releaseSpreadResources();
    void readSpreadHotspots();
    void setOverHotspot(int over);
    void paintBoardBeneath();

    CFindItGame* m_pFindIt;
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
};
