#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaEnum>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const ChildVariable = "VELQUIST_SINGLE_CHILD";
constexpr uid_t Nobody = 65534;

QString refusalName(SingleInstance::Refusal refusal)
{
    return QString::fromLatin1(QMetaEnum::fromType<SingleInstance::Refusal>().valueToKey(int(refusal)));
}

// A start in a process of its own: says "ready", claims the folder on a line from the test, says how
// that went and, when it runs, stays and says "raised" whenever another start asks for its window.
int childStart(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("ready");
    std::fflush(stdout);
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 1;
    SingleInstance single(qEnvironmentVariable(ChildVariable));
    if (!single.claim()) {
        std::printf("refused %s\n", qPrintable(refusalName(single.refusal())));
        return 0;
    }
    QObject::connect(&single, &SingleInstance::raiseRequested, [] {
        std::puts("raised");
        std::fflush(stdout);
    });
    std::puts("runs");
    std::fflush(stdout);
    return app.exec();
}

class Start {
public:
    explicit Start(const QString& folder, bool asNobody = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), folder);
        m_process.setProcessEnvironment(environment);
        if (asNobody)
            m_process.setChildProcessModifier([] {
                if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
                    _exit(126);
            });
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Start()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    QByteArray line(int ms = 10000)
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(ms))
                return QByteArray();
        return m_process.readLine().trimmed();
    }
    void go() { m_process.write("go\n"); }
    void kill()
    {
        m_process.kill(); // SIGKILL: nothing of the program runs on the way out
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// Fails the run at once, instead of hanging it, when a claim does not return.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                  std::fputs("FAIL! claim() did not return\n", stderr);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// A data folder with a settings file, beside a folder a link may lead into.
struct Fixture {
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QString outside = root.filePath(QStringLiteral("outside"));
    QString lock = data + QStringLiteral("/Velquist.lock");
    QString target = outside + QStringLiteral("/notes.txt");

    Fixture()
    {
        QDir().mkpath(data);
        QDir().mkpath(outside);
        write(data + QStringLiteral("/Options.ini"), "[Main]\r\nLanguage=0\r\n");
        write(target, "not a lock\n");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// What a folder holds, down to inodes, read without opening anything but regular files (a pipe
// would block).
QMap<QString, QByteArray> snapshot(const QString& folder, const QString& leaveOut = QString())
{
    QMap<QString, QByteArray> seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {};
        if (path == leaveOut || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        QByteArray what = QByteArray::number(status.st_mode, 8) + ' ' + QByteArray::number(qulonglong(status.st_ino));
        if (S_ISLNK(status.st_mode))
            what += ' ' + QFile::encodeName(QFile::symLinkTarget(path));
        if (S_ISREG(status.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                what += ' ' + file.readAll();
        }
        seen.insert(path, what);
    }
    return seen;
}

enum class Lock {
    Fresh,
    Empty,
    Garbage,
    OtherComputer,
    CrashedHere,
    Killed,
    OtherUsersLeftover,
    LinkToFile,
    DanglingLink,
    LinkToDevice,
    HardLink,
    Folder,
    Pipe,
    Socket,
    Device
};

// Leaves the odd lock in the fixture's data folder; *needsRoot when this user cannot make it.
void leave(Lock kind, const Fixture& f, bool* needsRoot)
{
    const QByteArray lock = QFile::encodeName(f.lock);
    switch (kind) {
    case Lock::Fresh:
        return;
    case Lock::Empty:
        return Fixture::write(f.lock, QByteArray());
    case Lock::Garbage:
        return Fixture::write(f.lock, QByteArray("\x7f\0\xff\xfe garbage without a line end", 30));
    case Lock::OtherComputer:
        return Fixture::write(f.lock, "4242\nVelquist\nfar-away-host\n");
    case Lock::CrashedHere:
        return Fixture::write(f.lock, "2147483000\nvelquist\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    case Lock::Killed: {
        Start holder(f.data);
        QCOMPARE(holder.line(), QByteArray("ready"));
        holder.go();
        QCOMPARE(holder.line(), QByteArray("runs"));
        holder.kill();
        return;
    }
    case Lock::OtherUsersLeftover:
        Fixture::write(f.lock, "4242\nVelquist\nhost\n");
        *needsRoot = geteuid() != 0 || ::chown(lock.constData(), Nobody, Nobody) != 0;
        return;
    case Lock::LinkToFile:
        QVERIFY(QFile::link(f.target, f.lock));
        return;
    case Lock::DanglingLink:
        QVERIFY(QFile::link(f.outside + QStringLiteral("/gone"), f.lock));
        return;
    case Lock::LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), f.lock));
        return;
    case Lock::HardLink:
        QCOMPARE(::link(QFile::encodeName(f.target).constData(), lock.constData()), 0);
        return;
    case Lock::Folder:
        QVERIFY(QDir().mkpath(f.lock));
        return Fixture::write(f.lock + QStringLiteral("/kept.txt"), "kept\n");
    case Lock::Pipe:
        QCOMPARE(::mkfifo(lock.constData(), 0644), 0);
        return;
    case Lock::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(lock.size()) < sizeof address.sun_path);
        std::copy(lock.begin(), lock.end(), address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        return;
    }
    case Lock::Device:
        *needsRoot = ::mknod(lock.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0;
        return;
    }
}

} // namespace

Q_DECLARE_METATYPE(Lock)

class tst_SingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyOnTheSameFolderRaisesTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second(dir.path() + QStringLiteral("/.")); // the same folder by another path
        QVERIFY(!second.claim());
        QCOMPARE(second.refusal(), SingleInstance::Refusal::Raised);
        QTRY_COMPARE(raised.count(), 1);
    }

    void copiesOnDifferentFoldersRunSideBySide()
    {
        QTemporaryDir one, two;
        SingleInstance first(one.path());
        SingleInstance second(two.path());
        QVERIFY(first.claim());
        QVERIFY(second.claim());
    }

    // A lock nobody holds is taken over whatever it is; what cannot be a lock file is named in the
    // refusal and left as it is. Nothing beside the lock, nor where a link leads, is touched.
    void anOddLockFile_data()
    {
        QTest::addColumn<Lock>("kind");
        QTest::addColumn<SingleInstance::Refusal>("refusal");
        QTest::addColumn<QString>("named");
        const auto runs = SingleInstance::Refusal::None;
        const auto notAFile = SingleInstance::Refusal::NotAFile;
        QTest::newRow("empty (a power cut)") << Lock::Empty << runs << QString();
        QTest::newRow("garbage") << Lock::Garbage << runs << QString();
        QTest::newRow("another computer's lock") << Lock::OtherComputer << runs << QString();
        QTest::newRow("a crashed copy's lock") << Lock::CrashedHere << runs << QString();
        QTest::newRow("a killed copy's lock") << Lock::Killed << runs << QString();
        QTest::newRow("another user's leftover") << Lock::OtherUsersLeftover << runs << QString();
        QTest::newRow("a link to a file elsewhere") << Lock::LinkToFile << runs << QString();
        QTest::newRow("a link to nowhere") << Lock::DanglingLink << runs << QString();
        QTest::newRow("a link to a device") << Lock::LinkToDevice << runs << QString();
        QTest::newRow("a hard link to a file elsewhere") << Lock::HardLink << runs << QString();
        QTest::newRow("a folder") << Lock::Folder << notAFile << QStringLiteral("папка");
        QTest::newRow("a named pipe") << Lock::Pipe << notAFile << QStringLiteral("именованный канал");
        QTest::newRow("a socket") << Lock::Socket << notAFile << QStringLiteral("сокет");
        QTest::newRow("a device") << Lock::Device << notAFile << QStringLiteral("устройство");
    }
    void anOddLockFile()
    {
        QFETCH(Lock, kind);
        QFETCH(SingleInstance::Refusal, refusal);
        QFETCH(QString, named);
        Fixture f;
        bool needsRoot = false;
        leave(kind, f, &needsRoot);
        if (needsRoot)
            QSKIP("this lock takes root to make");
        if (QTest::currentTestFailed())
            return;
        const bool runs = refusal == SingleInstance::Refusal::None;
        const QString replaced = runs ? f.lock : QString();
        const auto outsideBefore = snapshot(f.outside);
        const auto dataBefore = snapshot(f.data, replaced);

        SingleInstance copy(f.data);
        bool ran = false;
        {
            const Watchdog watchdog(20);
            ran = copy.claim();
        }
        QCOMPARE(copy.refusal(), refusal);
        QCOMPARE(ran, runs);
        QCOMPARE(snapshot(f.outside), outsideBefore);
        QCOMPARE(snapshot(f.data, replaced), dataBefore);
        if (!runs) {
            QCOMPARE(copy.message(), QDir::toNativeSeparators(f.lock) +
                                         QStringLiteral(" должен быть файлом блокировки Velquist, а это ") + named +
                                         QStringLiteral(". Velquist не может проверить, не работает ли с папкой "
                                                        "данных другая его копия. Удалите или переименуйте ") +
                                         QDir::toNativeSeparators(f.lock) +
                                         QStringLiteral(" и запустите программу снова."));
            return;
        }
        // The lock is a file of this copy's own now, and held: the next start raises this copy.
        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(f.lock).constData(), &status), 0);
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(status.st_uid, geteuid());
        QCOMPARE(status.st_nlink, nlink_t(1));
        QFile lock(f.lock);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QVERIFY(lock.readAll().startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        QSignalSpy raised(&copy, &SingleInstance::raiseRequested);
        SingleInstance second(f.data);
        QVERIFY(!second.claim());
        QCOMPARE(second.refusal(), SingleInstance::Refusal::Raised);
        QTRY_COMPARE(raised.count(), 1);
    }

    // Starts let go at the same moment, over any leftover, end with one copy running that the others
    // raised.
    void startsAtOnceLeaveOne_data()
    {
        QTest::addColumn<Lock>("kind");
        QTest::newRow("no lock") << Lock::Fresh;
        QTest::newRow("empty") << Lock::Empty;
        QTest::newRow("a killed copy's lock") << Lock::Killed;
        QTest::newRow("a link to nowhere") << Lock::DanglingLink;
        QTest::newRow("a link to a file elsewhere") << Lock::LinkToFile;
    }
    void startsAtOnceLeaveOne()
    {
        QFETCH(Lock, kind);
        Fixture f;
        bool needsRoot = false;
        leave(kind, f, &needsRoot);
        if (QTest::currentTestFailed())
            return;
        const auto outsideBefore = snapshot(f.outside);
        constexpr int Starts = 4;
        std::vector<std::unique_ptr<Start>> starts;
        for (int i = 0; i < Starts; ++i)
            starts.push_back(std::make_unique<Start>(f.data));
        for (const auto& start : starts)
            QCOMPARE(start->line(), QByteArray("ready"));
        for (const auto& start : starts)
            start->go();
        Start* running = nullptr;
        for (const auto& start : starts) {
            const QByteArray outcome = start->line();
            if (outcome == "runs") {
                QVERIFY2(!running, "two copies run on one folder");
                running = start.get();
            } else {
                QCOMPARE(outcome, QByteArray("refused Raised"));
            }
        }
        QVERIFY(running);
        for (int i = 1; i < Starts; ++i)
            QCOMPARE(running->line(), QByteArray("raised"));
        QCOMPARE(snapshot(f.outside), outsideBefore);
    }

    // A lock a live process holds, with nobody answering on this computer: never taken over, and the
    // refusal says whose it is.
    void aHeldLockNobodyAnswersFor_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<SingleInstance::Refusal>("refusal");
        QTest::addColumn<QString>("says");
        QTest::newRow("a copy on another computer (a network share)")
            << QByteArray("far-away-host") << SingleInstance::Refusal::OtherComputer
            << QStringLiteral(" использует копия Velquist на другом компьютере (far-away-host). ");
        QTest::newRow("a copy here without its socket")
            << QSysInfo::machineHostName().toUtf8() << SingleInstance::Refusal::NotAnswering
            << QStringLiteral(" занимает другая копия Velquist (процесс 4242), но она не отвечает. ");
    }
    void aHeldLockNobodyAnswersFor()
    {
        QFETCH(QByteArray, host);
        QFETCH(SingleInstance::Refusal, refusal);
        QFETCH(QString, says);
        Fixture f;
        Fixture::write(f.lock, "4242\nVelquist\n" + host + "\n");
        QFile held(f.lock);
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        const auto before = snapshot(f.data);

        SingleInstance copy(f.data);
        QVERIFY(!copy.claim());
        QCOMPARE(copy.refusal(), refusal);
        const QString text = copy.message();
        QVERIFY2(text.startsWith(QStringLiteral("Папку данных ") + QDir::toNativeSeparators(f.data) + says),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n\nФайл блокировки: ") + QDir::toNativeSeparators(f.lock)),
                 qPrintable(text));
        QCOMPARE(snapshot(f.data), before);
    }

    // Another user's copy is named, and not asked to the front: its window is on another desktop.
    void anotherUsersCopyIsNamedNotRaised()
    {
        if (geteuid() != 0)
            QSKIP("starting a copy as another user needs root");
        Fixture f;
        QVERIFY(QFile::setPermissions(f.root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(f.data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        Start holder(f.data, true);
        QCOMPARE(holder.line(), QByteArray("ready"));
        holder.go();
        QCOMPARE(holder.line(), QByteArray("runs"));

        SingleInstance copy(f.data);
        QVERIFY(!copy.claim());
        QCOMPARE(copy.refusal(), SingleInstance::Refusal::OtherUser);
        const passwd* nobody = getpwuid(Nobody);
        const QString name = nobody ? QString::fromLocal8Bit(nobody->pw_name) : QString::number(Nobody);
        QCOMPARE(copy.message(),
                 QStringLiteral("Папку данных ") + QDir::toNativeSeparators(f.data) +
                     QStringLiteral(" использует копия Velquist другого пользователя (") + name +
                     QStringLiteral("). Две копии не могут работать с одной папкой: закройте ту копию или запустите "
                                    "программу с другой папкой данных (--data-dir).\n\nФайл блокировки: ") +
                     QDir::toNativeSeparators(f.lock));
        QCOMPARE(holder.line(500), QByteArray()); // not raised
    }

    // Read-only media cannot hold a lock, and nothing on them can be written twice either.
    void aFolderThatCannotHoldALockStillRuns()
    {
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        SingleInstance copy(dir.path());
        QVERIFY(copy.claim());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return childStart(argc, argv);
    QCoreApplication app(argc, argv);
    tst_SingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
