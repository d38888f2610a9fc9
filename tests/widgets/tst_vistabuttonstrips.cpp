// The button's picture strips and the nine-piece stretch, pixel by pixel.

#include "widgets/VistaButtonFace.h"
#include "widgets/VistaButtonStrips.h"

#include <QColor>
#include <QSet>
#include <QtTest>
#include <cmath>

namespace {

// Unrecognised names, "pc" among them, fall back to the resting looks strip.
const PictureStrip& stripNamed(const QString& name)
{
    if (name == u"moves")
        return VistaButtonStrips::hoverFade();
    if (name == u"downs")
        return VistaButtonStrips::releaseFade();
    return VistaButtonStrips::restingLooks();
}

// Works on a copy and overwrites the four outer corner pixels of an 18 x 21 cell; this models the
// white corners of the fade strips.
QImage withCorners(QImage cell, QRgb colour)
{
    for (const QPoint p : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 20), QPoint(17, 20)})
        cell.setPixel(p, colour);
    return cell;
}

// Colours of a row of pixels with neighbouring repeats collapsed: what survives a pixel-replicating stretch.
QList<QRgb> runs(const QImage& img, int y, int from, int to)
{
    QList<QRgb> out;
    // Both ends are inclusive; a row A A B B A gives A B A.
    for (int x = from; x <= to; ++x)
        if (out.isEmpty() || out.last() != img.pixel(x, y))
            out << img.pixel(x, y);
    return out;
}

// The same collapse as runs, taken down a column from row from to row to, both inclusive.
QList<QRgb> columnRuns(const QImage& img, int x, int from, int to)
{
    QList<QRgb> out;
    for (int y = from; y <= to; ++y)
        if (out.isEmpty() || out.last() != img.pixel(x, y))
            out << img.pixel(x, y);
    return out;
}

// Matches greedily: true when part's colours appear in whole in the same order, gaps allowed; e.g.
// {A,C} in {A,B,C} is true, and an empty part is always true.
bool isSubsequence(const QList<QRgb>& part, const QList<QRgb>& whole)
{
    qsizetype i = 0;
    for (QRgb c : whole)
        if (i < part.size() && part[i] == c)
            ++i;
    return i == part.size();
}

} // namespace

// Checks the picture strips pixel by pixel and the way VistaButtonFace cuts and stretches a cell
// to a surface.
class TestVistaButtonStrips : public QObject {
    Q_OBJECT

private slots:
    void stripsAreFiveCellsOf18x21();
    void givenColours_data();
    void givenColours();
    void upperHalfIsLighterThanLowerHalf();
    void looksAreMirrorSymmetric();
    void fadeStripsStartAndEndOnRestingLooks();
    void fadeFramesAreExactBlends_data();
    void fadeFramesAreExactBlends();
    void fadeFrameSamples_data();
    void fadeFrameSamples();

    void ninePieces_data();
    void ninePieces();
    void piecesCoverTheSurfaceOnce_data();
    void piecesCoverTheSurfaceOnce();
    void cellSizedFaceIsTheCell();
    void stretchKeepsCornersAndReplicatesPixels_data();
    void stretchKeepsCornersAndReplicatesPixels();
    void doubledFaceReplicatesEveryPixel();
};

// Each strip is one 90 x 21 image; cell i is the 18-pixel-wide slice at x = i*18, so cell 2 is
// columns 36–53.
void TestVistaButtonStrips::stripsAreFiveCellsOf18x21()
{
    for (const auto* s :
         {&VistaButtonStrips::restingLooks(), &VistaButtonStrips::hoverFade(), &VistaButtonStrips::releaseFade()}) {
        QCOMPARE(s->image().size(), QSize(90, 21));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(s->cell(i).size(), QSize(18, 21));
            QCOMPARE(s->cell(i), s->image().copy(i * 18, 0, 18, 21));
        }
    }
}

// Each row names a strip, a cell index, an area in cell coordinates and the colour every pixel of
// that area must have.
void TestVistaButtonStrips::givenColours_data()
{
    QTest::addColumn<QString>("strip");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QColor>("colour");

    auto add = [](const QByteArray& name, const char* strip, int cell, QRect area, QColor colour) {
        QTest::newRow(name.constData()) << QString::fromUtf8(strip) << cell << area << colour;
    };
    // Border and inner lines stop two pixels short of each end (x 2–15 or y 2–18), because the
    // rounded corners differ.
    const QRect borderTop(2, 0, 14, 1), borderBottom(2, 20, 14, 1);
    const QRect borderLeft(0, 2, 1, 17), borderRight(17, 2, 1, 17);
    const QRect innerTop(2, 1, 14, 1), innerBottom(2, 19, 14, 1);
    const QRect innerLeftUpper(1, 2, 1, 8), innerRightUpper(16, 2, 1, 8);
    // Single pixels at the two ends of row 15, where the looks have a sideways highlight or rim
    // that breaks the flat fill.
    const QRect row15Sides[] = {QRect(1, 15, 1, 1), QRect(16, 15, 1, 1)};
    const QRect row15Rim[] = {QRect(2, 15, 1, 1), QRect(15, 15, 1, 1)};
    const QRect centreRows2to5(8, 2, 2, 4), centreRow9(8, 9, 2, 1);
    const QRect centreRow10(8, 10, 2, 1), centreRows15to18(8, 15, 2, 4);

    // 0 normal
    const QColor grey(142, 143, 143);
    add("normal border top", "pc", 0, borderTop, grey);
    add("normal border bottom", "pc", 0, borderBottom, grey);
    add("normal border left", "pc", 0, borderLeft, grey);
    add("normal border right", "pc", 0, borderRight, grey);
    add("normal inner top", "pc", 0, innerTop, QColor(254, 254, 254));
    add("normal inner left", "pc", 0, innerLeftUpper, QColor(245, 245, 245));
    add("normal inner right", "pc", 0, innerRightUpper, QColor(245, 245, 245));
    add("normal inner bottom", "pc", 0, innerBottom, QColor(236, 236, 236));
    add("normal upper rows 2-5", "pc", 0, centreRows2to5, QColor(240, 240, 240));
    add("normal upper row 9", "pc", 0, centreRow9, QColor(235, 235, 235));
    add("normal lower row 10", "pc", 0, centreRow10, QColor(224, 224, 224));
    add("normal lower rows 15-18", "pc", 0, centreRows15to18, QColor(215, 215, 215));
    // In the normal look only columns 1 and 16 of row 15 stay at 240; the flat row 15 from column
    // 2 to 15 is 215.
    add("normal row 15 column 1", "pc", 0, row15Sides[0], QColor(240, 240, 240));
    add("normal row 15 column 16", "pc", 0, row15Sides[1], QColor(240, 240, 240));
    add("normal row 15 flat", "pc", 0, QRect(2, 15, 14, 1), QColor(215, 215, 215));

    // 1 pressed
    add("pressed border top", "pc", 1, borderTop, QColor(29, 65, 92));
    add("pressed border left", "pc", 1, borderLeft, QColor(33, 73, 104));
    add("pressed border right", "pc", 1, borderRight, QColor(33, 73, 104));
    add("pressed border bottom", "pc", 1, borderBottom, QColor(44, 98, 139));
    add("pressed inner top", "pc", 1, innerTop, QColor(113, 156, 179));
    // Unlike the normal and hover looks, the pressed inner sides are one colour over all 17 rows.
    add("pressed inner left", "pc", 1, QRect(1, 2, 1, 17), QColor(43, 145, 197));
    add("pressed inner right", "pc", 1, QRect(16, 2, 1, 17), QColor(43, 145, 197));
    add("pressed inner bottom", "pc", 1, innerBottom, QColor(151, 209, 240));
    add("pressed upper row 2", "pc", 1, QRect(8, 2, 2, 1), QColor(169, 198, 214));
    add("pressed upper row 3", "pc", 1, QRect(8, 3, 2, 1), QColor(185, 217, 236));
    add("pressed upper rows 4-9", "pc", 1, QRect(8, 4, 2, 6), QColor(193, 227, 246));
    add("pressed lower flat", "pc", 1, QRect(8, 10, 2, 9), QColor(151, 209, 240));
    add("pressed row 15 column 2", "pc", 1, row15Rim[0], QColor(78, 171, 220));
    add("pressed row 15 column 15", "pc", 1, row15Rim[1], QColor(78, 171, 220));
    // Row 15 brightens towards the centre: 78 at columns 2 and 15, 154 at columns 7 and 10.
    add("pressed row 15 towards centre", "pc", 1, QRect(7, 15, 1, 1), QColor(154, 210, 240));
    add("pressed row 15 towards centre, right", "pc", 1, QRect(10, 15, 1, 1), QColor(154, 210, 240));

    // 2 disabled
    add("disabled border top", "pc", 2, borderTop, QColor(177, 182, 184));
    add("disabled border bottom", "pc", 2, borderBottom, QColor(177, 182, 184));
    add("disabled border left", "pc", 2, borderLeft, QColor(173, 178, 181));
    add("disabled border right", "pc", 2, borderRight, QColor(173, 178, 181));
    add("disabled inner top", "pc", 2, innerTop, QColor(255, 255, 255));
    add("disabled inner bottom", "pc", 2, innerBottom, QColor(255, 255, 255));
    add("disabled inner left", "pc", 2, QRect(1, 2, 1, 17), QColor(255, 255, 255));
    add("disabled inner right", "pc", 2, QRect(16, 2, 1, 17), QColor(255, 255, 255));
    // The disabled look has one flat fill with no upper/lower split inside its white inner ring.
    add("disabled fill", "pc", 2, QRect(2, 2, 14, 17), QColor(244, 244, 244));

    // 3 hover
    const QColor blue(60, 127, 177);
    add("hover border top", "pc", 3, borderTop, blue);
    add("hover border bottom", "pc", 3, borderBottom, blue);
    add("hover border left", "pc", 3, borderLeft, blue);
    add("hover border right", "pc", 3, borderRight, blue);
    add("hover inner top", "pc", 3, innerTop, QColor(253, 254, 255));
    add("hover inner left", "pc", 3, innerLeftUpper, QColor(218, 240, 252));
    add("hover inner right", "pc", 3, innerRightUpper, QColor(218, 240, 252));
    add("hover inner bottom", "pc", 3, innerBottom, QColor(215, 239, 252));
    add("hover upper rows 2-5", "pc", 3, centreRows2to5, QColor(223, 242, 252));
    add("hover upper row 9", "pc", 3, centreRow9, QColor(213, 238, 252));
    add("hover lower row 10", "pc", 3, centreRow10, QColor(188, 228, 250));
    add("hover lower rows 15-18", "pc", 3, centreRows15to18, QColor(169, 220, 248));
    add("hover row 15 column 1", "pc", 3, row15Sides[0], QColor(196, 231, 250));
    add("hover row 15 column 16", "pc", 3, row15Sides[1], QColor(196, 231, 250));
    add("hover row 15 column 2", "pc", 3, row15Rim[0], QColor(124, 203, 244));
    add("hover row 15 column 15", "pc", 3, row15Rim[1], QColor(124, 203, 244));

    // 4 highlighted
    const QColor cyan(4, 204, 254);
    add("highlighted border top", "pc", 4, borderTop, grey);
    add("highlighted border bottom", "pc", 4, borderBottom, grey);
    add("highlighted border left", "pc", 4, borderLeft, grey);
    add("highlighted border right", "pc", 4, borderRight, grey);
    add("highlighted ring top", "pc", 4, innerTop, cyan);
    add("highlighted ring bottom", "pc", 4, innerBottom, cyan);
    add("highlighted ring left", "pc", 4, QRect(1, 2, 1, 17), cyan);
    add("highlighted ring right", "pc", 4, QRect(16, 2, 1, 17), cyan);
    add("highlighted upper rows 2-5", "pc", 4, centreRows2to5, QColor(242, 242, 242));
    add("highlighted upper row 9", "pc", 4, centreRow9, QColor(237, 237, 237));
    add("highlighted lower row 10", "pc", 4, centreRow10, QColor(227, 227, 227));
    add("highlighted lower rows 15-18", "pc", 4, centreRows15to18, QColor(218, 218, 218));
    add("highlighted row 15 flat", "pc", 4, QRect(2, 15, 14, 1), QColor(218, 218, 218));

    // Corner backdrops.
    for (int cell : {0, 1, 3, 4}) {
        const QByteArray n = "pc " + QByteArray::number(cell) + " corner ";
        // Every look except disabled sits on the same four backdrop colours, which differ from
        // corner to corner.
        add(n + "top-left", "pc", cell, QRect(0, 0, 1, 1), QColor(221, 215, 197));
        add(n + "top-right", "pc", cell, QRect(17, 0, 1, 1), QColor(225, 220, 202));
        add(n + "bottom-left", "pc", cell, QRect(0, 20, 1, 1), QColor(236, 234, 217));
        add(n + "bottom-right", "pc", cell, QRect(17, 20, 1, 1), QColor(249, 248, 242));
    }
    add("disabled corner top-left", "pc", 2, QRect(0, 0, 1, 1), QColor(255, 255, 255));
    add("disabled corner top-right", "pc", 2, QRect(17, 0, 1, 1), QColor(255, 255, 255));
    add("disabled corner bottom-left", "pc", 2, QRect(0, 20, 1, 1), QColor(252, 252, 252));
    add("disabled corner bottom-right", "pc", 2, QRect(17, 20, 1, 1), QColor(252, 252, 252));
    // Both fade strips have white in all four corners of all five frames.
    for (const char* strip : {"moves", "downs"})
        for (int cell = 0; cell < 5; ++cell)
            for (const QPoint p : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 20), QPoint(17, 20)}) {
                const QByteArray n = QByteArray(strip) + ' ' + QByteArray::number(cell) + " corner " +
                                     QByteArray::number(p.x()) + ',' + QByteArray::number(p.y());
                add(n, strip, cell, QRect(p, QSize(1, 1)), QColor(255, 255, 255));
            }
}

void TestVistaButtonStrips::givenColours()
{
    QFETCH(QString, strip);
    QFETCH(int, cell);
    QFETCH(QRect, area);
    QFETCH(QColor, colour);

    // The loops run to area.bottom() and area.right(), which are inclusive, so a 14 x 1 area
    // covers x 2 to 15.
    const QImage img = stripNamed(strip).cell(cell);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            QVERIFY2(img.pixelColor(x, y) == colour, qPrintable(QStringLiteral("pixel %1,%2 is %3, want %4")
                                                                    .arg(x)
                                                                    .arg(y)
                                                                    .arg(img.pixelColor(x, y).name(), colour.name())));
}

// Row 9 is the last upper row and row 10 the first lower one; the disabled cell 2 is left out
// because its fill is one colour, so the strict comparison could not hold.
void TestVistaButtonStrips::upperHalfIsLighterThanLowerHalf()
{
    const PictureStrip& pc = VistaButtonStrips::restingLooks();
    for (int cell : {0, 1, 3, 4}) {
        const QImage img = pc.cell(cell);
        for (int x = 2; x <= 15; ++x)
            QVERIFY2(qGray(img.pixel(x, 9)) > qGray(img.pixel(x, 10)),
                     qPrintable(QStringLiteral("cell %1 column %2").arg(cell).arg(x)));
    }
}

// Column x pairs with column 17 − x, e.g. 0 with 17 and 8 with 9, so columns 0–8 cover the whole
// cell.
void TestVistaButtonStrips::looksAreMirrorSymmetric()
{
    const PictureStrip& pc = VistaButtonStrips::restingLooks();
    for (int cell = 0; cell < 5; ++cell) {
        const QImage img = pc.cell(cell);
        // The corners sit on backdrops that differ from left to right.
        for (int y = 2; y <= 18; ++y)
            for (int x = 0; x < 9; ++x)
                QCOMPARE(img.pixel(x, y), img.pixel(17 - x, y));
        // The outermost two rows at the top and bottom skip columns 0–1 and their mirrors 16–17.
        for (int y : {0, 1, 19, 20})
            for (int x = 2; x < 9; ++x)
                QCOMPARE(img.pixel(x, y), img.pixel(17 - x, y));
    }
}

// The hover fade runs from normal (cell 0) to hover (cell 3), and the release fade from pressed
// (cell 1) to hover; apart from the corners, the middle frames must be blends.
void TestVistaButtonStrips::fadeStripsStartAndEndOnRestingLooks()
{
    const PictureStrip& pc = VistaButtonStrips::restingLooks();
    const PictureStrip& moves = VistaButtonStrips::hoverFade();
    const PictureStrip& downs = VistaButtonStrips::releaseFade();
    const QRgb white = qRgb(255, 255, 255);
    QCOMPARE(moves.cell(0), withCorners(pc.cell(0), white));
    QCOMPARE(downs.cell(0), withCorners(pc.cell(1), white));
    QCOMPARE(moves.cell(4), withCorners(pc.cell(3), white));
    QCOMPARE(downs.cell(4), withCorners(pc.cell(3), white));
    QVERIFY(moves.cell(0) != pc.cell(0)); // only the corners, but they do differ
}

// Frames 1–3 are blended at 61, 133 and 223 out of 255 towards frame 4.
void TestVistaButtonStrips::fadeFramesAreExactBlends_data()
{
    QTest::addColumn<QString>("strip");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("weight");
    for (const char* strip : {"moves", "downs"})
        for (auto [frame, weight] : {std::pair{1, 61}, {2, 133}, {3, 223}})
            QTest::newRow(QByteArray(strip).append(" frame ").append(QByteArray::number(frame)).constData())
                << QString::fromUtf8(strip) << frame << weight;
}

void TestVistaButtonStrips::fadeFramesAreExactBlends()
{
    QFETCH(QString, strip);
    QFETCH(int, frame);
    QFETCH(int, weight);

    const PictureStrip& s = stripNamed(strip);
    const QImage start = s.cell(0), hover = s.cell(4), img = s.cell(frame);
    // Rounds half up via floor(v + 0.5); normal red 240 towards hover 223 at weight 61 gives 240 −
    // 17·61/255 = 235.93, so 236.
    auto expected = [weight](int a, int b) { return static_cast<int>(std::floor(a + (b - a) * weight / 255.0 + 0.5)); };
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 18; ++x) {
            const QRgb a = start.pixel(x, y), b = hover.pixel(x, y), got = img.pixel(x, y);
            QCOMPARE(qRed(got), expected(qRed(a), qRed(b)));
            QCOMPARE(qGreen(got), expected(qGreen(a), qGreen(b)));
            QCOMPARE(qBlue(got), expected(qBlue(a), qBlue(b)));
        }
}

void TestVistaButtonStrips::fadeFrameSamples_data()
{
    QTest::addColumn<QString>("strip");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    // Upper centre: normal (240,240,240) towards hover (223,242,252); the red channel falls, rounding to nearest.
    QTest::newRow("moves 1") << u"moves"_qs << 1 << QPoint(8, 3) << QColor(236, 240, 243);
    // Weight 133: red 240 − 17·133/255 = 231.13 → 231, blue 240 + 12·133/255 = 246.26 → 246.
    QTest::newRow("moves 2") << u"moves"_qs << 2 << QPoint(8, 3) << QColor(231, 241, 246);
    QTest::newRow("moves 3") << u"moves"_qs << 3 << QPoint(8, 3) << QColor(225, 242, 250);
    // Border: pressed top (29,65,92) towards hover (60,127,177).
    QTest::newRow("downs 1") << u"downs"_qs << 1 << QPoint(8, 0) << QColor(36, 80, 112);
    QTest::newRow("downs 2") << u"downs"_qs << 2 << QPoint(8, 0) << QColor(45, 97, 136);
    // Weight 223: red 29 + 31·223/255 = 56.11 → 56, green 65 + 62·223/255 = 119.22 → 119.
    QTest::newRow("downs 3") << u"downs"_qs << 3 << QPoint(8, 0) << QColor(56, 119, 166);
}

void TestVistaButtonStrips::fadeFrameSamples()
{
    QFETCH(QString, strip);
    QFETCH(int, frame);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    QCOMPARE(stripNamed(strip).cell(frame).pixelColor(pixel), colour);
}

// Targets are in the order top-left, top-right, bottom-right, bottom-left corner, then top, right,
// left and bottom edge, then centre; at 97 x 25 the right corners start at 97 − 3 = 94 and the
// middle spans 97 − 6 = 91 by 25 − 6 = 19.
void TestVistaButtonStrips::ninePieces_data()
{
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<QList<QRect>>("targets");
    QTest::newRow("18 x 21") << QSize(18, 21) << QList<QRect>{{0, 0, 3, 3},  {15, 0, 3, 3},  {15, 18, 3, 3},
                                                              {0, 18, 3, 3}, {3, 0, 12, 3},  {15, 3, 3, 15},
                                                              {0, 3, 3, 15}, {3, 18, 12, 3}, {3, 3, 12, 15}};
    QTest::newRow("97 x 25") << QSize(97, 25) << QList<QRect>{{0, 0, 3, 3},  {94, 0, 3, 3},  {94, 22, 3, 3},
                                                              {0, 22, 3, 3}, {3, 0, 91, 3},  {94, 3, 3, 19},
                                                              {0, 3, 3, 19}, {3, 22, 91, 3}, {3, 3, 91, 19}};
    QTest::newRow("65 x 17") << QSize(65, 17) << QList<QRect>{{0, 0, 3, 3},  {62, 0, 3, 3},  {62, 14, 3, 3},
                                                              {0, 14, 3, 3}, {3, 0, 59, 3},  {62, 3, 3, 11},
                                                              {0, 3, 3, 11}, {3, 14, 59, 3}, {3, 3, 59, 11}};
}

void TestVistaButtonStrips::ninePieces()
{
    QFETCH(QSize, surface);
    QFETCH(QList<QRect>, targets);
    // The source rectangles never depend on the surface: 3 x 3 corners, 12-wide top and bottom
    // edges, 15-tall sides and a 12 x 15 centre of the 18 x 21 cell.
    const QList<QRect> sources = {{0, 0, 3, 3},   {15, 0, 3, 3}, {15, 18, 3, 3}, {0, 18, 3, 3}, {3, 0, 12, 3},
                                  {15, 3, 3, 15}, {0, 3, 3, 15}, {3, 18, 12, 3}, {3, 3, 12, 15}};
    const auto pieces = VistaButtonFace::pieces(surface);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(pieces[i].target, targets[i]);
        QCOMPARE(pieces[i].source, sources[i]);
    }
}

// The frame column matches the 3-pixel corners at scale 1 and is 6 for the 97 x 25 surface doubled
// to 194 x 50.
void TestVistaButtonStrips::piecesCoverTheSurfaceOnce_data()
{
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<int>("frame");
    QTest::newRow("18 x 21") << QSize(18, 21) << 3;
    QTest::newRow("97 x 25") << QSize(97, 25) << 3;
    QTest::newRow("65 x 17") << QSize(65, 17) << 3;
    QTest::newRow("97 x 25 doubled") << QSize(194, 50) << 6;
}

void TestVistaButtonStrips::piecesCoverTheSurfaceOnce()
{
    QFETCH(QSize, surface);
    QFETCH(int, frame);
    const QRect all(QPoint(0, 0), surface);
    // One counter per surface pixel in row-major order; at width 97, pixel (2,1) is index 99.
    QList<int> hits(surface.width() * surface.height(), 0);
    for (const auto& p : VistaButtonFace::pieces(surface, frame))
        for (int y = p.target.top(); y <= p.target.bottom(); ++y)
            for (int x = p.target.left(); x <= p.target.right(); ++x) {
                // A target reaching past the surface would also index past the end of hits.
                QVERIFY(all.contains(x, y));
                ++hits[y * surface.width() + x];
            }
    // Every pixel must be hit exactly once, so the pieces leave no gaps and do not overlap.
    QCOMPARE(hits, QList<int>(hits.size(), 1));
}

// At the cell's own size and with no scale argument, the stretch must return the cell unchanged.
void TestVistaButtonStrips::cellSizedFaceIsTheCell()
{
    const PictureStrip& pc = VistaButtonStrips::restingLooks();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(VistaButtonFace::render(pc.cell(i), QSize(18, 21)), pc.cell(i));
}

// Each of the five cells is stretched to a surface taller than the cell (25 rows) and to one
// shorter than it (17 rows).
void TestVistaButtonStrips::stretchKeepsCornersAndReplicatesPixels_data()
{
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<int>("cell");
    for (int cell = 0; cell < 5; ++cell) {
        QTest::addRow("97 x 25, cell %d", cell) << QSize(97, 25) << cell;
        QTest::addRow("65 x 17, cell %d", cell) << QSize(65, 17) << cell;
    }
}

void TestVistaButtonStrips::stretchKeepsCornersAndReplicatesPixels()
{
    QFETCH(QSize, surface);
    QFETCH(int, cell);
    const QImage src = VistaButtonStrips::restingLooks().cell(cell);
    const QImage face = VistaButtonFace::render(src, surface);
    const int w = surface.width(), h = surface.height();
    QCOMPARE(face.size(), surface);

    // Corners unscaled.
    QCOMPARE(face.copy(0, 0, 3, 3), src.copy(0, 0, 3, 3));
    // The right corners are copied to x = w − 3, e.g. 94 at width 97, without being scaled.
    QCOMPARE(face.copy(w - 3, 0, 3, 3), src.copy(15, 0, 3, 3));
    QCOMPARE(face.copy(0, h - 3, 3, 3), src.copy(0, 18, 3, 3));
    QCOMPARE(face.copy(w - 3, h - 3, 3, 3), src.copy(15, 18, 3, 3));

    // Edges stretch along their length only: each of their rows/columns shows the cell's in order, widened.
    for (int y = 0; y < 3; ++y) {
        // Columns 3 to w − 4 are the top edge, e.g. 91 pixels from the 12 source columns 3–14;
        // since the edge only grows, equal runs mean each source pixel was widened and none was
        // dropped or blended.
        QCOMPARE(runs(face, y, 3, w - 4), runs(src, y, 3, 14));
        QCOMPARE(runs(face, h - 3 + y, 3, w - 4), runs(src, 18 + y, 3, 14));
    }
    // The centre widens and (at 17 rows) loses rows, but never invents a colour or reorders them.
    for (int x = 0; x < 3; ++x) {
        // At height 17 the side edges have 11 rows (3–13) for 15 source rows, so some runs may
        // vanish; only their order is checked.
        QVERIFY(isSubsequence(columnRuns(face, x, 3, h - 4), columnRuns(src, x, 3, 17)));
        QVERIFY(isSubsequence(columnRuns(face, w - 3 + x, 3, h - 4), columnRuns(src, 15 + x, 3, 17)));
    }
    // The palette of the cell's centre, columns 3–14 and rows 3–17.
    QSet<QRgb> centreColours;
    for (int y = 3; y <= 17; ++y)
        for (int x = 3; x <= 14; ++x)
            centreColours.insert(src.pixel(x, y));
    // Every stretched centre pixel must come from that palette.
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x)
            QVERIFY(centreColours.contains(face.pixel(x, y)));
}

void TestVistaButtonStrips::doubledFaceReplicatesEveryPixel()
{
    // On a screen at twice the scale an 18 x 21 button is the cell with every pixel doubled, nothing blurred.
    const QImage src = VistaButtonStrips::restingLooks().cell(3);
    // With scale 2 each face pixel takes the cell pixel at half its coordinates, e.g. (35,41)
    // takes (17,20).
    const QImage face = VistaButtonFace::render(src, QSize(36, 42), 2);
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 36; ++x)
            QCOMPARE(face.pixel(x, y), src.pixel(x / 2, y / 2));
}

// Only images are drawn and compared, so no QApplication is created.
QTEST_GUILESS_MAIN(TestVistaButtonStrips)
#include "tst_vistabuttonstrips.moc"
