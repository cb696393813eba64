#include "platform/own_resources.h"

namespace norvel {

QString ownResourcePath(const char* type, int id) {
    return QStringLiteral(":/res/%1/%2").arg(QString::fromLatin1(type)).arg(id);
}

QImage loadBitmap(int id) {
    return QImage(ownResourcePath("BITMAP", id));
}

} // namespace norvel
