/*
 * Draws the button's picture strips in code at first use. Each Look is a colour table that
 * drawCell paints into one mirrored 18 × 21 cell; strip joins five cells side by side and
 * PictureStrip cuts them apart again. The resting strip is built first, and the two fade strips
 * blend its cells, with white outer corners, by FadeWeights through blend.
 */
#include "widgets/VistaButtonStrips.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace {

constexpr int W = PictureStrip::CellWidth;
constexpr int H = PictureStrip::CellHeight;

struct Corners {
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

// Colour table of one resting look. Rows 2..9 are the light upper half, rows 10..18 the darker lower half.
struct Look {
    QRgb borderTop, borderSide, borderBottom;
    QRgb innerTop, innerSideUpper, innerSideLower, innerBottom;
    std::array<QRgb, 8> upper; // centre column, rows 2..9
    std::array<QRgb, 9> lower; // centre column, rows 10..18
    QRgb rim;                  // row 15, column 2: where the side shading starts
    QRgb nearCentre;           // row 15, column 7: where it has reached the centre
    Corners backdrop;
};

int channelMix(int a, int b, double t)
{
    // std::lround rounds halves away from zero; e.g. row 7 of the normal upper fill, 240 to 235 at
    // 0.5, gives 237.5 and so 238.
    return static_cast<int>(std::lround(a + (b - a) * t));
}

// Our own in-between colours (shading, corners); not the exact fade blend.
QRgb mix(QRgb a, QRgb b, double t)
{
    return qRgb(channelMix(qRed(a), qRed(b), t), channelMix(qGreen(a), qGreen(b), t),
                channelMix(qBlue(a), qBlue(b), t));
}

std::array<QRgb, 8> upperFill(QRgb rows2to5, QRgb row9)
{
    std::array<QRgb, 8> rows{};
    for (int y = 2; y <= 9; ++y)
        rows[y - 2] = y <= 5 ? rows2to5 : mix(rows2to5, row9, (y - 5) / 4.0);
    return rows;
}

std::array<QRgb, 9> lowerFill(QRgb row10, QRgb rows15to18)
{
    std::array<QRgb, 9> rows{};
    for (int y = 10; y <= 18; ++y)
        rows[y - 10] = y >= 15 ? rows15to18 : mix(row10, rows15to18, (y - 10) / 5.0);
    return rows;
}

std::array<QRgb, 8> flat8(QRgb c)
{
    std::array<QRgb, 8> rows{};
    rows.fill(c);
    return rows;
}

std::array<QRgb, 9> flat9(QRgb c)
{
    std::array<QRgb, 9> rows{};
    rows.fill(c);
    return rows;
}

// The colour behind each outer corner of the resting looks, mixed into the softened corner pixels.
const Corners StripBackdrop = {qRgb(221, 215, 197), qRgb(225, 220, 202), qRgb(236, 234, 217), qRgb(249, 248, 242)};
const QRgb White = qRgb(255, 255, 255);

Look normalLook()
{
    const QRgb grey = qRgb(142, 143, 143);
    const QRgb lower = qRgb(215, 215, 215);
    // Rim and near-centre equal the lower fill, so the normal face has no side shading; the values
    // follow Look's field order.
    return {grey,
            grey,
            grey,
            qRgb(254, 254, 254),
            qRgb(245, 245, 245),
            qRgb(240, 240, 240),
            qRgb(236, 236, 236),
            upperFill(qRgb(240, 240, 240), qRgb(235, 235, 235)),
            lowerFill(qRgb(224, 224, 224), lower),
            lower,
            lower,
            StripBackdrop};
}

Look pressedLook()
{
    const QRgb side = qRgb(43, 145, 197);
    std::array<QRgb, 8> upper = flat8(qRgb(193, 227, 246));
    // The top two fill rows are darker than the rest of the upper half.
    upper[0] = qRgb(169, 198, 214);
    upper[1] = qRgb(185, 217, 236);
    return {qRgb(29, 65, 92),
            qRgb(33, 73, 104),
            qRgb(44, 98, 139),
            qRgb(113, 156, 179),
            side,
            side,
            qRgb(151, 209, 240),
            upper,
            flat9(qRgb(151, 209, 240)),
            qRgb(78, 171, 220),
            qRgb(154, 210, 240),
            StripBackdrop};
}

Look disabledLook()
{
    const QRgb fill = qRgb(244, 244, 244);
    return {qRgb(177, 182, 184),
            qRgb(173, 178, 181),
            qRgb(177, 182, 184),
            White,
            White,
            White,
            White,
            flat8(fill),
            flat9(fill),
            fill,
            fill,
            {White, White, qRgb(252, 252, 252), qRgb(252, 252, 252)}};
}

Look hoverLook()
{
    const QRgb blue = qRgb(60, 127, 177);
    const QRgb lower = qRgb(169, 220, 248);
    return {blue,
            blue,
            blue,
            qRgb(253, 254, 255),
            qRgb(218, 240, 252),
            qRgb(196, 231, 250),
            qRgb(215, 239, 252),
            upperFill(qRgb(223, 242, 252), qRgb(213, 238, 252)),
            lowerFill(qRgb(188, 228, 250), lower),
            qRgb(124, 203, 244),
            lower,
            StripBackdrop};
}

Look highlightedLook()
{
    const QRgb grey = qRgb(142, 143, 143);
    const QRgb cyan = qRgb(4, 204, 254);
    const QRgb lower = qRgb(218, 218, 218);
    return {grey,
            grey,
            grey,
            cyan,
            cyan,
            cyan,
            cyan,
            upperFill(qRgb(242, 242, 242), qRgb(237, 237, 237)),
            lowerFill(qRgb(227, 227, 227), lower),
            lower,
            lower,
            StripBackdrop};
}

int clampChannel(int v)
{
    return std::clamp(v, 0, 255);
}

// Side shading of row 15 at distance d (0 = column 2) from the inner line, as an offset from the centre colour.
std::array<int, 3> shadeOffset(const Look& look, int d)
{
    // The offset is taken against row 15's centre and added to every lower row, so the shading
    // keeps its shape while the fill changes; d above 5 gets none. E.g. hover at d = 0: (124, 203,
    // 244) − (169, 220, 248) = (−45, −17, −4).
    const QRgb centre = look.lower[15 - 10];
    QRgb c = centre;
    if (d == 0)
        c = look.rim;
    else if (d < 5) {
        // Stretching repeats each column many times over, so the shade falls off in few, even steps.
        static constexpr double Falloff[] = {0.0, 0.5, 0.8, 0.95, 1.0};
        // E.g. hover at d = 2: 0.8 of the way gives (160, 217, 247), an offset of (−9, −3, −1).
        c = mix(look.rim, look.nearCentre, Falloff[d]);
    } else if (d == 5)
        c = look.nearCentre;
    return {qRed(c) - qRed(centre), qGreen(c) - qGreen(centre), qBlue(c) - qBlue(centre)};
}

QImage drawCell(const Look& look)
{
    // With the row loops and corners below every pixel is set, so the new image needs no fill
    // first.
    QImage img(W, H, QImage::Format_RGB32);
    auto put = [&img](int x, int y, QRgb c) { img.setPixel(x, y, c); };
    auto putMirrored = [&](int x, int y, QRgb c) {
        put(x, y, c);
        put(W - 1 - x, y, c);
    };

    for (int y = 2; y <= 18; ++y) {
        // Columns 2..8 are mirrored to 15..9, so each row is symmetric; column 1/16 is the inner
        // line and 0/17 the border.
        const QRgb fill = y <= 9 ? look.upper[y - 2] : look.lower[y - 10];
        for (int x = 2; x <= 8; ++x) {
            // The side shading belongs to the darker lower half; the upper half stays one glossy fill.
            const auto off = y >= 10 ? shadeOffset(look, x - 2) : std::array<int, 3>{0, 0, 0};
            putMirrored(x, y,
                        qRgb(clampChannel(qRed(fill) + off[0]), clampChannel(qGreen(fill) + off[1]),
                             clampChannel(qBlue(fill) + off[2])));
        }
        putMirrored(1, y, y <= 9 ? look.innerSideUpper : look.innerSideLower);
        putMirrored(0, y, look.borderSide);
    }
    // Columns 0, 1, 16 and 17 of these four rows are left to the corners.
    for (int x = 2; x <= 15; ++x) {
        put(x, 0, look.borderTop);
        put(x, 1, look.innerTop);
        put(x, 19, look.innerBottom);
        put(x, 20, look.borderBottom);
    }

    // Each corner is softened by one pixel: the outer pixel is the backdrop, its neighbours half border,
    // the diagonal one mostly border.
    auto corner = [&](int cx, int cy, int dx, int dy, QRgb backdrop, QRgb rowBorder) {
        put(cx, cy, backdrop);
        put(cx + dx, cy, mix(rowBorder, backdrop, 0.5));
        put(cx, cy + dy, mix(look.borderSide, backdrop, 0.5));
        // The diagonal pixel is the average of both borders, then a quarter of the way to the
        // backdrop.
        put(cx + dx, cy + dy, mix(mix(rowBorder, look.borderSide, 0.5), backdrop, 0.25));
    };
    corner(0, 0, 1, 1, look.backdrop.topLeft, look.borderTop);
    corner(W - 1, 0, -1, 1, look.backdrop.topRight, look.borderTop);
    corner(0, H - 1, 1, -1, look.backdrop.bottomLeft, look.borderBottom);
    corner(W - 1, H - 1, -1, -1, look.backdrop.bottomRight, look.borderBottom);
    return img;
}

// The fade strips sit on a white backdrop; only the four outermost pixels differ from the resting looks.
QImage onWhite(QImage cell)
{
    for (const auto& p : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
        cell.setPixel(p, White);
    return cell;
}

QImage strip(const std::array<QImage, PictureStrip::Cells>& cells)
{
    // Cell i fills columns i·18 to i·18+17 of a 90 × 21 image, the layout PictureStrip's
    // constructor cuts apart again.
    QImage img(W * PictureStrip::Cells, H, QImage::Format_RGB32);
    for (int i = 0; i < PictureStrip::Cells; ++i)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                img.setPixel(i * W + x, y, cells[i].pixel(x, y));
    return img;
}

QImage fadeStrip(const QImage& start, const QImage& hover)
{
    std::array<QImage, PictureStrip::Cells> cells;
    // Frame k blends by FadeWeights[k]: frame 0 is the start look exactly, and frame 4, at weight
    // 255, is the hover look exactly.
    for (int k = 0; k < PictureStrip::Cells; ++k) {
        QImage frame(W, H, QImage::Format_RGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frame.setPixel(
                    x, y,
                    VistaButtonStrips::blend(start.pixel(x, y), hover.pixel(x, y), VistaButtonStrips::FadeWeights[k]));
        cells[k] = frame;
    }
    return strip(cells);
}

} // namespace

PictureStrip::PictureStrip(const QImage& strip) : m_image(strip.convertToFormat(QImage::Format_RGB32))
{
    // Converted to RGB32 once, then each cell copied out, so cell() hands back stored images.
    for (int i = 0; i < Cells; ++i)
        m_cells[i] = m_image.copy(i * CellWidth, 0, CellWidth, CellHeight);
}

const QImage& PictureStrip::cell(int index) const
{
    Q_ASSERT(index >= 0 && index < Cells);
    // The clamp keeps an out-of-range index in range when Q_ASSERT is compiled out; e.g. 7 gives
    // cell 4.
    return m_cells[std::clamp(index, 0, Cells - 1)];
}

namespace VistaButtonStrips {

QRgb blend(QRgb start, QRgb end, int weight)
{
    auto channel = [weight](int s, int e) {
        // Nearest integer of s + (e - s) * weight / 255, halves up: floor((2n + 255) / 510).
        const int twice = 2 * (e - s) * weight + 255;
        // Integer division truncates toward zero, so negatives take the negated value rounded up
        // to reach the floor; e.g. 240 to 169 at weight 61: twice = −8407, step = −17, giving 223
        // for 223.02.
        const int step = twice >= 0 ? twice / 510 : -((-twice + 509) / 510);
        return s + step;
    };
    return qRgb(channel(qRed(start), qRed(end)), channel(qGreen(start), qGreen(end)),
                channel(qBlue(start), qBlue(end)));
}

const PictureStrip& restingLooks()
{
    // Built once on first call; the order fixes the indices Redraw and the button use: 0 normal, 1
    // pressed, 2 disabled, 3 hover, 4 highlighted.
    static const PictureStrip s(strip({drawCell(normalLook()), drawCell(pressedLook()), drawCell(disabledLook()),
                                       drawCell(hoverLook()), drawCell(highlightedLook())}));
    return s;
}

const PictureStrip& hoverFade()
{
    // Its first call builds restingLooks if needed; the fade starts at the normal cell 0 and ends
    // at the hover cell 3.
    static const PictureStrip s(fadeStrip(onWhite(restingLooks().cell(0)), onWhite(restingLooks().cell(3))));
    return s;
}

const PictureStrip& releaseFade()
{
    // Same as hoverFade, but starting from the pressed cell 1.
    static const PictureStrip s(fadeStrip(onWhite(restingLooks().cell(1)), onWhite(restingLooks().cell(3))));
    return s;
}

} // namespace VistaButtonStrips
