#include "settings/Readings.h"

#include <QtTest>

class tst_Readings : public QObject {
    Q_OBJECT

private slots:
    void number_data();
    void number();
    void numberOr_data();
    void numberOr();
    void boolean_data();
    void boolean();
    void booleanOr_data();
    void booleanOr();
};

void tst_Readings::number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("value");

    QTest::newRow("empty") << QString() << true << 0;
    QTest::newRow("blanks only") << QStringLiteral(" \t ") << true << 0;
    QTest::newRow("no digits") << QStringLiteral("abc") << true << 0;
    QTest::newRow("word True") << QStringLiteral("True") << true << 0;
    QTest::newRow("sign alone") << QStringLiteral("-") << true << 0;
    QTest::newRow("plain") << QStringLiteral("255") << true << 255;
    QTest::newRow("leading blanks, trailing text") << QStringLiteral(" \t42px") << true << 42;
    QTest::newRow("stops at inner blank") << QStringLiteral("12 34") << true << 12;
    QTest::newRow("no exponent") << QStringLiteral("1e3") << true << 1;
    QTest::newRow("comma is not a point") << QStringLiteral("1,9") << true << 1;
    QTest::newRow("plus sign") << QStringLiteral("+8") << true << 8;
    QTest::newRow("negative") << QStringLiteral("-17") << true << -17;
    QTest::newRow("half down to even") << QStringLiteral("12.5") << true << 12;
    QTest::newRow("half up to even") << QStringLiteral("13.5") << true << 14;
    QTest::newRow("negative half") << QStringLiteral("-2.5") << true << -2;
    QTest::newRow("negative half up") << QStringLiteral("-3.5") << true << -4;
    QTest::newRow("just above half") << QStringLiteral("2.50001") << true << 3;
    QTest::newRow("just below half") << QStringLiteral("2.49999") << true << 2;
    QTest::newRow("fraction only") << QStringLiteral(".5") << true << 0;
    QTest::newRow("point without fraction") << QStringLiteral("7.") << true << 7;
    QTest::newRow("largest") << QStringLiteral("32767") << true << 32767;
    QTest::newRow("smallest") << QStringLiteral("-32768") << true << -32768;
    QTest::newRow("smallest by rounding") << QStringLiteral("-32768.5") << true << -32768;
    QTest::newRow("rounds past largest") << QStringLiteral("32767.5") << false << 0;
    QTest::newRow("too large") << QStringLiteral("32768") << false << 0;
    QTest::newRow("too small") << QStringLiteral("-32769") << false << 0;
    QTest::newRow("huge") << QStringLiteral("99999999999999999999999") << false << 0;
}

void tst_Readings::number()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(int, value);

    const std::optional<qint16> result = Readings::number(text);
    QCOMPARE(result.has_value(), fits);
    if (fits)
        QCOMPARE(int(*result), value);
}

void tst_Readings::numberOr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<int>("value");

    QTest::newRow("readable") << QStringLiteral("130") << QStringLiteral("255") << 130;
    QTest::newRow("empty is zero, not the default") << QString() << QStringLiteral("255") << 0;
    QTest::newRow("too large takes the default") << QStringLiteral("70000") << QStringLiteral("255") << 255;
    QTest::newRow("default read the same way") << QStringLiteral("70000") << QStringLiteral(" 12.5x") << 12;
    QTest::newRow("neither fits") << QStringLiteral("70000") << QStringLiteral("80000") << 0;
}

void tst_Readings::numberOr()
{
    QFETCH(QString, text);
    QFETCH(QString, fallback);
    QFETCH(int, value);

    QCOMPARE(int(Readings::numberOr(text, fallback)), value);
}

void tst_Readings::boolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 nothing

    QTest::newRow("one") << QStringLiteral("1") << 1;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("minus one") << QStringLiteral("-1") << 1;
    QTest::newRow("blanks around") << QStringLiteral(" \t0 ") << 0;
    QTest::newRow("zero with fraction") << QStringLiteral("0.0") << 0;
    QTest::newRow("fraction") << QStringLiteral("0.25") << 1;
    QTest::newRow("huge number") << QStringLiteral("99999999999") << 1;
    QTest::newRow("True") << QStringLiteral("True") << 1;
    QTest::newRow("TRUE") << QStringLiteral("TRUE") << 1;
    QTest::newRow("false mixed case") << QStringLiteral("fAlSe") << 0;
    QTest::newRow("word with blanks") << QStringLiteral("  true\t") << 1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("other word") << QStringLiteral("yes") << -1;
    QTest::newRow("number then text") << QStringLiteral("1abc") << -1;
    QTest::newRow("word then text") << QStringLiteral("True1") << -1;
    QTest::newRow("sign alone") << QStringLiteral("-") << -1;
}

void tst_Readings::boolean()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    const std::optional<bool> result = Readings::boolean(text);
    QCOMPARE(result.has_value() ? int(*result) : -1, expected);
}

void tst_Readings::booleanOr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<bool>("value");

    QTest::newRow("readable") << QStringLiteral("0") << QStringLiteral("True") << false;
    QTest::newRow("empty takes the default") << QString() << QStringLiteral("True") << true;
    QTest::newRow("junk takes the default") << QStringLiteral("maybe") << QStringLiteral("False") << false;
    QTest::newRow("default as number") << QStringLiteral("maybe") << QStringLiteral("1") << true;
    QTest::newRow("neither readable") << QStringLiteral("maybe") << QStringLiteral("perhaps") << false;
}

void tst_Readings::booleanOr()
{
    QFETCH(QString, text);
    QFETCH(QString, fallback);
    QFETCH(bool, value);

    QCOMPARE(Readings::booleanOr(text, fallback), value);
}

QTEST_GUILESS_MAIN(tst_Readings)
#include "tst_readings.moc"
