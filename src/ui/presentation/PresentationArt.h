#pragma once

#include <QPixmap>

// The pictures of the About, splash and logo windows, drawn by our code at the device pixel ratio
// asked for, so they stay crisp on high-DPI screens. Sizes below are in logical pixels.
namespace PresentationArt {

enum class Contact { Web, Mail, Messenger, Forum };

// The product logo, 116 × 116; hover gives its lighter version.
QPixmap aboutLogo(bool hover, qreal dpr);
// The contact icons: web 47 × 35, mail 50 × 50, messenger 51 × 43, forum 52 × 43.
QPixmap contact(Contact kind, bool hover, qreal dpr);
QSize contactSize(Contact kind);
// The splash picture, 400 × 200.
QPixmap splash(qreal dpr);
// The two hidden logo pictures, 475 × 257 and 474 × 317.
QPixmap logo2(qreal dpr);
QPixmap logo3(qreal dpr);

} // namespace PresentationArt
