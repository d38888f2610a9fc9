#pragma once

#include <QImage>
#include <array>

// One row of five 18 × 21 cells of a push-button face; hands out each cell as a picture of its own.
class PictureStrip {
public:
    static constexpr int CellWidth = 18;
    static constexpr int CellHeight = 21;
    static constexpr int Cells = 5;

    explicit PictureStrip(const QImage& strip);

    const QImage& image() const { return m_image; }
    // Cut once so a paint never allocates; index is clamped to 0..4.
    const QImage& cell(int index) const;

private:
    QImage m_image;
    std::array<QImage, Cells> m_cells;
};

// The button's three picture strips, drawn by code from their colour tables.
namespace VistaButtonStrips {

// Blend weights (out of 255) of the five fade frames, start look to hover look.
inline constexpr std::array<int, PictureStrip::Cells> FadeWeights = {0, 61, 133, 223, 255};

// `pc`: normal, pressed, disabled, hover, highlighted.
const PictureStrip& restingLooks();
// `moves`: normal fading into hover.
const PictureStrip& hoverFade();
// `downs`: pressed fading into hover.
const PictureStrip& releaseFade();

// Channel-wise start + (end - start) * weight / 255, to the nearest integer with halves going up.
QRgb blend(QRgb start, QRgb end, int weight);

} // namespace VistaButtonStrips
