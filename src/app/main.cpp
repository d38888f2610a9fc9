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

const char* const Usage =
    "Usage: velquist [--data-dir DIR] [--empty-catalogue]\n"
    "\n"
    "Velquist, a desktop catalogue of Easter eggs.\n"
    "\n"
    "  --data-dir DIR     keep the catalogue, settings and pictures in DIR\n"
    "                     (also: environment variable VELQUIST_DATA_DIR)\n"
    "  --empty-catalogue  at a first start, make an empty catalogue instead of\n"
    "                     the starter catalogue\n"
    "  --help             show this text\n"
    "  --version          show the program's version\n"
    "\n"
    "Without either, the program keeps its files beside the program file, or in the\n"
    "user's data folder when that folder is not writable.\n";

bool hasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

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
            std::printf("Velquist %s\n", GlobalMain::fullVersion().toUtf8().constData());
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

    const QString programFolder =
        ProgramFolder::resolve(dataDir, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    AppContext::Services services;
    services.dialogs = std::make_unique<QtUserDialogs>();
    services.shell = std::make_unique<DesktopShell>();
    services.programEnd = std::make_unique<ProcessEnd>();
    services.commonDialogs = std::make_unique<QtCommonDialogs>();
    services.downloader = std::make_unique<Downloader>();
    // A second start on the same folder only brings the running copy to the front.
    SingleInstance single(programFolder);
    if (!single.claim())
        return 0;
    AppContext context(programFolder, std::move(services));
    QObject::connect(&single, &SingleInstance::raiseRequested, &app, [&context] {
        if (frmMain* window = context.existingWindow<frmMain>()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
    MainLauncher launcher(context);
    const QString starter =
        emptyCatalogue ? QString()
                       : ProgramFolder::starter(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    if (!GlobalMain::start(context, launcher, starter))
        return 1;
    return app.exec();
}
