#include "app/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ProgramFolder {

namespace {

bool writable(const QString& folder)
{
    // Asking the file system is the only reliable test (permissions, read-only mounts, ACLs).
    QTemporaryFile probe(folder + QStringLiteral("/.velquist-write-test-XXXXXX"));
    return probe.open();
}

QString absolute(const QString& folder)
{
    QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    return QDir::cleanPath(dir.absolutePath());
}

} // namespace

bool installed(const QString& executableFolder)
{
    return QFileInfo::exists(executableFolder + QStringLiteral("/../share/velquist/installed"));
}

QString resolve(const QString& dataDirOption, const QString& executableFolder)
{
    if (!dataDirOption.isEmpty())
        return absolute(dataDirOption);
    const QString fromEnvironment = qEnvironmentVariable("VELQUIST_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return absolute(fromEnvironment);
    // An installed copy never keeps its data beside the program, even where it could write there.
    if (!installed(executableFolder) && writable(executableFolder))
        return QDir::cleanPath(executableFolder);
    return absolute(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString starter(const QString& executableFolder)
{
    const QString folder =
        QDir::cleanPath(executableFolder + (installed(executableFolder) ? QStringLiteral("/../share/velquist/starter")
                                                                        : QStringLiteral("/starter")));
    return QFileInfo(folder + QStringLiteral("/Velquist.dat")).isFile() ? folder : QString();
}

} // namespace ProgramFolder
