#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <array>

// Stretches an 18 × 21 cell over a button of any size by the nine-piece rule.
namespace VistaButtonFace {

struct Piece {
    QRect target;
    QRect source;
};

// The nine pieces in painting order: four corners, top, right, left and bottom edges, centre.
// `frame` is the drawn width of the 3-pixel cell frame (3, or 3 × the device scale on high-DPI screens).
// Sizes below the two frames are clamped at zero; the corners then overlap.
std::array<Piece, 9> pieces(QSize surface, int frame = 3);

// Copies source into target of dst, replicating or dropping pixels (no smoothing).
void stretchCopy(QImage& dst, const QRect& target, const QImage& src, const QRect& source);

// The whole face in device pixels; scale is the whole-number factor the frame is drawn at.
QImage render(const QImage& cell, QSize devicePixels, int scale = 1);

} // namespace VistaButtonFace
