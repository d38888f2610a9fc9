#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

bool FileExists(const QString& path)
{
    if (!path.endsWith(QLatin1Char('*'))) {
        const QFileInfo info(path);
        return info.isFile() && !info.isHidden();
    }
    const QString pattern = path.left(path.size() - 1);
    const int slash = int(pattern.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash);
    const QString prefix = pattern.mid(slash + 1);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
