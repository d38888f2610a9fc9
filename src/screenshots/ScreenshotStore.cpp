#include "screenshots/ScreenshotStore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A listing taken this soon after the folder's last change may have missed a change made in the
// same tick of the file system's clock, so it is read again on the next lookup.
constexpr qint64 SettleMs = 2000;

bool forbidden(QChar c)
{
    if (c == QLatin1Char('/') || c.unicode() == 0)
        return true;
#ifdef Q_OS_WIN
    static const QString more = QStringLiteral("\\:*?\"<>|");
    return c.unicode() < 0x20 || more.contains(c);
#else
    return false;
#endif
}

} // namespace

ScreenshotStore::ScreenshotStore(const QString& folder) : m_folder(folder)
{
}

QString ScreenshotStore::path(const QString& name) const
{
    return m_folder + QLatin1Char('/') + name;
}

QString ScreenshotStore::safeName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (forbidden(c))
            c = QLatin1Char('_');
    }
    return out;
}

QString ScreenshotStore::pictureName(const QString& title, const QString& ext)
{
    return safeName(ext.isEmpty() ? title : title + QLatin1Char('.') + ext);
}

QString ScreenshotStore::prefixedName(const QString& title, const QString& prefix, const QString& ext)
{
    return pictureName(title + QLatin1Char('_') + prefix, ext);
}

void ScreenshotStore::refreshIfChanged()
{
    const QFileInfo info(m_folder);
    const bool folderExists = info.isDir();
    const qint64 modified = folderExists ? info.lastModified().toMSecsSinceEpoch() : 0;
    if (m_valid && folderExists == m_folderExisted && modified == m_folderModified &&
        m_listedAt - m_folderModified >= SettleMs)
        return;

    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
#ifndef Q_OS_WIN
    filters |= QDir::Hidden; // a title may begin with a dot (".NET")
#endif
    std::vector<std::pair<QString, QString>> entries; // folded name, name
    if (folderExists) {
        QDirIterator it(m_folder, filters);
        while (it.hasNext()) {
            const QString name = it.nextFileInfo().fileName();
            entries.emplace_back(name.toCaseFolded(), name);
        }
    }
    std::sort(entries.begin(), entries.end());
    m_names.clear();
    m_folded.clear();
    m_names.reserve(qsizetype(entries.size()));
    m_folded.reserve(qsizetype(entries.size()));
    for (auto& [folded, name] : entries) {
        m_folded << std::move(folded);
        m_names << std::move(name);
    }
    m_valid = true;
    m_folderExisted = folderExists;
    m_folderModified = modified;
    m_listedAt = QDateTime::currentMSecsSinceEpoch();
}

std::pair<int, int> ScreenshotStore::range(const QString& title)
{
    refreshIfChanged();
    const QString prefix = safeName(title).toCaseFolded();
    // The names beginning with prefix sit together in folded order, starting at its lower bound.
    const auto first = std::lower_bound(m_folded.cbegin(), m_folded.cend(), prefix);
    auto last = first;
    while (last != m_folded.cend() && last->startsWith(prefix))
        ++last;
    return {int(first - m_folded.cbegin()), int(last - m_folded.cbegin())};
}

QStringList ScreenshotStore::pictures(const QString& title)
{
    const auto [first, last] = range(title);
    return m_names.mid(first, last - first);
}

bool ScreenshotStore::hasPictures(const QString& title)
{
    const auto [first, last] = range(title);
    return last > first;
}

bool ScreenshotStore::exists(const QString& name) const
{
    return QFileInfo::exists(path(name));
}

bool ScreenshotStore::copyIn(const QString& source, const QString& name, QString* error)
{
    m_valid = false;
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("не удаётся создать папку ") + QDir::toNativeSeparators(m_folder);
        return false;
    }
    if (!QFileInfo(source).isFile()) {
        if (error)
            *error = QStringLiteral("файл ") + QDir::toNativeSeparators(source) + QStringLiteral(" не найден");
        return false;
    }
    if (exists(name)) {
        if (error)
            *error = QStringLiteral("файл ") + name + QStringLiteral(" уже есть");
        return false;
    }
    QFile in(source);
    // QFile::copy writes a temporary file and renames it, and never replaces an existing target.
    if (!in.copy(path(name))) {
        if (error)
            *error = in.errorString();
        return false;
    }
    return true;
}

bool ScreenshotStore::remove(const QString& name, QString* error)
{
    m_valid = false;
    QFile file(path(name));
    if (file.remove())
        return true;
    if (error)
        *error = file.exists() ? file.errorString() : QStringLiteral("файл не найден");
    return false;
}
