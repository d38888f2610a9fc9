#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn by our code: the icon "AAA", the advertising banner and the
// picture of the entry dialogs.
namespace Artwork {

// "AAA" at 16, 24, 32 and 48 pixels; a null icon for any other name.
QIcon icon(const QString& name);
QPixmap eggPicture(int size);
// The 338 × 94 banner advertising the partner site.
QPixmap banner(const QString& partnerDomain);

} // namespace Artwork
