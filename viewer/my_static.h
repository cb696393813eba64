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
};
