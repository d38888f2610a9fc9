#include "app/GlobalMain.h"

#include "platform/AppContext.h"
#include "platform/FileSystem.h"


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
    return QStringLiteral("Главний файл программы не найден!") + QLatin1Char('\r')
           + QStringLiteral("       Создан новый, Вы можете загрузить базу с сервера обновлений!");
}

namespace {

bool fail(AppContext& context, const QString& message)
{
    context.dialogs().message(nullptr, message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Critical);
    context.programEnd().end(1);
    return false;
}

}  // namespace

bool start(AppContext& context, WindowLauncher& launcher)
{
    context.BuildNumber = 1;

    const QString catalogue = context.paths().catalogue();
    if (!FileExists(catalogue)) {
        context.dialogs().message(nullptr, missingCatalogueMessage(), UserDialogs::Buttons::Ok,
                                  UserDialogs::Icon::Exclamation);
        const StoreResult created = CatalogueStore::CreateCatalogue(catalogue);
        if (!created.ok)
            return fail(context, created.error);
    }

    const StoreResult opened = context.catalogue().open();
    if (!opened.ok)
        return fail(context, opened.error);
    if (context.catalogue().isReadOnly()) {
        context.dialogs().message(
            nullptr,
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

}  // namespace GlobalMain
