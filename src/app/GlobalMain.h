#pragma once

#include "app/Version.h"
#include "platform/WindowLauncher.h"

#include <QString>

class AppContext;

namespace GlobalMain {

QString programVersion();
QString fullVersion();

// The warning shown when the catalogue file is missing, before a new one is made.
QString missingCatalogueMessage();

// Start-up: makes sure the catalogue exists and can be used, sets the program-wide variables and
// opens the splash window or the main window. Returns false when the program cannot go on; it has
// then told the user why and asked the context to end the program.
// A missing catalogue is made as a copy of the starter catalogue in the folder starter (with its
// pictures), or empty when starter is empty or holds none.
bool start(AppContext& context, WindowLauncher& launcher, const QString& starter = QString());

} // namespace GlobalMain
