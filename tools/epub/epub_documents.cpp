// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/epub_documents.h"

#include "tools/epub/xml_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace norvel::epub {
namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string padded(int page) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", page);
    return text;
}

std::string overlayId(int page) {
    return "mo-page-" + padded(page);
}

std::string xhtmlHead(const ExportBook& book, const std::string& title, int width, int height) {
    const std::string lang = xmlEscape(book.language);
    return std::string(kXmlHead) + "<!DOCTYPE html>\n" +
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"" +
           lang + "\" lang=\"" + lang + "\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
           xmlEscape(title) +
           "</title>\n<meta name=\"viewport\" content=\"width=" + std::to_string(width) +
           ", height=" + std::to_string(height) +
           "\"/>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"../style.css\"/>\n</head>\n";
}

std::string px(int value) {
    return std::to_string(value) + "px";
}

// The text sits in its box in as many lines as it was printed in, as far as
// its length tells (about half an em a character), so that a reader's
// selection covers what the pupil sees; what does not fit is cut off, unseen:
// the text is transparent over the picture.
std::string hotspotStyle(const PageBox& box, std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    int lines = 1;
    while (lines < 4) {
        const double font = 0.75 * box.height / lines;
        if (0.5 * font * static_cast<double>(characters) <= static_cast<double>(box.width) * lines)
            break;
        ++lines;
    }
    const int lineHeight = std::max(1, box.height / lines);
    const int font = std::max(1, lineHeight * 3 / 4);
    return "left:" + px(box.left) + ";top:" + px(box.top) + ";width:" + px(box.width) +
           ";height:" + px(box.height) + ";font-size:" + px(font) +
           ";line-height:" + px(lineHeight);
}

} // namespace

std::string pageDocumentName(int page) {
    return "pages/page-" + padded(page) + ".xhtml";
}
std::string pagePictureName(int page) {
    return "images/page-" + padded(page) + ".jpg";
}
std::string pageSoundName(int page) {
    return "audio/page-" + padded(page) + ".m4a";
}
std::string pageOverlayName(int page) {
    return "overlays/page-" + padded(page) + ".smil";
}
std::string videoDocumentName(int unit) {
    return "pages/unit-" + std::to_string(unit) + "-video.xhtml";
}
std::string videoFileName(int unit) {
    return "videos/unit-" + std::to_string(unit) + ".mp4";
}
std::string videoPosterName(int unit) {
    return "images/unit-" + std::to_string(unit) + "-poster.jpg";
}

std::string clockValue(int tenMs) {
    const int ms = tenMs * 10;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
}

std::string pageXhtml(const ExportBook& book, const ExportPage& page) {
    std::string out =
        xhtmlHead(book, "Page " + std::to_string(page.number), page.width, page.height);
    out += "<body>\n<div class=\"page\" style=\"width:" + px(page.width) +
           ";height:" + px(page.height) + "\">\n<img class=\"picture\" src=\"../" +
           pagePictureName(page.number) + "\" alt=\"Page " + std::to_string(page.number) +
           "\" style=\"width:" + px(page.width) + ";height:" + px(page.height) + "\"/>\n";
    for (const ExportHotspot& h : page.hotspots)
        out += "<p class=\"hotspot\" id=\"" + xmlEscape(h.id) + "\" style=\"" +
               hotspotStyle(h.box, h.text) + "\">" + xmlEscape(h.text) + "</p>\n";
    out += "</div>\n</body>\n</html>\n";
    return out;
}

std::string pageSmil(const ExportPage& page) {
    const std::string document = "../" + pageDocumentName(page.number);
    const std::string sound = "../" + pageSoundName(page.number);
    std::string out = std::string(kXmlHead) +
                      "<smil xmlns=\"http://www.w3.org/ns/SMIL\" "
                      "xmlns:epub=\"http://www.idpf.org/2007/ops\" version=\"3.0\">\n<body>\n";
    for (const ExportHotspot& h : page.hotspots) {
        if (!h.clip)
            continue;
        out += "<par id=\"par-" + xmlEscape(h.id) + "\"><text src=\"" + document + "#" +
               xmlEscape(h.id) + "\"/><audio src=\"" + sound + "\" clipBegin=\"" +
               clockValue(h.clip->begin10Ms) + "\" clipEnd=\"" + clockValue(h.clip->end10Ms) +
               "\"/></par>\n";
    }
    out += "</body>\n</smil>\n";
    return out;
}

std::string videoXhtml(const ExportBook& book, const ExportVideo& video) {
    const std::string unit = std::to_string(video.unit);
    std::string out = xhtmlHead(book, "Unit " + unit + " video", video.width, video.height);
    out += "<body>\n<div class=\"page\" style=\"width:" + px(video.width) +
           ";height:" + px(video.height) + "\">\n<video class=\"picture\" src=\"../" +
           videoFileName(video.unit) + "\" poster=\"../" + videoPosterName(video.unit) +
           "\" controls=\"controls\" width=\"" + std::to_string(video.width) + "\" height=\"" +
           std::to_string(video.height) + "\">\n<p>Unit " + unit +
           " video</p>\n</video>\n</div>\n</body>\n</html>\n";
    return out;
}

std::string packageDocument(const ExportBook& book) {
    int total10Ms = 0;
    for (const ExportPage& page : book.pages)
        total10Ms += page.sound10Ms;
    std::string out = std::string(kXmlHead) +
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                      "unique-identifier=\"book-id\" xml:lang=\"" +
                      xmlEscape(book.language) + "\">\n" +
                      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" +
                      "<dc:identifier id=\"book-id\">" + xmlEscape(book.identifier) +
                      "</dc:identifier>\n<dc:title>" + xmlEscape(book.title) +
                      "</dc:title>\n<dc:language>" + xmlEscape(book.language) + "</dc:language>\n";
    if (!book.author.empty())
        out += "<dc:creator>" + xmlEscape(book.author) + "</dc:creator>\n";
    out += "<meta property=\"dcterms:modified\">" + xmlEscape(book.modified) + "</meta>\n";
    out += "<meta property=\"rendition:layout\">pre-paginated</meta>\n";
    out += "<meta property=\"rendition:spread\">landscape</meta>\n";
    if (total10Ms > 0) {
        out += "<meta property=\"media:duration\">" + clockValue(total10Ms) + "</meta>\n";
        for (const ExportPage& page : book.pages)
            if (page.sound10Ms > 0)
                out += "<meta property=\"media:duration\" refines=\"#" + overlayId(page.number) +
                       "\">" + clockValue(page.sound10Ms) + "</meta>\n";
        out += std::string("<meta property=\"media:active-class\">") + kActiveClass + "</meta>\n";
    }
    out += "</metadata>\n<manifest>\n";
    out += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
           "properties=\"nav\"/>\n";
    out += "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    for (const ExportPage& page : book.pages) {
        const std::string p = padded(page.number);
        out += "<item id=\"page-" + p + "\" href=\"" + pageDocumentName(page.number) +
               "\" media-type=\"application/xhtml+xml\"";
        if (page.sound10Ms > 0)
            out += " media-overlay=\"" + overlayId(page.number) + "\"";
        out += "/>\n<item id=\"picture-" + p + "\" href=\"" + pagePictureName(page.number) +
               "\" media-type=\"image/jpeg\"";
        if (page.number == book.coverPage)
            out += " properties=\"cover-image\"";
        out += "/>\n";
        if (page.sound10Ms > 0) {
            out += "<item id=\"" + overlayId(page.number) + "\" href=\"" +
                   pageOverlayName(page.number) + "\" media-type=\"application/smil+xml\"/>\n";
            out += "<item id=\"sound-" + p + "\" href=\"" + pageSoundName(page.number) +
                   "\" media-type=\"audio/mp4\"/>\n";
        }
    }
    for (const ExportVideo& video : book.videos) {
        const std::string u = std::to_string(video.unit);
        out += "<item id=\"video-page-" + u + "\" href=\"" + videoDocumentName(video.unit) +
               "\" media-type=\"application/xhtml+xml\"/>\n";
        out += "<item id=\"video-" + u + "\" href=\"" + videoFileName(video.unit) +
               "\" media-type=\"video/mp4\"/>\n";
        out += "<item id=\"poster-" + u + "\" href=\"" + videoPosterName(video.unit) +
               "\" media-type=\"image/jpeg\"/>\n";
    }
    out += "</manifest>\n<spine page-progression-direction=\"ltr\">\n";
    for (const ExportPage& page : book.pages) {
        out += "<itemref idref=\"page-" + padded(page.number) + "\" properties=\"" +
               (page.side == Side::Left ? "page-spread-left" : "page-spread-right") + "\"/>\n";
        for (const ExportVideo& video : book.videos)
            if (video.afterPage == page.number)
                out += "<itemref idref=\"video-page-" + std::to_string(video.unit) +
                       "\" properties=\"rendition:page-spread-center\"/>\n";
    }
    out += "</spine>\n</package>\n";
    return out;
}

std::string navigationDocument(const ExportBook& book) {
    const std::string lang = xmlEscape(book.language);
    std::string out = std::string(kXmlHead) + "<!DOCTYPE html>\n" +
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                      "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"" +
                      lang + "\" lang=\"" + lang +
                      "\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" + xmlEscape(book.title) +
                      "</title>\n</head>\n<body>\n";
    out += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + xmlEscape(book.title) + "</h1>\n<ol>\n";
    for (std::size_t u = 0; u < book.unitFirstPages.size(); ++u) {
        const int unit = static_cast<int>(u) + 1;
        out += "<li><a href=\"" + pageDocumentName(book.unitFirstPages[u]) + "\">Unit " +
               std::to_string(unit) + "</a>";
        for (const ExportVideo& video : book.videos)
            if (video.unit == unit)
                out += "\n<ol><li><a href=\"" + videoDocumentName(unit) + "\">Unit " +
                       std::to_string(unit) + " video</a></li></ol>\n";
        out += "</li>\n";
    }
    out += "</ol>\n</nav>\n<nav epub:type=\"page-list\" id=\"page-list\" hidden=\"hidden\">\n"
           "<h1>Pages</h1>\n<ol>\n";
    for (const ExportPage& page : book.pages)
        out += "<li><a href=\"" + pageDocumentName(page.number) + "\">" +
               std::to_string(page.number) + "</a></li>\n";
    out += "</ol>\n</nav>\n</body>\n</html>\n";
    return out;
}

std::string styleSheet() {
    return std::string("@charset \"UTF-8\";\n"
                       "html, body { margin: 0; padding: 0; }\n"
                       ".page { position: relative; overflow: hidden; }\n"
                       ".picture { position: absolute; left: 0; top: 0; }\n"
                       ".hotspot { position: absolute; margin: 0; padding: 0; color: transparent;\n"
                       "  overflow: hidden; }\n"
                       ".") +
           kActiveClass + " { background-color: rgba(255, 221, 0, 0.35); }\n";
}

} // namespace norvel::epub
