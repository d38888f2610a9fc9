#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// A backslash escapes only a blank, a quote or another backslash, so that a Windows path such as
// C:\Games\tool.exe keeps its separators.
bool escapable(QChar c)
{
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\');
}

} // namespace

QStringList Shell::splitCommandLine(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < commandLine.size() &&
                       (commandLine.at(i + 1) == QLatin1Char('"') || commandLine.at(i + 1) == QLatin1Char('\\'))) {
                current += commandLine.at(++i);
            } else {
                current += c;
            }
        } else if (c.isSpace()) {
            if (inWord) {
                parts << current;
                current.clear();
                inWord = false;
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < commandLine.size() && escapable(commandLine.at(i + 1))) {
            current += commandLine.at(++i);
            inWord = true;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        parts << current;
    return parts;
}

void DesktopShell::openAddress(const QString& target)
{
    if (target.isEmpty())
        return;
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void DesktopShell::openFolder(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(folder).absolutePath()));
}

bool DesktopShell::startCommand(const QString& commandLine)
{
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty())
        return false;
    QString program = parts.takeFirst();
    // A bare name is looked up along the search path only, never in the current folder.
    if (!program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\'))) {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty())
            return false;
    }
    // Started on its own: not awaited, its result never looked at.
    return QProcess::startDetached(program, parts);
}

#ifndef Q_OS_WIN
namespace {

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readLine()).remove(QLatin1Char('\n'));
}

// The real user id of the process, from its status file; -1 when it cannot be read.
long long ownerOf(const QString& process)
{
    QFile file(process + QStringLiteral("/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The kernel's files report no size, so they are read whole rather than up to their "end".
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("Uid:")) {
            const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
            bool ok = false;
            const long long id = ids.value(0).toLongLong(&ok);
            return ok ? id : -1;
        }
    }
    return -1;
}

// The file name at the end of a path written with either separator.
QString fileNameOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// Whether the process runs the program called imageName: its name as the kernel keeps it (cut to 15
// characters), the file name of its executable, or, for a program whose kept name is cut, the file
// name it was started by (a program run through a loader, such as a Windows program, keeps the
// loader as its executable).
bool runsProgram(const QString& process, const QString& imageName)
{
    constexpr qsizetype KeptNameLength = 15;
    const QString comm = firstLine(process + QStringLiteral("/comm"));
    if (comm == imageName)
        return true;
    QString executable = QFile::symLinkTarget(process + QStringLiteral("/exe"));
    if (executable.endsWith(QStringLiteral(" (deleted)")))
        executable.chop(10);
    if (!executable.isEmpty() && fileNameOf(executable) == imageName)
        return true;
    if (imageName.size() > KeptNameLength && comm == imageName.left(KeptNameLength)) {
        QFile cmdline(process + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray all = cmdline.readAll();
            const QString first = QString::fromLocal8Bit(all.left(all.indexOf('\0')));
            return fileNameOf(first) == imageName;
        }
    }
    return false;
}

} // namespace
#endif

void DesktopShell::endProcesses(const QString& imageName)
{
    if (imageName.trimmed().isEmpty())
        return;
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/IM"), imageName});
#else
    // Only this user's processes, and only those whose program is called exactly imageName, as the
    // forced end of the Windows command does; no other program is asked to do the matching.
    const long long me = static_cast<long long>(getuid());
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess || pid <= 1 || pid == self)
            continue;
        const QString process = QStringLiteral("/proc/") + entry;
        if (ownerOf(process) == me && runsProgram(process, imageName))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
#endif
}
