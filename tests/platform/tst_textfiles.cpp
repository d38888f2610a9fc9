#include "platform/TextFiles.h"
#include "settings/Cp1251.h"

#include <QTest>

class tst_TextFiles : public QObject {
    Q_OBJECT
private slots:
    void entryFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString signOff = QStringLiteral("© Velquist velquist.example\r\n");
        QTest::newRow("CR LF kept") << QStringLiteral("строка 1\r\nстрока 2")
                                    << QStringLiteral("Тест\r\nстрока 1\r\nстрока 2\r\n\r\n") + signOff;
        QTest::newRow("LF and lone CR become CR LF")
            << QStringLiteral("a\nb\rc") << QStringLiteral("Тест\r\na\r\nb\r\nc\r\n\r\n") + signOff;
        QTest::newRow("empty text") << QString() << QStringLiteral("Тест\r\n\r\n\r\n") + signOff;
    }

    void entryFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QByteArray bytes = TextFiles::entryFile(QStringLiteral("Тест"), text, QStringLiteral("velquist.example"));
        QCOMPARE(bytes, Cp1251::encode(expected));
        QVERIFY(bytes.contains('\xA9')); // the copyright sign in Windows-1251
    }

    void listFile_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("expected");
        const QString signOff = QStringLiteral("© Velquist velquist.example\r\n");
        const QString three = QStringLiteral("Количество записей : 3\r\n");
        QTest::newRow("three titles, eleven lines")
            << QStringList{QStringLiteral("а"), QStringLiteral("Б"), QStringLiteral("В")}
            << three + signOff + QStringLiteral("\r\n\r\nа\r\nБ\r\nВ\r\n\r\n\r\n") + three + signOff;
        const QString none = QStringLiteral("Количество записей : 0\r\n");
        QTest::newRow("none") << QStringList{} << none + signOff + QStringLiteral("\r\n\r\n\r\n\r\n") + none + signOff;
    }

    void listFile()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, expected);
        QCOMPARE(TextFiles::listFile(titles, QStringLiteral("velquist.example")), Cp1251::encode(expected));
    }
};

QTEST_GUILESS_MAIN(tst_TextFiles)
#include "tst_textfiles.moc"
