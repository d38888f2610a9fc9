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
// names atomically); elsewhere the old tree is moved aside first.
bool swapIn(const QString& fresh, const QString& live)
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
    const QString old = live + QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::Id128);
    if (QFileInfo::exists(live) && !QDir().rename(live, old))
        return false;
    if (!QDir().rename(fresh, live)) {
        QDir().rename(old, live);
        return false;
    }
    removeTree(old);
    return true;
}

// Why an entry cannot travel, or an empty text.
QString refusal(const QString& title, const QString& text, QSet<QString>& taken)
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
    const QString live = root + QStringLiteral("/vq_upd");
    const QString fresh = root + QStringLiteral("/.vq_upd.new-") + QUuid::createUuid().toString(QUuid::Id128);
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
        const QString why = refusal(entry.title, entry.text, taken[entry.table]);
        if (!why.isEmpty()) {
            warn(QStringLiteral("%1: «%2» не опубликована: %3").arg(entry.table, entry.title, why));
            ++report.leftOut;
            continue;
        }
        const QByteArray name = Cp1251::encode(entry.title);
        const QByteArray path =
            QFile::encodeName(fresh + QLatin1Char('/') + entry.table + QStringLiteral("/base/")) + name;
        if (!writeRaw(path, Cp1251::encode(entry.text) + CrLf))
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

    if (!swapIn(fresh, live))
        return failed(QStringLiteral("Новое дерево сервера не удаётся поставить на место %1.").arg(live));
    report.ok = true;
    return report;
}

} // namespace ServerTree
