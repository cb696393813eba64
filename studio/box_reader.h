// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Read this box again": the printed text inside a hotspot's rectangle, read
// by the same recogniser the book maker uses, from the spread's picture at
// its own size.

#include "logic/book/hotspot_rect.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <string>

namespace norvel::bookmake {
class PageReader;
}

namespace norvel::studio {

class BoxReader {
public:
    BoxReader();
    ~BoxReader();

    // The words inside `rect` (canvas pixels) of `picture`, in reading order;
    // nothing read gives "". `language`: "eng" or "chi_sim+eng". False in
    // `ready` when that language's data is not installed.
    QString read(const QImage& picture, const HotspotRect& rect, const std::string& language,
                 bool* ready = nullptr);

private:
    std::map<std::string, std::unique_ptr<bookmake::PageReader>> m_readers;
};

// "eng", or "chi_sim+eng" for a text with Chinese characters in it.
std::string languageOfText(const QString& text);

} // namespace norvel::studio
