#include "find/CatalogueStamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

void stampOf(const QString& path, qint64& size, qint64& modified)
{
    const QFileInfo file(path);
    size = file.exists() ? file.size() : -1;
    modified = file.exists() ? file.lastModified().toMSecsSinceEpoch() : 0;
}

// The big-endian counter at byte 24 of an SQLite file's header; -1 for a file too short to have one.
qint64 changeCounterOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return -1;
    const QByteArray bytes = file.read(4);
    if (bytes.size() != 4)
        return -1;
    qint64 counter = 0;
    for (const char byte : bytes)
        counter = (counter << 8) | static_cast<unsigned char>(byte);
    return counter;
}

} // namespace

CatalogueStamp CatalogueStamp::of(const QString& cataloguePath)
{
    CatalogueStamp stamp;
    stampOf(cataloguePath, stamp.size, stamp.modified);
    stampOf(cataloguePath + QStringLiteral("-wal"), stamp.walSize, stamp.walModified);
    stamp.changeCounter = changeCounterOf(cataloguePath);
    return stamp;
}

QString CatalogueStamp::toString() const
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(size).arg(modified).arg(walSize).arg(walModified).arg(changeCounter);
}

bool CatalogueStamp::operator==(const CatalogueStamp& other) const
{
    return size == other.size && modified == other.modified && walSize == other.walSize &&
           walModified == other.walModified && changeCounter == other.changeCounter;
}
