// What an update server sends, as any bytes: the title list, an entry file and ProgVer.ini. Nothing
// crashes; no title that is allowed to travel can name a path outside the temporary folder; a title
// list never yields an empty, repeated or multi-line title; the version file is whole or invalid.
#include "update/UpdateProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// The file a fetched title would be written to stays inside the folder, whatever the title.
void mustStayInside(const QString& folder, const QString& title)
{
    const QString inside = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + title);
    if (!path.startsWith(inside + QLatin1Char('/')) || path.mid(inside.size() + 1).contains(QLatin1Char('/')))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/velquist-fuzz-XXXXXX")
                                                                       : QString());
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The title list.
    const QStringList titles = UpdateProtocol::ToSpiskok(bytes);
    QSet<QString> seen;
    for (const QString& title : titles) {
        if (title.isEmpty() || title.contains(QLatin1Char('\r')) || title.contains(QLatin1Char('\n')) ||
            seen.contains(title))
            abort();
        seen.insert(title);
    }
    const UpdateProtocol::NewItems items = UpdateProtocol::CheckNewItems(titles, [](const QString&) { return false; });
    for (const QString& title : items.fetch) {
        if (UpdateProtocol::checkTitle(title) != UpdateProtocol::TitleFault::None)
            abort();
        mustStayInside(dir.path(), title);
        UpdateProtocol::encodeTitle(title);
    }

    // An entry file.
    QString text;
    UpdateProtocol::entryText(bytes, text);

    // The version file.
    const QString version = dir.filePath(QStringLiteral("ProgVer.ini"));
    {
        QFile out(version);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        out.write(bytes);
    }
    const UpdateProtocol::ProgramVersion read = UpdateProtocol::readProgramVersion(version);
    if (!read.valid && read.IntVer != 0)
        abort();
    return 0;
}
