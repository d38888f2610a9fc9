#include "find/CatalogueStamp.h"

#include <QFile>
#include <filesystem>

namespace {

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

void stampOf(const QString& path, qint64& size, qint64& modified)
{
    std::error_code error;
    const auto file = fsPath(path);
    const auto bytes = std::filesystem::file_size(file, error);
    if (error) {
        size = -1;
        modified = 0;
        return;
    }
    size = static_cast<qint64>(bytes);
    const auto time = std::filesystem::last_write_time(file, error);
    modified = error ? 0 : static_cast<qint64>(time.time_since_epoch().count());
}

} // namespace

CatalogueStamp CatalogueStamp::of(const QString& cataloguePath)
{
    CatalogueStamp stamp;
    stampOf(cataloguePath, stamp.size, stamp.modified);
    stampOf(cataloguePath + QStringLiteral("-wal"), stamp.walSize, stamp.walModified);
    return stamp;
}

QString CatalogueStamp::toString() const
{
    return QStringLiteral("%1 %2 %3 %4").arg(size).arg(modified).arg(walSize).arg(walModified);
}

bool CatalogueStamp::operator==(const CatalogueStamp& other) const
{
    return size == other.size && modified == other.modified && walSize == other.walSize &&
           walModified == other.walModified;
}
