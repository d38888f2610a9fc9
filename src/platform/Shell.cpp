#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// A backslash escapes only a blank, a quote or another backslash, so that a Windows path such as
// C:\Games\tool.exe keeps its separators.
bool escapable(QChar c)
{
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\');
}

}  // namespace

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
            } else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < commandLine.size()
                       && (commandLine.at(i + 1) == QLatin1Char('"') || commandLine.at(i + 1) == QLatin1Char('\\'))) {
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
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

void DesktopShell::endProcesses(const QString& imageName)
{
    if (imageName.trimmed().isEmpty())
        return;
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/IM"), imageName});
#else
    // pkill matches the process name exactly; the ".exe" of a Windows image name means nothing here.
    QString name = imageName;
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    QProcess::startDetached(QStringLiteral("pkill"), {QStringLiteral("-x"), QStringLiteral("--"), name});
#endif
}
