#include "widgets/FittingLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

class tst_FittingLabel : public QObject {
    Q_OBJECT
private slots:
    // Each row: the text, and whether the label's own size holds it.
    void textIsDrawnWholeInTheLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fitsAsIs");
        QTest::newRow("a hundred thousand") << QStringLiteral("Записей: 100000") << true;
        QTest::newRow("a million") << QStringLiteral("Количество записей: 1000000") << false;
        QTest::newRow("empty") << QString() << true;
    }

    void textIsDrawnWholeInTheLabel()
    {
        QFETCH(QString, text);
        QFETCH(bool, fitsAsIs);
        FittingLabel label(text);
        QFont font = label.font();
        font.setPixelSize(13);
        label.setFont(font);
        label.resize(137, 17); // the main window's count
        const QFont fitted = label.fittedFont();
        QCOMPARE(fitted == label.font(), fitsAsIs);
        QVERIFY(QFontMetricsF(fitted).horizontalAdvance(text) <= label.contentsRect().width());
        QVERIFY(QFontInfo(fitted).pixelSize() >= 6);
    }
};

QTEST_MAIN(tst_FittingLabel)
#include "tst_fittinglabel.moc"
