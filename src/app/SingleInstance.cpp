#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A start that finds the lock held waits this long for the holder's answer: the holder may be a
// start of a moment ago that has not opened its socket yet.
constexpr int PatienceMs = 3000;
constexpr int PollMs = 100;

// The same name for every start on the same folder, by whatever path it was given.
QString serverName(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(dataFolder) : canonical).toUtf8();
    return QStringLiteral("velquist-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

QString otherCopyAdvice()
{
    return QStringLiteral("Две копии не могут работать с одной папкой: закройте ту копию или запустите программу "
                          "с другой папкой данных (--data-dir).");
}

#ifdef Q_OS_UNIX

QString userName(uid_t uid)
{
    if (const passwd* entry = getpwuid(uid))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uid);
}

QString kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(mode))
        return QStringLiteral("именованный канал");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("устройство");
    if (S_ISSOCK(mode))
        return QStringLiteral("сокет");
    return QStringLiteral("файл неизвестного типа");
}

// What the holder wrote: its process, the program, its computer, its user (the first three as
// earlier versions wrote them).
QByteArray lockContents()
{
    const uid_t uid = geteuid();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' +
           QByteArray::number(uid) + '\n' + userName(uid).toUtf8() + '\n';
}

// Starts on one folder take turns at looking at and replacing the lock file, so that one start never
// removes a lock file another has just made in place of a link. Where a folder cannot be locked, the
// check that a locked file is still the one at the path keeps regular files sound.
class FolderTurn {
public:
    explicit FolderTurn(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        const QDeadlineTimer patience(PatienceMs);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK && !patience.hasExpired())
            QThread::msleep(2);
    }
    ~FolderTurn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

private:
    int m_fd;
};

void writeContents(int fd)
{
    if (::ftruncate(fd, 0) != 0)
        return;
    const QByteArray contents = lockContents();
    [[maybe_unused]] const ssize_t written = ::write(fd, contents.constData(), size_t(contents.size()));
    // Readable to other users, so that they learn whose copy holds the folder.
    ::fchmod(fd, 0644);
}

QList<QByteArray> readLines(int fd)
{
    char buffer[1024];
    const ssize_t size = pread(fd, buffer, sizeof buffer, 0);
    return size > 0 ? QByteArray(buffer, int(size)).split('\n') : QList<QByteArray>();
}

#endif

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_folder(QFileInfo(dataFolder).absoluteFilePath()),
      m_lockPath(QDir(m_folder).filePath(QStringLiteral("Velquist.lock"))), m_name(serverName(dataFolder))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

QString SingleInstance::message() const
{
    const QString folder = QDir::toNativeSeparators(m_folder);
    const QString file = QDir::toNativeSeparators(m_lockPath);
    const QString fileLine = QStringLiteral("\n\nФайл блокировки: ") + file;
    switch (m_refusal) {
    case Refusal::None:
    case Refusal::Raised:
        break;
    case Refusal::OtherUser:
        return QStringLiteral("Папку данных %1 использует копия Velquist другого пользователя (%2). ")
                   .arg(folder, m_detail) +
               otherCopyAdvice() + fileLine;
    case Refusal::OtherComputer:
        return QStringLiteral("Папку данных %1 использует копия Velquist на другом компьютере (%2). ")
                   .arg(folder, m_detail) +
               otherCopyAdvice() + fileLine;
    case Refusal::NotAnswering:
        return QStringLiteral("Папку данных %1 занимает другая копия Velquist%2, но она не отвечает. Закройте её или "
                              "дождитесь, пока она завершится, и запустите программу снова.")
                   .arg(folder, m_detail.isEmpty() ? QString() : QStringLiteral(" (процесс %1)").arg(m_detail)) +
               fileLine;
    case Refusal::NotAFile:
        return QStringLiteral("%1 должен быть файлом блокировки Velquist, а это %2. Velquist не может проверить, не "
                              "работает ли с папкой данных другая его копия. Удалите или переименуйте %1 и запустите "
                              "программу снова.")
            .arg(file, m_detail);
    }
    return QString();
}

bool SingleInstance::raiseRunningCopy()
{
    QLocalSocket peer;
    peer.connectToServer(m_name);
    if (!peer.waitForConnected(1000))
        return false;
    peer.write("raise\n");
    peer.waitForBytesWritten(1000);
    peer.disconnectFromServer();
    return true;
}

bool SingleInstance::refuse(Refusal why, const QString& detail)
{
    m_refusal = why;
    m_detail = detail;
    return false;
}

void SingleInstance::listen()
{
    // A server left behind by a crashed copy would refuse the name.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(m_name);
}

#ifdef Q_OS_UNIX

// The lock is the kernel's: an exclusive flock on Velquist.lock, held through the open descriptor for
// the life of the process and let go by the kernel however the process ends, so a lock file nobody
// holds is stale whatever it says. The file only tells others who holds it. Starts take turns at the
// folder, whoever removes a lock file holds its flock while doing so, and a start that locked a file
// checks it is still the one at the path, so two starts at once end with one holder.
bool SingleInstance::claim()
{
    const QDeadlineTimer patience(PatienceMs);
    for (int round = 0; round < 100; ++round) {
        refuse(Refusal::None);
        switch (tryLock()) {
        case Attempt::Locked:
            listen();
            return true;
        case Attempt::NoLock:
            return true;
        case Attempt::Refused:
            return false;
        case Attempt::Retry:
            break;
        case Attempt::Held:
            if (askHolder() || patience.hasExpired())
                return false;
            QThread::msleep(PollMs);
            break;
        }
    }
    // The file kept changing under us; run as on a folder that cannot hold a lock.
    refuse(Refusal::None);
    return true;
}

// The lock is held by a live process of our user: ours answers and is raised, or the refusal says
// whose it is. False while it is worth asking again.
bool SingleInstance::askHolder()
{
    if (raiseRunningCopy())
        return !refuse(Refusal::Raised);
    const QString host = m_holder.value(2);
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return !refuse(Refusal::OtherComputer, host);
    refuse(Refusal::NotAnswering, m_holder.value(0));
    return false;
}

SingleInstance::Attempt SingleInstance::refused(Refusal why, const QString& detail)
{
    refuse(why, detail);
    return Attempt::Refused;
}

SingleInstance::Attempt SingleInstance::tryLock()
{
    const FolderTurn turn(m_folder);
    const QByteArray path = QFile::encodeName(m_lockPath);
    struct stat found {};
    if (::lstat(path.constData(), &found) == 0) {
        if (S_ISLNK(found.st_mode)) {
            // A link may lead anywhere, and nothing is written through it: unless our running copy
            // answers, the link is replaced by a lock file of our own.
            if (raiseRunningCopy())
                return refused(Refusal::Raised);
            return ::unlink(path.constData()) == 0 || errno == ENOENT ? Attempt::Retry : Attempt::NoLock;
        }
        if (!S_ISREG(found.st_mode)) {
            // Never opened: a named pipe would block the start, a device could be anything.
            if (raiseRunningCopy())
                return refused(Refusal::Raised);
            return refused(Refusal::NotAFile, kindOfFile(found.st_mode));
        }
    } else if (errno != ENOENT) {
        return Attempt::NoLock;
    }

    // O_NONBLOCK and O_NOFOLLOW in case the path was swapped for a pipe or a link since lstat.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Another user's file, or read-only media: a lock needs no writing.
        writable = false;
        fd = ::open(path.constData(), O_RDONLY | flags);
    }
    if (fd < 0) {
        if (errno == ELOOP)
            return Attempt::Retry;
        if (errno == EACCES && ::lstat(path.constData(), &found) == 0 && found.st_uid != geteuid())
            return refused(Refusal::OtherUser, userName(found.st_uid));
        // The folder cannot hold a lock (read-only media, no such folder): nothing there can be
        // written twice either, so this copy runs.
        return Attempt::NoLock;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Attempt::Retry;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const QList<QByteArray> lines = readLines(fd);
        ::close(fd);
        if (error == EWOULDBLOCK) {
            if (opened.st_uid != geteuid()) {
                // Not asked to come to the front: its window is on another user's desktop.
                return refused(Refusal::OtherUser, userName(opened.st_uid));
            }
            m_holder.clear();
            for (const QByteArray& line : lines)
                m_holder.append(QString::fromUtf8(line));
            return Attempt::Held;
        }
        // A file system without locks: the running copy's answer is the only word.
        if (raiseRunningCopy())
            return refused(Refusal::Raised);
        fd = ::open(path.constData(), O_RDWR | flags);
        if (fd < 0)
            return Attempt::NoLock;
        if (opened.st_nlink == 1)
            writeContents(fd);
        m_fd = fd;
        return Attempt::Locked;
    }
    // Locked; but a start that took over a stale lock may have removed this file meanwhile.
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) {
        ::close(fd);
        return Attempt::Retry;
    }
    // A file we may not write, another user's, or one with another name elsewhere (a hard link) is
    // replaced by a fresh one of ours; where it cannot be removed, it is held as it is.
    const bool ours = writable && opened.st_nlink == 1 && opened.st_uid == geteuid();
    if (!ours && ::unlink(path.constData()) == 0) {
        ::close(fd);
        return Attempt::Retry;
    }
    if (ours)
        writeContents(fd);
    m_fd = fd;
    return Attempt::Locked;
}

#else

// Elsewhere QLockFile keeps the lock: a live owner keeps the file open, so the system refuses to
// remove it, while a file nobody has open is stale whatever it says.
bool SingleInstance::claim()
{
    refuse(Refusal::None);
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer patience(PatienceMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return true;
        if (raiseRunningCopy())
            return refuse(Refusal::Raised);
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0)) {
            listen();
            return true;
        }
        if (patience.hasExpired()) {
            qint64 pid = 0;
            QString app, host;
            m_lock->getLockInfo(&pid, &host, &app);
            if (!host.isEmpty() && host != QSysInfo::machineHostName())
                return refuse(Refusal::OtherComputer, host);
            return refuse(Refusal::NotAnswering, pid > 0 ? QString::number(pid) : QString());
        }
        QThread::msleep(PollMs);
    }
}

#endif
