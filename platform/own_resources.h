#pragma once
// The executable's own resources: Qt resources addressed by number.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace norvel {

// ":/res/<TYPE>/<id>", e.g. ":/res/BITMAP/137"
QString ownResourcePath(const char* type, int id);
// Loaded afresh at every call; null when missing.
QImage loadBitmap(int id);

} // namespace norvel
