#include "platform/AppContext.h"
#include "platform/FileSystem.h"
#include "ui/main/frmMain.h"
#include "ui/presentation/VistaButton.h"

#include <QAction>

// Commands on the selected entry: to be completed.
void frmMain::updateScreenshotIndication(const QString& title)
{
    const bool has = FileExists(m_context.paths().screenshots() + QLatin1Char('/') + title + QLatin1Char('*'));
    cmdViewScreen->setEnabled(has);
    mnuScrShot->setEnabled(has);
}

void frmMain::ViewScreenshots() {}

void frmMain::AddScreenshot() {}

void frmMain::SaveEntryText() {}

void frmMain::SaveListText() {}

void frmMain::PrintEntry() {}
