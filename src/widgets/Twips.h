#pragma once

#include <QRect>

// Window layouts are drawn up in twips: 15 to a logical pixel. Qt's own scaling takes care of
// high-DPI screens from there.
namespace Twips {

constexpr int TwipsPerPixel = 15;

constexpr int px(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

inline QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace Twips
