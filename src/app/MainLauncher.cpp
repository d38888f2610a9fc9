#include "app/MainLauncher.h"

#include "ui/main/frmMain.h"

void MainLauncher::showSplash()
{
    // The splash window hands over to the main window; until it exists, go there directly.
    showMain();
}

void MainLauncher::showMain()
{
    frmMain::open(m_context);
}
