#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

// What the small tool asks of the desktop, for real: command lines started without a shell from
// the search path, and processes ended by their program's exact name, the user's own only.

namespace {

// The processes of this user whose kernel name (cut to 15 characters) is name and that still run.
QList<qint64> running(const QString& name)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        if (QString::fromLocal8Bit(comm.readAll()).trimmed() != name.left(15))
            continue;
        if (!status.readAll().contains("State:\tZ"))
            found << entry.toLongLong();
    }
    return found;
}

class Programs {
public:
    Programs()
    {
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_path);
    }
    ~Programs()
    {
        for (const QString& name : m_names)
            for (qint64 pid : running(name))
                ::kill(pid_t(pid), SIGKILL);
        qputenv("PATH", m_path);
    }
    QString dir() const { return m_dir.path(); }
    // A program called name on the search path that waits a long while.
    void sleeper(const QString& name)
    {
        QFile::copy(QStringLiteral("/bin/sleep"), m_dir.filePath(name));
        m_names << name;
    }
    // A program called name on the search path that creates the file named by its first argument.
    void toucher(const QString& name)
    {
        QFile script(m_dir.filePath(name));
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\n: > \"$1\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    QStringList m_names;
};

} // namespace

class tst_DesktopShell : public QObject {
    Q_OBJECT
private slots:
    void startsFromTheSearchPathWithoutAShell()
    {
        Programs programs;
        programs.toucher(QStringLiteral("velq-touch"));
        DesktopShell shell;
        const QString made = programs.dir() + QStringLiteral("/a b;touch");
        QVERIFY(shell.startCommand(QStringLiteral("velq-touch \"") + programs.dir() + QStringLiteral("/a b;touch\" ") +
                                   programs.dir() + QStringLiteral("/other")));
        // One argument, quotes honoured, the semicolon kept as a character.
        QTRY_VERIFY(QFile::exists(made));
        QVERIFY(!QFile::exists(programs.dir() + QStringLiteral("/other")));
    }

    void startsWithoutWaiting()
    {
        Programs programs;
        programs.sleeper(QStringLiteral("velq-nap.exe"));
        DesktopShell shell;
        QVERIFY(shell.startCommand(QStringLiteral("velq-nap.exe 60")));
        QTRY_COMPARE(running(QStringLiteral("velq-nap.exe")).size(), 1);
    }

    void whatCannotStartIsIgnored_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("unknown program") << QStringLiteral("velq-no-such-program --x");
        QTest::newRow("windows program") << QStringLiteral("Velquist 3.9.exe");
        // A program in the current folder but not on the search path is not looked for there.
        QTest::newRow("current folder") << QStringLiteral("velq-here");
    }

    void whatCannotStartIsIgnored()
    {
        QFETCH(QString, commandLine);
        QTemporaryDir here;
        QFile::copy(QStringLiteral("/bin/true"), here.filePath(QStringLiteral("velq-here")));
        const QString before = QDir::currentPath();
        QDir::setCurrent(here.path());
        DesktopShell shell;
        const bool started = shell.startCommand(commandLine);
        QDir::setCurrent(before);
        QVERIFY(!started);
    }

    void endsOnlyTheProgramNamedExactly_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("ended");
        QTest::newRow("same name") << QStringLiteral("velq-nap.exe") << QStringLiteral("velq-nap.exe") << true;
        QTest::newRow("other letter case") << QStringLiteral("velq-nap.exe") << QStringLiteral("VELQ-NAP.EXE") << false;
        QTest::newRow("without .exe") << QStringLiteral("velq-nap.exe") << QStringLiteral("velq-nap") << false;
        QTest::newRow("a prefix") << QStringLiteral("velq-nap.exe") << QStringLiteral("velq-na") << false;
        // Longer than the kernel keeps: the executable's file name decides.
        QTest::newRow("long name") << QStringLiteral("velq-long-sleeper.exe") << QStringLiteral("velq-long-sleeper.exe")
                                   << true;
        QTest::newRow("long name, other end")
            << QStringLiteral("velq-long-sleeper.exe") << QStringLiteral("velq-long-sleeper.bin") << false;
    }

    void endsOnlyTheProgramNamedExactly()
    {
        QFETCH(QString, program);
        QFETCH(QString, asked);
        QFETCH(bool, ended);
        Programs programs;
        programs.sleeper(program);
        DesktopShell shell;
        QVERIFY(shell.startCommand(program + QStringLiteral(" 60")));
        QTRY_COMPARE(running(program).size(), 1);
        shell.endProcesses(asked);
        if (ended)
            QTRY_COMPARE(running(program).size(), 0);
        else
            QCOMPARE(running(program).size(), 1);
    }

    void aBlankNameEndsNothing()
    {
        Programs programs;
        programs.sleeper(QStringLiteral("velq-nap.exe"));
        DesktopShell shell;
        QVERIFY(shell.startCommand(QStringLiteral("velq-nap.exe 60")));
        QTRY_COMPARE(running(QStringLiteral("velq-nap.exe")).size(), 1);
        shell.endProcesses(QString());
        shell.endProcesses(QStringLiteral("  "));
        QCOMPARE(running(QStringLiteral("velq-nap.exe")).size(), 1);
    }
};

QTEST_MAIN(tst_DesktopShell)
#include "tst_desktopshell.moc"
