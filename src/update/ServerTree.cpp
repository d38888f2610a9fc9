#include "update/ServerTree.h"

#include "catalogue/CatalogueStore.h"
#include "catalogue/Categories.h"
#include "settings/Cp1251.h"
#include "update/UpdateProtocol.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ServerTree {

namespace {

const QByteArray CrLf("\r\n");

// Writes bytes into a file whose name is given in bytes (entry files are named by their
// Windows-1251 bytes, whatever the local file names' encoding).
bool writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += n;
    }
    return ::close(fd) == 0;
}

namespace fs = std::filesystem;

// Entry files carry Windows-1251 names that are not UTF-8, which Qt's directory walks cannot name;
// the tree is walked and removed by its bytes.
fs::path bytePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

void removeTree(const QString& path)
{
    std::error_code ignored;
    fs::remove_all(bytePath(path), ignored);
}

// Copies the old tree into the new one, leaving out what is about to be rewritten. Files are
// hard-linked where the file system allows: the archive may be large.
bool carryOver(const QString& from, const QString& to, const QSet<QString>& rewritten)
{
    std::error_code error;
    const fs::path source = bytePath(from);
    if (!fs::is_directory(source, error))
        return true;
    const fs::path target = bytePath(to);
    for (const fs::directory_entry& top : fs::directory_iterator(source, error)) {
        const std::string name = top.path().filename().string();
        if (rewritten.contains(QFile::decodeName(QByteArray::fromStdString(name))))
            continue;
        fs::copy(top.path(), target / name, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
        if (error) {
            error.clear();
            fs::copy(top.path(), target / name, fs::copy_options::recursive, error);
            if (error)
                return false;
        }
    }
    return !error;
}

// Puts the new tree in the old one's place in one step where the system can (Linux swaps two
// names atomically); elsewhere the old tree is moved aside to `aside` first.
bool swapIn(const QString& fresh, const QString& live, const QString& aside)
{
    const QByteArray a = QFile::encodeName(fresh);
    const QByteArray b = QFile::encodeName(live);
#ifdef RENAME_EXCHANGE
    if (QFileInfo::exists(live) &&
        ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) {
        removeTree(fresh); // now the old tree
        return true;
    }
#endif
    if (QFileInfo::exists(live) && !QDir().rename(live, aside))
        return false;
    if (!QDir().rename(fresh, live)) {
        QDir().rename(aside, live);
        return false;
    }
    removeTree(aside);
    return true;
}

// The working names of one run beside vq_upd/: the tree being written, the old tree moved aside
// (where names cannot be swapped) and the lock that says the run is alive.
const std::string NewPrefix = ".vq_upd.new-";
const std::string AsidePrefix = ".vq_upd.old-";
const std::string LockPrefix = ".vq_upd.lock-";
// Where versions before the lock moved the old tree aside.
const std::string UnlockedAsidePrefix = "vq_upd.old-";

// The lock of one publishing run: `.vq_upd.lock-<id>` beside vq_upd/, flock'ed for the run's whole
// life. The system drops the lock when the process dies however it dies, so a later run can tell the
// leftovers of a killed run from the work of one still running.
class RunLock {
public:
    explicit RunLock(const QString& root)
    {
        // Another run's clean-up may take and remove a lock file in the moment between its creation
        // and its lock; then the run starts again under another id.
        for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
            m_id = QUuid::createUuid().toString(QUuid::Id128);
            m_path = QFile::encodeName(root) + '/' + QByteArray::fromStdString(LockPrefix) + m_id.toLatin1();
            const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            struct stat held = {}, named = {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::lstat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                m_fd = fd;
            else
                ::close(fd);
        }
    }
    ~RunLock()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool held() const { return m_fd >= 0; }
    const QString& id() const { return m_id; }

private:
    int m_fd = -1;
    QString m_id;
    QByteArray m_path;
};

// Removes what killed runs left beside vq_upd/: their half-written trees, the old trees they had
// moved aside and their lock files. A run whose lock is still held is alive and keeps its work. A
// tree with no lock file at all comes from a version before the lock; it is taken as dead, as a
// version that old publishing into the same folder at this very moment is unlikely. An old tree
// moved aside while vq_upd/ is missing is a swap cut short: it is put back, so the tables not being
// published now are carried over.
void removeLeftovers(const fs::path& root, const QString& ownId, const std::function<void(const QString&)>& warn)
{
    const auto startsWith = [](const std::string& name, const std::string& prefix) {
        return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
    };
    QSet<QByteArray> ids;
    std::vector<fs::path> unlockedAside;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& prefix : {NewPrefix, AsidePrefix, LockPrefix}) {
            if (startsWith(name, prefix))
                ids.insert(QByteArray::fromStdString(name.substr(prefix.size())));
        }
        if (startsWith(name, UnlockedAsidePrefix))
            unlockedAside.push_back(entry.path());
    }
    ids.remove(ownId.toLatin1());

    const fs::path live = root / "vq_upd";
    const auto putAway = [&](const fs::path& path, bool aside) {
        std::error_code failed;
        const fs::file_status status = fs::symlink_status(path, failed);
        if (!fs::exists(status))
            return;
        if (aside && fs::is_directory(status) && !fs::exists(fs::symlink_status(live, failed))) {
            fs::rename(path, live, failed);
            if (!failed) {
                warn(QStringLiteral("Дерево vq_upd/ восстановлено из %1: прошлая публикация прервалась при замене.")
                         .arg(QFile::decodeName(QByteArray::fromStdString(path.filename().string()))));
                return;
            }
        }
        fs::remove_all(path, failed); // symbolic links are removed, not followed
        if (failed)
            warn(QStringLiteral("Остаток прерванной публикации %1 не удаётся удалить.")
                     .arg(QFile::decodeName(QByteArray::fromStdString(path.string()))));
    };
    for (const QByteArray& id : std::as_const(ids)) {
        const std::string suffix = id.toStdString();
        const fs::path lock = root / (LockPrefix + suffix);
        const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT)
            continue; // cannot tell whether its run lives
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue; // a run still at work
        }
        putAway(root / (NewPrefix + suffix), false);
        putAway(root / (AsidePrefix + suffix), true);
        if (fd >= 0) {
            ::unlink(lock.c_str());
            ::close(fd);
        }
    }
    for (const fs::path& path : unlockedAside)
        putAway(path, true);
}

// Why an entry cannot travel, or an empty text; `file` gets the entry file's bytes.
QString refusal(const QString& title, const QString& text, QSet<QString>& taken, QByteArray& file)
{
    switch (UpdateProtocol::checkTitle(title)) {
    case UpdateProtocol::TitleFault::Unsafe:
        return QStringLiteral("название нельзя сделать именем файла или записать в кодировке Windows-1251");
    case UpdateProtocol::TitleFault::TooLong:
        return QStringLiteral("название длиннее %1 знаков").arg(CatalogueStore::MaxTitleLength);
    case UpdateProtocol::TitleFault::None:
        break;
    }
    if (!Cp1251::canEncode(text) || text.contains(QChar(0)))
        return QStringLiteral("текст нельзя записать в кодировке Windows-1251");
    file = Cp1251::encode(text) + CrLf;
    if (file.size() > UpdateProtocol::EntryCap)
        return QStringLiteral("файл записи %1 байт, программа не скачивает файлы больше %2 байт")
            .arg(file.size())
            .arg(UpdateProtocol::EntryCap);
    const QString key = title.toUpper();
    if (taken.contains(key))
        return QStringLiteral("такое название уже опубликовано (регистр букв не различается)");
    taken.insert(key);
    return QString();
}

} // namespace

Report publish(const Options& options)
{
    Report report;
    const auto warn = [&](const QString& text) {
        if (options.warn)
            options.warn(text);
    };

    QStringList tables = options.tables;
    if (tables.isEmpty()) {
        for (const Category& category : Categories::all())
            tables << category.table();
    }
    for (const QString& table : std::as_const(tables)) {
        if (!Categories::isTable(table)) {
            report.error = QStringLiteral("Неизвестный раздел: %1").arg(table);
            return report;
        }
    }
    if (!QFileInfo::exists(options.catalogue)) {
        report.error = QStringLiteral("Файл каталога не найден: %1").arg(options.catalogue);
        return report;
    }
    CatalogueStore store(options.catalogue);
    const StoreResult opened = store.open();
    if (!opened.ok) {
        report.error = opened.error;
        return report;
    }

    // Every title and text is read before anything is written.
    struct Entry {
        QString table;
        QString title;
        QString text;
    };
    QVector<Entry> entries;
    for (const QString& table : std::as_const(tables)) {
        QVector<TitleRow> rows;
        StoreResult read = store.titles(table, rows);
        for (const TitleRow& row : std::as_const(rows)) {
            QString text;
            if (read.ok)
                read = store.text(table, row.id, text);
            if (!read.ok)
                break;
            entries.append({table, row.title, text});
        }
        if (!read.ok) {
            report.error = read.error;
            return report;
        }
    }
    store.close();

    const QString root = QDir(options.root).absolutePath();
    if (!QDir().mkpath(root)) {
        report.error = QStringLiteral("Папку %1 не удаётся создать.").arg(root);
        return report;
    }
    const RunLock lock(root);
    if (!lock.held()) {
        report.error = QStringLiteral("В папке %1 не удаётся создать файл блокировки.").arg(root);
        return report;
    }
    removeLeftovers(bytePath(root), lock.id(), warn);
    const QString live = root + QStringLiteral("/vq_upd");
    const QString fresh = root + QLatin1Char('/') + QString::fromStdString(NewPrefix) + lock.id();
    const QString aside = root + QLatin1Char('/') + QString::fromStdString(AsidePrefix) + lock.id();
    const auto failed = [&](const QString& error) {
        removeTree(fresh);
        report.error = error;
        report.published = 0;
        return report;
    };
    QSet<QString> rewritten(tables.begin(), tables.end());
    if (options.version) {
        rewritten.insert(QStringLiteral("ProgVer.ini"));
        if (!options.archive.isEmpty())
            rewritten.insert(QStringLiteral("update.rar"));
    }
    if (!QDir().mkpath(fresh) || !carryOver(live, fresh, rewritten))
        return failed(QStringLiteral("Новое дерево сервера не удаётся записать в %1.").arg(fresh));

    QHash<QString, QByteArray> lists;
    QHash<QString, QSet<QString>> taken;
    for (const QString& table : std::as_const(tables)) {
        if (!QDir().mkpath(fresh + QLatin1Char('/') + table + QStringLiteral("/base")))
            return failed(QStringLiteral("Папку раздела %1 не удаётся создать.").arg(table));
        lists[table];
    }
    const int total = int(entries.size());
    for (int i = 0; i < total; ++i) {
        const Entry& entry = entries.at(i);
        QByteArray file;
        const QString why = refusal(entry.title, entry.text, taken[entry.table], file);
        if (!why.isEmpty()) {
            warn(QStringLiteral("%1: «%2» не опубликована: %3").arg(entry.table, entry.title, why));
            ++report.leftOut;
            continue;
        }
        const QByteArray name = Cp1251::encode(entry.title);
        const QByteArray path =
            QFile::encodeName(fresh + QLatin1Char('/') + entry.table + QStringLiteral("/base/")) + name;
        if (!writeRaw(path, file))
            return failed(QStringLiteral("Файл записи «%1» не удаётся записать.").arg(entry.title));
        lists[entry.table] += name + CrLf;
        ++report.published;
        if (options.progress && (i + 1) % 1000 == 0)
            options.progress(i + 1, total);
    }
    if (options.progress && total >= 1000)
        options.progress(total, total);
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        const QString list = fresh + QLatin1Char('/') + it.key() + QStringLiteral("/spisok.txt");
        if (!writeRaw(QFile::encodeName(list), it.value()))
            return failed(QStringLiteral("Список раздела %1 не удаётся записать.").arg(it.key()));
    }

    if (options.version) {
        QByteArray ini = "[Update]\r\nIntVer=" + QByteArray::number(options.intVer) +
                         "\r\nTxtVer=" + Cp1251::encode(options.txtVer) + "\r\n";
        if (!options.archive.isEmpty()) {
            QFile archive(options.archive);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (!archive.open(QIODevice::ReadOnly) || !hash.addData(&archive) ||
                !QFile::copy(options.archive, fresh + QStringLiteral("/update.rar")))
                return failed(QStringLiteral("Архив %1 не удаётся прочитать.").arg(options.archive));
            ini += "Sha256=" + hash.result().toHex() + "\r\n";
        }
        if (!writeRaw(QFile::encodeName(fresh + QStringLiteral("/ProgVer.ini")), ini))
            return failed(QStringLiteral("ProgVer.ini не удаётся записать."));
    }

    if (!swapIn(fresh, live, aside))
        return failed(QStringLiteral("Новое дерево сервера не удаётся поставить на место %1.").arg(live));
    report.ok = true;
    return report;
}

} // namespace ServerTree
