#include "app/MainLauncher.h"

#include "ui/main/frmMain.h"
#include "ui/presentation/frmLogo.h"

void MainLauncher::showSplash()
{
    frmLogo* splash = frmLogo::open(m_context);
    QObject::connect(splash, &frmLogo::handOver, splash, [this]() { showMain(); });
}

void MainLauncher::showMain()
{
    frmMain::open(m_context);
}
