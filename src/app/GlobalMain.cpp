#include "app/GlobalMain.h"

#include "platform/AppContext.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace GlobalMain {

QString programVersion()
{
    return QString::number(VersionMajor) + QLatin1Char('.') + QString::number(VersionMinor);
}

QString fullVersion()
{
    return programVersion() + QLatin1Char('.') + QString::number(VersionRevision);
}

QString missingCatalogueMessage()
{
    return QStringLiteral("Главний файл программы не найден!") + QLatin1Char('\r') +
           QStringLiteral("       Создан новый, Вы можете загрузить базу с сервера обновлений!");
}

namespace {

bool fail(AppContext& context, const QString& message)
{
    context.dialogs().message(nullptr, message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Critical);
    context.programEnd().end(1);
    return false;
}

// The copies are the user's own, to change and delete, whatever the installed files' permissions.
void makeWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// The catalogue as a copy of the starter catalogue, and the starter's pictures beside it; false
// when the catalogue could not be copied (QFile::copy leaves nothing behind then).
bool copyStarter(const QString& starter, const AppPaths& paths)
{
    if (!QFile::copy(starter + QStringLiteral("/Velquist.dat"), paths.catalogue()))
        return false;
    makeWritable(paths.catalogue());
    const QDir pictures(starter + QStringLiteral("/ScreenShots"));
    const QStringList names = pictures.entryList(QDir::Files);
    if (names.isEmpty() || !QDir().mkpath(paths.screenshots()))
        return true;
    for (const QString& name : names) {
        // QFile::copy never replaces a file: a picture of the user's own under the same name stays.
        const QString target = paths.screenshots() + QLatin1Char('/') + name;
        if (QFile::copy(pictures.filePath(name), target))
            makeWritable(target);
    }
    return true;
}

} // namespace

bool start(AppContext& context, WindowLauncher& launcher, const QString& starter)
{
    context.BuildNumber = 1;

    const QString catalogue = context.paths().catalogue();
    // Something under the catalogue's name that is no file is neither a missing catalogue (the first
    // start would make a new one and then fail to) nor a damaged one: say what it is, once.
    const QFileInfo found(catalogue);
    if (found.isSymLink() && !found.exists())
        return fail(context, QStringLiteral("Файл каталога %1 — ссылка на файл, которого нет. Уберите или "
                                            "исправьте ссылку и запустите программу снова.")
                                 .arg(catalogue));
    if (found.exists() && !found.isFile())
        return fail(context, QStringLiteral("На месте файла каталога %1 находится не файл (например, папка). "
                                            "Уберите или переименуйте её и запустите программу снова.")
                                 .arg(catalogue));
    if (!FileExists(catalogue)) {
        context.dialogs().message(nullptr, missingCatalogueMessage(), UserDialogs::Buttons::Ok,
                                  UserDialogs::Icon::Exclamation);
        // Without a usable starter the catalogue starts empty, as it always did.
        if (starter.isEmpty() || !copyStarter(starter, context.paths())) {
            const StoreResult created = CatalogueStore::CreateCatalogue(catalogue);
            if (!created.ok)
                return fail(context, created.error);
        }
    }

    const StoreResult opened = context.catalogue().open();
    if (!opened.ok)
        return fail(context, opened.error);
    if (context.catalogue().isReadOnly()) {
        context.dialogs().message(nullptr,
                                  QStringLiteral("Файл каталога %1 открыт только для чтения: записи можно читать, "
                                                 "но изменения сохранить не получится.")
                                      .arg(catalogue),
                                  UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
    }

    context.ProgVersion = programVersion();
    context.FullVersion = fullVersion();

    if (context.settings().flag(Option::SplashScreen))
        launcher.showSplash();
    else
        launcher.showMain();
    return true;
}

} // namespace GlobalMain
