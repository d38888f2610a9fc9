#include "app/MainLauncher.h"

#include "platform/AppContext.h"
#include "ui/main/frmMain.h"

#include <QGuiApplication>
#include <QScreen>

frmMain* MainLauncher::mainWindow()
{
    if (frmMain* open = m_context.existingWindow<frmMain>())
        return open;
    auto* window = m_context.window<frmMain>([this] { return new frmMain(m_context); });
    window->Form_Load();
    return window;
}

void MainLauncher::showSplash()
{
    // The splash window hands over to the main window; until it exists, go there directly.
    showMain();
}

void MainLauncher::showMain()
{
    frmMain* window = mainWindow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed = window->frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        window->move(placed.topLeft());
    }
    window->show();
    window->activateWindow();
}
