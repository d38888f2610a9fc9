#include "music/CreditsModule.h"

#include <QFile>

// The resource lives in a static library; the linker keeps it only when something asks for it.
// (The macro must be used outside any namespace.)
static void initPresentationResources()
{
    Q_INIT_RESOURCE(music);
}

namespace CreditsModule {

QByteArray bytes()
{
    initPresentationResources();
    QFile file(QStringLiteral(":/music/credits.xm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace CreditsModule
