// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text documents of the exported book: a page's XHTML and its media
// overlay, a video page, the package document, the navigation document and
// the style sheet. Every name and number comes from the model below; every
// text is escaped on the way in.

#include "tools/epub/page_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::epub {

inline constexpr const char* kActiveClass = "-epub-media-overlay-active";

struct ClipTimes {
    int begin10Ms = 0;
    int end10Ms = 0;
};

struct ExportHotspot {
    std::string id; // the element's id, "h0", "h1", ... (the hotspot's index)
    std::string text;
    PageBox box;
    std::optional<ClipTimes> clip; // nothing: no sound
};

struct ExportPage {
    int number = 0; // the book's page number: 2n and 2n + 1 for spread n
    Side side = Side::Left;
    int width = 0;
    int height = 0;
    std::vector<ExportHotspot> hotspots; // in the order of the hotspot document
    int sound10Ms = 0;                   // 0: no sound, no overlay
};

struct ExportVideo {
    int unit = 0;
    int width = 0;
    int height = 0;
    int afterPage = 0; // the book page the video page follows
};

struct ExportBook {
    std::string title;
    std::string author; // may be empty
    std::string language;
    std::string identifier; // urn:uuid:...
    std::string modified;   // CCYY-MM-DDThh:mm:ssZ
    int coverPage = 3;
    std::vector<ExportPage> pages;
    std::vector<ExportVideo> videos;
    std::vector<int> unitFirstPages; // the book page each unit starts on
};

// Names inside the container.
std::string pageDocumentName(int page);  // "pages/page-002.xhtml"
std::string pagePictureName(int page);   // "images/page-002.jpg"
std::string pageSoundName(int page);     // "audio/page-002.m4a"
std::string pageOverlayName(int page);   // "overlays/page-002.smil"
std::string videoDocumentName(int unit); // "pages/unit-1-video.xhtml"
std::string videoFileName(int unit);     // "videos/unit-1.mp4"
std::string videoPosterName(int unit);   // "images/unit-1-poster.jpg"

// SMIL clock value, h:mm:ss.fff
std::string clockValue(int tenMs);

std::string pageXhtml(const ExportBook& book, const ExportPage& page);
std::string pageSmil(const ExportPage& page);
std::string videoXhtml(const ExportBook& book, const ExportVideo& video);
std::string packageDocument(const ExportBook& book);
std::string navigationDocument(const ExportBook& book);
std::string styleSheet();

} // namespace norvel::epub
