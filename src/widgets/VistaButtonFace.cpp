/*
 * Stretches a button cell over a surface in nine pieces: the corners keep the frame's drawn size,
 * the edges stretch along one axis and the centre along both. pieces computes target and source
 * rectangles, stretchCopy fills each target by nearest-pixel sampling clipped to the image, and
 * render runs them over a white RGB32 image of the device size.
 */
#include "widgets/VistaButtonFace.h"

#include <algorithm>

namespace VistaButtonFace {

std::array<Piece, 9> pieces(QSize surface, int frame)
{
    const int w = surface.width();
    const int h = surface.height();
    const int f = frame;
    const int right = w - f;
    const int bottom = h - f;
    // E.g. 97 × 25 with frame 3: the right and bottom pieces start at 94 and 22, and the middle is
    // 91 × 19.
    const int midW = std::max(0, w - 2 * f);
    const int midH = std::max(0, h - 2 * f);
    return {{
        {{0, 0, f, f}, {0, 0, 3, 3}},
        {{right, 0, f, f}, {15, 0, 3, 3}},
        {{right, bottom, f, f}, {15, 18, 3, 3}},
        {{0, bottom, f, f}, {0, 18, 3, 3}},
        {{f, 0, midW, f}, {3, 0, 12, 3}},
        {{right, f, f, midH}, {15, 3, 3, 15}},
        {{0, f, f, midH}, {0, 3, 3, 15}},
        {{f, bottom, midW, f}, {3, 18, 12, 3}},
        {{f, f, midW, midH}, {3, 3, 12, 15}},
    }};
}

void stretchCopy(QImage& dst, const QRect& target, const QImage& src, const QRect& source)
{
    if (target.isEmpty() || source.isEmpty())
        return;
    const QRect clip = target & dst.rect();
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        // Sample at the centre of each target pixel.
        const int sy = source.y() + ((2 * (y - target.y()) + 1) * source.height()) / (2 * target.height());
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const int sx = source.x() + ((2 * (x - target.x()) + 1) * source.width()) / (2 * target.width());
            out[x] = in[sx];
        }
    }
}

QImage render(const QImage& cell, QSize devicePixels, int scale)
{
    QImage face(devicePixels, QImage::Format_RGB32);
    if (face.isNull())
        return face;
    face.fill(Qt::white);
    const QImage src = cell.convertToFormat(QImage::Format_RGB32);
    for (const Piece& p : pieces(devicePixels, 3 * std::max(1, scale)))
        stretchCopy(face, p.target, src, p.source);
    return face;
}

} // namespace VistaButtonFace
