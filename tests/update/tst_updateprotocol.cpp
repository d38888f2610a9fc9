#include "update/UpdateProtocol.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace UpdateProtocol;
Q_DECLARE_METATYPE(UpdateProtocol::TitleFault)

namespace {

QByteArray cp1251(const char* utf8)
{
    // The test's own small table: the Cyrillic letters used below and nothing else.
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0410 && u <= 0x044F)
            out += char(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            out += char(0xA8);
        else
            out += char(u);
    }
    return out;
}

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* w : list)
        out << s(w);
    return out;
}

} // namespace

class tst_UpdateProtocol : public QObject {
    Q_OBJECT

private slots:
    void listLines_data();
    void listLines();
    void titles_data();
    void titles();
    void wireForm_data();
    void wireForm();
    void addresses();
    void newItems();
    void versionFile_data();
    void versionFile();
};

void tst_UpdateProtocol::listLines_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("CR LF") << QByteArray("Doom\r\nQuake\r\n") << words({"Doom", "Quake"});
    QTest::newRow("no line end at the end") << QByteArray("Doom\r\nQuake") << words({"Doom", "Quake"});
    QTest::newRow("LF alone") << QByteArray("Doom\nQuake\nHeretic\n") << words({"Doom", "Quake", "Heretic"});
    QTest::newRow("CR alone keeps the next letter") << QByteArray("Doom\rQuake\r") << words({"Doom", "Quake"});
    QTest::newRow("mixed") << QByteArray("A\r\nB\nC\rD") << words({"A", "B", "C", "D"});
    QTest::newRow("empty lines dropped") << QByteArray("\r\n\r\nA\r\n\r\n\nB\r\n\r\n") << words({"A", "B"});
    QTest::newRow("empty file") << QByteArray() << words({});
    QTest::newRow("repeats dropped, first place kept") << QByteArray("B\r\nA\r\nB\r\nA\r\n") << words({"B", "A"});
    QTest::newRow("case twins are two titles here") << QByteArray("Doom\r\nDOOM\r\n") << words({"Doom", "DOOM"});
    QTest::newRow("Windows-1251") << cp1251("Ёлка\r\nИгра 2\r\n")
                                  << QStringList{QStringLiteral("Ёлка"), QStringLiteral("Игра 2")};
    QTest::newRow("blanks are part of a title") << QByteArray(" A \r\n") << words({" A "});
}

void tst_UpdateProtocol::listLines()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, titles);
    QCOMPARE(ToSpiskok(list), titles);
}

void tst_UpdateProtocol::titles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<TitleFault>("fault");

    QTest::newRow("plain") << s("Half-Life 2") << TitleFault::None;
    QTest::newRow("Cyrillic") << QStringLiteral("Сапёр (Windows XP)") << TitleFault::None;
    QTest::newRow("dots inside") << s("a..b") << TitleFault::None;
    QTest::newRow("50 letters") << QString(50, QLatin1Char('w')) << TitleFault::None;
    QTest::newRow("51 letters") << QString(51, QLatin1Char('w')) << TitleFault::TooLong;
    QTest::newRow("51 Cyrillic letters") << QString(51, QChar(0x0416)) << TitleFault::TooLong;
    QTest::newRow("empty") << s("") << TitleFault::Unsafe;
    QTest::newRow("dot") << s(".") << TitleFault::Unsafe;
    QTest::newRow("dot dot") << s("..") << TitleFault::Unsafe;
    QTest::newRow("climbs out") << s("../Velquist.dat") << TitleFault::Unsafe;
    QTest::newRow("climbs out, backslash") << s("..\\Velquist.dat") << TitleFault::Unsafe;
    QTest::newRow("absolute") << s("/etc/passwd") << TitleFault::Unsafe;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << TitleFault::Unsafe;
    QTest::newRow("control character") << QStringLiteral("a\x01") << TitleFault::Unsafe;
    QTest::newRow("tab") << QStringLiteral("a\tb") << TitleFault::Unsafe;
    QTest::newRow("the byte 0x98 with no letter") << QStringLiteral("a") + QChar(0x98) << TitleFault::Unsafe;
    QTest::newRow("outside the code page") << QStringLiteral("日本") << TitleFault::Unsafe;
    for (const char* c : {":", "*", "?", "\"", "<", ">", "|"})
        QTest::newRow(c) << QStringLiteral("a") + QLatin1String(c) + QStringLiteral("b") << TitleFault::Unsafe;
    // Windows device names, as Windows reads a file name.
    for (const char* name : {"CON", "con", "Con.txt", "NUL ", "nul. .", "PRN", "aux.tar.gz", "COM1", "com9", "LPT9.dat",
                             "Lpt1 .txt", "CONOUT$", "conin$.log"})
        QTest::newRow(name) << s(name) << TitleFault::Unsafe;
    for (const char* name :
         {"CONSOLE", "Conan", "COM10", "COM0", "LPT0", "NULL", " CON", "AUX-кабель", "COM", "Игра CON", "a.CON"})
        QTest::newRow(name) << s(name) << TitleFault::None;
}

void tst_UpdateProtocol::titles()
{
    QFETCH(QString, title);
    QFETCH(TitleFault, fault);
    QCOMPARE(checkTitle(title), fault);
}

void tst_UpdateProtocol::wireForm_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("wire");

    QTest::newRow("space") << s("Half-Life 2") << s("Half-Life%202");
    QTest::newRow("Cyrillic as Windows-1251") << QStringLiteral("Игра") << s("%C8%E3%F0%E0");
    QTest::newRow("Ё") << QStringLiteral("Ёё") << s("%A8%B8");
    QTest::newRow("signs of addresses") << s("a+b&c=d#e%f") << s("a%2Bb%26c%3Dd%23e%25f");
    QTest::newRow("unreserved stay") << s("Az09-._~") << s("Az09-._~");
}

void tst_UpdateProtocol::wireForm()
{
    QFETCH(QString, title);
    QFETCH(QString, wire);
    QCOMPARE(encodeTitle(title), wire);
}

void tst_UpdateProtocol::addresses()
{
    // Exact concatenation: a base with its slash gives the double slash, one without gives none.
    QCOMPARE(listAddress(QStringLiteral("http://h.example/"), QStringLiteral("Games")),
             QStringLiteral("http://h.example//vq_upd/Games/spisok.txt"));
    QCOMPARE(listAddress(QStringLiteral("http://h.example"), QStringLiteral("Games")),
             QStringLiteral("http://h.example/vq_upd/Games/spisok.txt"));
    QCOMPARE(entryAddress(QStringLiteral("https://h.example/x"), QStringLiteral("Films"), QStringLiteral("Ай 1")),
             QStringLiteral("https://h.example/x/vq_upd/Films/base/%C0%E9%201"));
    QCOMPARE(versionAddress(QStringLiteral("http://h/")), QStringLiteral("http://h//vq_upd/ProgVer.ini"));
    QCOMPARE(archiveAddress(QStringLiteral("http://h")), QStringLiteral("http://h/vq_upd/update.rar"));
}

void tst_UpdateProtocol::newItems()
{
    const QStringList local{QStringLiteral("Doom"), QStringLiteral("Ёлка")};
    const auto has = [&](const QString& t) {
        for (const QString& l : local) {
            if (l.toUpper() == t.toUpper())
                return true;
        }
        return false;
    };
    const QStringList server{QStringLiteral("DOOM"),    QStringLiteral("ёЛКА"), QStringLiteral("Quake"),
                             QStringLiteral("QUAKE"),   QStringLiteral("../x"), QString(60, QLatin1Char('L')),
                             QStringLiteral("Heretic"), QStringLiteral("a|b")};
    const NewItems items = CheckNewItems(server, has);
    QCOMPARE(items.fetch, (QStringList{QStringLiteral("Quake"), QStringLiteral("Heretic")}));
    QCOMPARE(items.unsafe, 2);
    QCOMPARE(items.tooLong, 1);
}

void tst_UpdateProtocol::versionFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("IntVer");
    QTest::addColumn<QString>("TxtVer");
    QTest::addColumn<QString>("Sha256");

    QTest::newRow("both keys") << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n") << true << 2 << s("5.1")
                               << s("");
    QTest::newRow("TxtVer missing") << QByteArray("[Update]\r\nIntVer=7\r\n") << true << 7 << s("") << s("");
    QTest::newRow("checksum") << QByteArray("[Update]\r\nIntVer=3\r\nSha256=ABCdef01\r\n") << true << 3 << s("")
                              << s("abcdef01");
    QTest::newRow("blanks around") << QByteArray("[update]\r\nintver =  12 \r\n") << true << 12 << s("") << s("");
    QTest::newRow("IntVer missing") << QByteArray("[Update]\r\nTxtVer=5.1\r\n") << false << 0 << s("5.1") << s("");
    QTest::newRow("IntVer not a number") << QByteArray("[Update]\r\nIntVer=two\r\n") << false << 0 << s("") << s("");
    QTest::newRow("IntVer with a fraction") << QByteArray("[Update]\r\nIntVer=2.5\r\n") << false << 0 << s("") << s("");
    QTest::newRow("IntVer beyond 32 bits")
        << QByteArray("[Update]\r\nIntVer=99999999999\r\n") << false << 0 << s("") << s("");
    QTest::newRow("other section") << QByteArray("[Main]\r\nIntVer=2\r\n") << false << 0 << s("") << s("");
    QTest::newRow("not an INI file") << QByteArray("<html>404</html>") << false << 0 << s("") << s("");
}

void tst_UpdateProtocol::versionFile()
{
    QFETCH(QByteArray, ini);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ProgVer.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();

    const ProgramVersion version = readProgramVersion(path);
    QTEST(version.valid, "valid");
    QTEST(int(version.IntVer), "IntVer");
    QTEST(version.TxtVer, "TxtVer");
    QTEST(version.Sha256, "Sha256");
}

QTEST_GUILESS_MAIN(tst_UpdateProtocol)
#include "tst_updateprotocol.moc"
