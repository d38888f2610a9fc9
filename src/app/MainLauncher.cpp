#include "app/MainLauncher.h"

#include "platform/AppContext.h"
#include "ui/main/frmMain.h"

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
    window->show();
    window->activateWindow();
}
