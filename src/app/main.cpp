#include "app/GlobalMain.h"
#include "app/MainLauncher.h"
#include "app/ProgramFolder.h"
#include "app/SingleInstance.h"
#include "platform/AppContext.h"
#include "platform/InterfaceFont.h"
#include "platform/QtCommonDialogs.h"
#include "platform/StockTranslations.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const Usage = "Usage: velquist [--data-dir DIR] [--empty-catalogue]\n"
                          "\n"
                          "Velquist, a desktop catalogue of Easter eggs.\n"
                          "\n"
                          "  --data-dir DIR     keep the catalogue, settings and pictures in DIR\n"
                          "                     (also: environment variable VELQUIST_DATA_DIR)\n"
                          "  --empty-catalogue  at a first start, make an empty catalogue instead of\n"
                          "                     the starter catalogue\n"
                          "  -h, --help         show this text\n"
                          "  --version          show the program's version\n"
                          "\n"
                          "Without --data-dir, the program keeps its files beside the program file; an installed\n"
                          "copy, or one whose folder is not writable, keeps them in the user's data folder\n"
                          "(~/.local/share/Velquist).\n";

bool hasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QString dataDir;
    bool emptyCatalogue = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Velquist %s\n"
                        "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                        "This is free software: you are free to change and redistribute it.\n"
                        "There is NO WARRANTY, to the extent permitted by law.\n",
                        GlobalMain::fullVersion().toUtf8().constData());
            return 0;
        }
        if (std::strcmp(argv[i], "--data-dir") == 0) {
            if (i + 1 >= argc) {
                std::fputs("velquist: --data-dir needs a folder\n", stderr);
                return 2;
            }
            dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strncmp(argv[i], "--data-dir=", 11) == 0) {
            dataDir = QString::fromLocal8Bit(argv[i] + 11);
        } else if (std::strcmp(argv[i], "--empty-catalogue") == 0) {
            emptyCatalogue = true;
        }
    }
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "velquist: no display found. Start it under a virtual display instead:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velquist"));
    QApplication::setApplicationVersion(GlobalMain::fullVersion());
    QApplication::setFont(interfaceFont());
    installStockTranslations(app);

    const QString executableFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    const QString programFolder = ProgramFolder::resolve(dataDir, executableFolder);
    AppContext::Services services;
    services.dialogs = std::make_unique<QtUserDialogs>();
    services.shell = std::make_unique<DesktopShell>();
    services.programEnd = std::make_unique<ProcessEnd>();
    services.commonDialogs = std::make_unique<QtCommonDialogs>();
    services.downloader = std::make_unique<Downloader>();
    // A second start on the same folder only brings the running copy to the front; any other
    // refusal is said, on the terminal too, since there is no window yet to show why nothing opens.
    SingleInstance single(programFolder);
    if (!single.claim()) {
        if (single.refusal() == SingleInstance::Refusal::Raised)
            return 0;
        const QString text = single.message();
        std::fprintf(stderr, "velquist: %s\n", text.toLocal8Bit().constData());
        services.dialogs->message(nullptr, text, UserDialogs::Buttons::Ok, UserDialogs::Icon::Critical);
        return 3;
    }
    AppContext context(programFolder, std::move(services));
    context.Installed = ProgramFolder::installed(executableFolder);
    QObject::connect(&single, &SingleInstance::raiseRequested, &app, [&context] {
        if (frmMain* window = context.existingWindow<frmMain>()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
    MainLauncher launcher(context);
    const QString starter = emptyCatalogue ? QString() : ProgramFolder::starter(executableFolder);
    if (!GlobalMain::start(context, launcher, starter))
        return 1;
    return app.exec();
}
