#include "settings/Cp1251.h"

#include <QtTest>

class tst_Cp1251 : public QObject {
    Q_OBJECT

private slots:
    void everyByteSurvives();
    void characters_data();
    void characters();
    void foreignCharacters_data();
    void foreignCharacters();
};

// Settings files may hold any byte; a read and a write must give all of them back.
void tst_Cp1251::everyByteSurvives()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1251::decode(all);
    QCOMPARE(text.size(), 256);
    QVERIFY(Cp1251::canEncode(text));
    QCOMPARE(Cp1251::encode(text), all);
}

void tst_Cp1251::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << QStringLiteral("Main=1") << QByteArray("Main=1");
    QTest::newRow("alphabet ends") << QStringLiteral("АЯая") << QByteArray("\xC0\xDF\xE0\xFF");
    QTest::newRow("yo and number sign") << QStringLiteral("Ёё№") << QByteArray("\xA8\xB8\xB9");
    QTest::newRow("Ukrainian letters") << QStringLiteral("ҐґЇїІіЄє") << QByteArray("\xA5\xB4\xAF\xBF\xB2\xB3\xAA\xBA");
    QTest::newRow("punctuation") << QStringLiteral("«€—»") << QByteArray("\xAB\x88\x97\xBB");
    QTest::newRow("section name") << QStringLiteral("Падонак") << QByteArray("\xCF\xE0\xE4\xEE\xED\xE0\xEA");
}

void tst_Cp1251::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Cp1251::encode(text), bytes);
    QCOMPARE(Cp1251::decode(bytes), text);
}

void tst_Cp1251::foreignCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Chinese") << QStringLiteral("a中b") << QByteArray("a?b");
    QTest::newRow("beyond 16 bits is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("Latin accent") << QStringLiteral("é") << QByteArray("?");
}

void tst_Cp1251::foreignCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QVERIFY(!Cp1251::canEncode(text));
    QCOMPARE(Cp1251::encode(text), bytes);
}

QTEST_GUILESS_MAIN(tst_Cp1251)
#include "tst_cp1251.moc"
