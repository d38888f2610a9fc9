// On a screen scaled by 2 the button paints in device pixels: every pixel of the cell doubled, nothing blurred.

#include "widgets/VistaButton.h"
#include "widgets/VistaButtonFace.h"

#include <QApplication>
#include <QSet>
#include <QtTest>

// Renders the button on a screen scaled by 2, because main sets the scale factor before the
// application starts, and checks that the grab uses only the colours of the resting look it shows.
class TestVistaButtonHiDpi : public QObject {
    Q_OBJECT

private slots:
    void paintsSharpInDevicePixels_data();
    void paintsSharpInDevicePixels();
};

// Covers the exact cell size (18 x 21), a wider and taller button, and one shorter than the cell.
void TestVistaButtonHiDpi::paintsSharpInDevicePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("18 x 21") << QSize(18, 21);
    QTest::newRow("97 x 25") << QSize(97, 25);
    QTest::newRow("65 x 17") << QSize(65, 17);
}

void TestVistaButtonHiDpi::paintsSharpInDevicePixels()
{
    QFETCH(QSize, size);
    VistaButton b;
    b.resize(size);
    b.setCaption(QString());
    b.setState(1);
    // This holds only because main sets QT_SCALE_FACTOR before QApplication exists; otherwise
    // every later size and pixel check is off by the ratio.
    QCOMPARE(b.devicePixelRatioF(), 2.0);

    const QImage shot = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The test expects a button in state 1 to paint cell 4 of the resting looks.
    const QImage cell = VistaButtonStrips::restingLooks().cell(4);
    QCOMPARE(shot.size(), size * 2);

    QSet<QRgb> cellColours;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 18; ++x)
            cellColours.insert(cell.pixel(x, y));
    // Any pixel outside the cell's palette means neighbouring pixels were blended while scaling.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            QVERIFY2(cellColours.contains(shot.pixel(x, y)),
                     qPrintable(QStringLiteral("blended pixel %1,%2").arg(x).arg(y)));
    // The frame is six device pixels: each cell pixel of the corners as a 2 x 2 block.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Each cell pixel covers a 2 x 2 block, so device pixel (5,5) reads cell (2,2).
            QCOMPARE(shot.pixel(x, y), cell.pixel(x / 2, y / 2));
            // The bottom-right corner starts at cell (15,18), so device pixel (width−6, height−6)
            // reads cell (15,18).
            QCOMPARE(shot.pixel(shot.width() - 6 + x, shot.height() - 6 + y), cell.pixel(15 + x / 2, 18 + y / 2));
        }
    // Only at the cell's own size can the whole grab be predicted exactly, as the cell rendered at
    // 36 x 42 with scale 2.
    if (size == QSize(18, 21)) {
        QImage doubled = VistaButtonFace::render(cell, QSize(36, 42), 2);
        // Gives the reference the same ratio as the grabbed image before the two are compared.
        doubled.setDevicePixelRatio(2);
        QCOMPARE(shot, doubled);
    }
}

int main(int argc, char** argv)
{
    // Qt reads this variable when QApplication is constructed, so it must be set first.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestVistaButtonHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vistabuttonhidpi.moc"
