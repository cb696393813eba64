#pragma once
// The page canvas: shows the spread on show, follows the pointer over its
// hotspots, plays a clicked sentence and judges find-it answers. Every draw
// first tears down what the previous draw set up.

#include "content/hotspot_rect.h"
#include "platform/module.h"

#include <QLabel>
#include <QString>
#include <vector>

class CMyStatic : public QLabel {
    Q_OBJECT
public:
    explicit CMyStatic(QWidget* parent = nullptr);
    ~CMyStatic() override;

    HMODULE m_hPageModule = nullptr;
    std::vector<HMODULE> m_vecAudioModules;
    std::vector<norvel::HotspotRect> m_vecHotspotRects;
    std::vector<QString> m_vecHotspotTexts;
    int m_nLastSpread;
    int m_nCurSpread = 1;
    int m_nHoverIndex = 0;
    int m_bDrawnOnce = 0;
    int m_bOverHotspot = 0;
    int m_bFindItOpen = 0;
    int m_nFindItTarget = 0;

    // Puts the canvas at its place in the parent, against the parent's
    // current size; the main window calls it once it has its final size.
    void PlaceInParent();
    // Follows the pointer at `point` (canvas pixels): hover state, cursor and
    // the main window's tooltip text. Frozen while a find-it question is open.
    void OnMouseMove(QPoint point);
    // The click at `point`: point-and-read, then the find-it judging.
    // False when the click was finished here (no default handling).
    bool OnLButtonDown(QPoint point);

    // How many draws have run (for tests and the benchmark).
    int drawCount() const { return m_nDrawCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void releaseAudioModules();
    void releaseSpreadResources();
    void readSpreadHotspots();
    void setOverHotspot(int over);
    void paintBoardBeneath();

    int m_nDrawCount = 0;
    bool m_bXmlMessageQueued = false; // one "err xml" box at a time
};
