#include "catalogue/CleanClose.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <ctime>
#include <sys/stat.h>
#endif

namespace {

// The file's identity, size and times to the nanosecond (the change time moves with every write and
// no program can set it back), and the commit counter SQLite keeps in the header.
QByteArray describe(const QString& catalogue)
{
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(28);
    if (header.size() != 28)
        return {};
    QByteArray text = header.mid(24, 4).toHex();
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0)
        return {};
    for (const long long value : {(long long)status.st_dev, (long long)status.st_ino, (long long)status.st_size,
                                  (long long)status.st_mtim.tv_sec, (long long)status.st_mtim.tv_nsec,
                                  (long long)status.st_ctim.tv_sec, (long long)status.st_ctim.tv_nsec})
        text += ' ' + QByteArray::number(value);
#else
    const QFileInfo info(catalogue);
    text += ' ' + QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) +
            ' ' + QByteArray::number(info.metadataChangeTime().toMSecsSinceEpoch());
#endif
    return text + '\n';
}

// File times advance by the system clock's ticks, not by every nanosecond: another write in the
// tick of the last one would leave them as they were. Waits (a few milliseconds at most) until that
// tick is over, so that any write after the note shows in the times.
void waitForTheTickOfTheLastWrite(const QString& catalogue)
{
#ifdef Q_OS_LINUX
    struct stat status {};
    if (::stat(QFile::encodeName(catalogue).constData(), &status) != 0)
        return;
    for (int i = 0; i < 100; ++i) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > status.st_ctim.tv_sec ||
            (now.tv_sec == status.st_ctim.tv_sec && now.tv_nsec > status.st_ctim.tv_nsec))
            return;
        QThread::msleep(1);
    }
#else
    Q_UNUSED(catalogue);
#endif
}

} // namespace

namespace CleanClose {

QString notePath(const QString& catalogue)
{
    return catalogue + QStringLiteral("-closed");
}

bool untouchedSince(const QString& catalogue)
{
    // A journal or log beside the file is a write that was under way, or one kept outside the file.
    for (const char* beside : {"-journal", "-wal"}) {
        if (QFileInfo::exists(catalogue + QLatin1String(beside)))
            return false;
    }
    QFile note(notePath(catalogue));
    if (!note.open(QIODevice::ReadOnly))
        return false;
    const QByteArray noted = note.read(512);
    return !noted.isEmpty() && noted == describe(catalogue);
}

QByteArray identity(const QString& catalogue)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(catalogue).constData(), &status) != 0)
        return {};
    return QByteArray::number((long long)status.st_dev) + ' ' + QByteArray::number((long long)status.st_ino);
#else
    return QFileInfo(catalogue).birthTime().toString(Qt::ISODateWithMs).toUtf8();
#endif
}

void forget(const QString& catalogue)
{
    QFile::remove(notePath(catalogue));
}

void note(const QString& catalogue)
{
    waitForTheTickOfTheLastWrite(catalogue);
    const QByteArray text = describe(catalogue);
    if (text.isEmpty())
        return;
    QSaveFile file(notePath(catalogue));
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}

} // namespace CleanClose
