#include "settings/Cp1251.h"
#include "settings/INI.h"

#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray win(const QString& text)
{
    return Cp1251::encode(text);
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_INI : public QObject {
    Q_OBJECT

private slots:
    void init();

    void read_data();
    void read();
    void missingFileGivesDefaults();
    void languageSectionOnly();
    void cuts_data();
    void cuts();
    void badInputStillFindsGoodKeys();

    void write_data();
    void write();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void lineBreaksCannotAddLines();
    void nonRegularFilesAreNotRead_data();
    void nonRegularFilesAreNotRead();
    void namesThatCannotBeReadBackAreRefused_data();
    void namesThatCannotBeReadBackAreRefused();
    void failedWriteKeepsOldFile();
    void impossiblePathFails_data();
    void impossiblePathFails();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_INI::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("Options.ini"));
}

void tst_INI::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString dflt = QStringLiteral("<default>");
    const QString main = QStringLiteral("Main");
    QTest::newRow("plain") << QByteArray("[Main]\r\nLang=x\r\n") << main << QStringLiteral("Lang")
                           << QStringLiteral("x");
    QTest::newRow("names ignore letter case") << QByteArray("[MAIN]\r\nontop=1\r\n") << QStringLiteral("main")
                                              << QStringLiteral("OnTop") << QStringLiteral("1");
    QTest::newRow("Cyrillic section ignores letter case")
        << win(QStringLiteral("[падонак]\r\nCaption=Привет\r\n")) << QStringLiteral("Падонак")
        << QStringLiteral("caption") << QStringLiteral("Привет");
    QTest::newRow("Cyrillic key ignores letter case")
        << win(QStringLiteral("[Main]\r\nКлюч=1\r\n")) << main << QStringLiteral("КЛЮЧ") << QStringLiteral("1");
    QTest::newRow("first key wins") << QByteArray("[Main]\r\nA=1\r\na=2\r\n") << main << QStringLiteral("A")
                                    << QStringLiteral("1");
    QTest::newRow("first key of repeated sections")
        << QByteArray("[Main]\r\nB=1\r\n[Other]\r\nA=0\r\n[main]\r\nA=2\r\n[Main]\r\nA=3\r\n") << main
        << QStringLiteral("A") << QStringLiteral("2");
    QTest::newRow("blanks around key and value") << QByteArray("[Main]\r\n \t RunCount \t= \t 5 x \t\r\n") << main
                                                 << QStringLiteral("RunCount") << QStringLiteral("5 x");
    QTest::newRow("blanks around section")
        << QByteArray("  [ Main ]  \r\nA=1\r\n") << main << QStringLiteral("A") << QStringLiteral("1");
    QTest::newRow("value after first equals sign")
        << QByteArray("[Main]\r\nA==b=c\r\n") << main << QStringLiteral("A") << QStringLiteral("=b=c");
    QTest::newRow("present and empty") << QByteArray("[Main]\r\nTraspLevel=\r\n") << main
                                       << QStringLiteral("TraspLevel") << QString();
    QTest::newRow("present, blanks only")
        << QByteArray("[Main]\r\nA= \t \r\n") << main << QStringLiteral("A") << QString();
    QTest::newRow("missing key") << QByteArray("[Main]\r\nB=1\r\n") << main << QStringLiteral("A") << dflt;
    QTest::newRow("missing section") << QByteArray("[Other]\r\nA=1\r\n") << main << QStringLiteral("A") << dflt;
    QTest::newRow("key before any section") << QByteArray("A=1\r\n[Main]\r\n") << main << QStringLiteral("A") << dflt;
    QTest::newRow("key of the next section")
        << QByteArray("[Main]\r\nB=1\r\n[Other]\r\nA=1\r\n") << main << QStringLiteral("A") << dflt;
    QTest::newRow("commented key") << QByteArray("[Main]\r\n;A=1\r\n  ; A=2\r\nA=3\r\n") << main << QStringLiteral("A")
                                   << QStringLiteral("3");
    QTest::newRow("line without equals sign")
        << QByteArray("[Main]\r\nA\r\nA=4\r\n") << main << QStringLiteral("A") << QStringLiteral("4");
    QTest::newRow("LF lines") << QByteArray("[Other]\nA=1\n[Main]\nA=2\n") << main << QStringLiteral("A")
                              << QStringLiteral("2");
    QTest::newRow("CR lines") << QByteArray("[Other]\rA=1\r[Main]\rA=2\r") << main << QStringLiteral("A")
                              << QStringLiteral("2");
    QTest::newRow("no line end at the end")
        << QByteArray("[Main]\r\nA=5") << main << QStringLiteral("A") << QStringLiteral("5");
    QTest::newRow("Windows-1251") << win(QStringLiteral("[Main]\r\nLang=Русский\r\n")) << main << QStringLiteral("Lang")
                                  << QStringLiteral("Русский");
    QTest::newRow("UTF-8") << QStringLiteral("[Main]\r\nLang=Русский\r\n").toUtf8() << main << QStringLiteral("Lang")
                           << QStringLiteral("Русский");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[Main]\r\nLang=\xD0\xB0\r\n") << main
                                    << QStringLiteral("Lang") << QStringLiteral("а");
    QTest::newRow("BOM before Windows-1251") << "\xEF\xBB\xBF" + win(QStringLiteral("[Main]\r\nLang=Русский\r\n"))
                                             << main << QStringLiteral("Lang") << QStringLiteral("Русский");
    QTest::newRow("UTF-8 with BOM, ASCII only")
        << QByteArray("\xEF\xBB\xBF[Main]\r\nA=1\r\n") << main << QStringLiteral("A") << QStringLiteral("1");
}

void tst_INI::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    put(m_file, file);
    QCOMPARE(IniFile::read(m_file, section, key, QStringLiteral("<default>"), 254), expected);
}

void tst_INI::missingFileGivesDefaults()
{
    const INI ini(m_dir->path());
    QCOMPARE(ini.GetOption(QStringLiteral("RunCount"), QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(ini.GetOption(QStringLiteral("Lang"), QString()), QString());
    QCOMPARE(ini.GetLangText(QStringLiteral("Caption")), QString());
    QCOMPARE(ini.GetIniValue(m_dir->filePath(QStringLiteral("version.ini")), QStringLiteral("Main"),
                             QStringLiteral("Version"), QStringLiteral("0")),
             QStringLiteral("0"));
    QVERIFY(!QFile::exists(m_file));
}

void tst_INI::languageSectionOnly()
{
    put(m_dir->filePath(QStringLiteral("Language.ini")),
        win(QStringLiteral("[Main]\r\nCaption=нет\r\nAbout=нет\r\n[ПАДОНАК]\r\nCaption=Превед\r\n")));
    const INI ini(m_dir->path());
    QCOMPARE(ini.GetLangText(QStringLiteral("Caption")), QStringLiteral("Превед"));
    QCOMPARE(ini.GetLangText(QStringLiteral("About")), QString());
}

void tst_INI::cuts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");

    QTest::newRow("option of 300") << QStringLiteral("Options.ini") << QStringLiteral("Main") << 300 << 254;
    QTest::newRow("option of 254") << QStringLiteral("Options.ini") << QStringLiteral("Main") << 254 << 254;
    QTest::newRow("language text of 1200")
        << QStringLiteral("Language.ini") << QStringLiteral("Падонак") << 1200 << 998;
    QTest::newRow("language text of 998") << QStringLiteral("Language.ini") << QStringLiteral("Падонак") << 998 << 998;
    QTest::newRow("other file") << QStringLiteral("version.ini") << QStringLiteral("Update") << 300 << 254;
}

void tst_INI::cuts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, section);
    QFETCH(int, length);
    QFETCH(int, kept);

    QString value;
    for (int i = 0; i < length; ++i)
        value += QChar(u'а' + i % 32);
    put(m_dir->filePath(fileName), win(QStringLiteral("[%1]\r\nKey=%2\r\n").arg(section, value)));

    const INI ini(m_dir->path());
    QString read;
    if (fileName == QStringLiteral("Options.ini"))
        read = ini.GetOption(QStringLiteral("Key"), QString());
    else if (fileName == QStringLiteral("Language.ini"))
        read = ini.GetLangText(QStringLiteral("Key"));
    else
        read = ini.GetIniValue(m_dir->filePath(fileName), section, QStringLiteral("Key"), QString());
    QCOMPARE(read, value.left(kept));
}

void tst_INI::badInputStillFindsGoodKeys()
{
    QByteArray junk;
    quint32 seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        junk.append(char(seed >> 16));
    }
    const QByteArray file = "; junk follows\r\n" + junk + "\r[Main]\rNul\0Key=1\n"_ba + QByteArray(1 << 20, 'x') +
                            "\r\nLong=" + QByteArray(1 << 20, 'y') + "\r\n" + junk.left(999) +
                            "\n[Main]\nGood=yes\n[Main]\nGood=no" + junk.right(1000) + "\nTail";
    put(m_file, file);

    QCOMPARE(IniFile::read(m_file, QStringLiteral("Main"), QStringLiteral("Good"), QString(), 254),
             QStringLiteral("yes"));
    QCOMPARE(IniFile::read(m_file, QStringLiteral("Main"), QStringLiteral("Long"), QString(), 254), QString(254, u'y'));
    QCOMPARE(IniFile::read(m_file, QStringLiteral("Main"), u"Nul\0Key"_s, QString(), 254), QStringLiteral("1"));

    // A write into such a file adds its line and leaves every byte of the rest alone.
    QVERIFY(IniFile::write(m_file, QStringLiteral("Other"), QStringLiteral("New"), QStringLiteral("1")));
    const QByteArray after = contents(m_file);
    QVERIFY(after.startsWith(file));
    QCOMPARE(after.mid(file.size()), QByteArray("\r\n\r\n[Other]\r\nNew=1\r\n"));
}

void tst_INI::write_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString main = QStringLiteral("Main");
    QTest::newRow("new file") << false << QByteArray() << main << QStringLiteral("RunCount") << QStringLiteral("2")
                              << QByteArray("[Main]\r\nRunCount=2\r\n");
    QTest::newRow("new file is Windows-1251")
        << false << QByteArray() << main << QStringLiteral("Lang") << QStringLiteral("Русский")
        << win(QStringLiteral("[Main]\r\nLang=Русский\r\n"));
    QTest::newRow("empty file") << true << QByteArray() << main << QStringLiteral("A") << QStringLiteral("1")
                                << QByteArray("[Main]\r\nA=1\r\n");
    QTest::newRow("only the value changes")
        << true << QByteArray("; settings\r\n[Main]\r\n  runcount = 5 \r\nLang=\r\n\r\n[Other]\r\nRunCount=9\r\n")
        << main << QStringLiteral("RunCount") << QStringLiteral("6")
        << QByteArray("; settings\r\n[Main]\r\n  runcount = 6\r\nLang=\r\n\r\n[Other]\r\nRunCount=9\r\n");
    QTest::newRow("value emptied") << true << QByteArray("[Main]\r\nA=1\r\n") << main << QStringLiteral("a")
                                   << QString() << QByteArray("[Main]\r\nA=\r\n");
    QTest::newRow("key added after the section's last line")
        << true << QByteArray("[Main]\nA=1\n;end\n\n\n[Other]\nB=2\n") << main << QStringLiteral("C")
        << QStringLiteral("3") << QByteArray("[Main]\nA=1\n;end\nC=3\n\n\n[Other]\nB=2\n");
    QTest::newRow("key added to a section at the end without line end")
        << true << QByteArray("[Main]\r\nA=1") << main << QStringLiteral("B") << QStringLiteral("2")
        << QByteArray("[Main]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("section added") << true << QByteArray("[Other]\r\nB=2") << main << QStringLiteral("C")
                                   << QStringLiteral("3") << QByteArray("[Other]\r\nB=2\r\n\r\n[Main]\r\nC=3\r\n");
    QTest::newRow("CR lines") << true << QByteArray("[Main]\rA=1\r") << main << QStringLiteral("A")
                              << QStringLiteral("2") << QByteArray("[Main]\rA=2\r");
    QTest::newRow("repeated section: the key that reads is the key that changes")
        << true << QByteArray("[Main]\r\nX=1\r\n[MAIN]\r\nA=1\r\n") << main << QStringLiteral("A")
        << QStringLiteral("2") << QByteArray("[Main]\r\nX=1\r\n[MAIN]\r\nA=2\r\n");
    QTest::newRow("repeated section: a new key goes to the first")
        << true << QByteArray("[Main]\r\nX=1\r\n[Main]\r\nY=1\r\n") << main << QStringLiteral("A")
        << QStringLiteral("2") << QByteArray("[Main]\r\nX=1\r\nA=2\r\n[Main]\r\nY=1\r\n");

    const QString cyrillic = QStringLiteral("; Настройки\r\n[Main]\r\nLang=падонак\r\n[Падонак]\r\nCaption=Превед\r\n");
    const QString changed = QStringLiteral("; Настройки\r\n[Main]\r\nLang=Русский\r\n[Падонак]\r\nCaption=Превед\r\n");
    QTest::newRow("Windows-1251 stays Windows-1251")
        << true << win(cyrillic) + "\x98\xFF" << main << QStringLiteral("Lang") << QStringLiteral("Русский")
        << win(changed) + "\x98\xFF";
    QTest::newRow("UTF-8 stays UTF-8") << true << cyrillic.toUtf8() << main << QStringLiteral("Lang")
                                       << QStringLiteral("Русский") << changed.toUtf8();
    QTest::newRow("UTF-8 keeps its BOM") << true << "\xEF\xBB\xBF" + cyrillic.toUtf8() << main << QStringLiteral("Lang")
                                         << QStringLiteral("Русский") << "\xEF\xBB\xBF" + changed.toUtf8();
    QTest::newRow("BOM before Windows-1251 stays")
        << true << "\xEF\xBB\xBF" + win(cyrillic) << main << QStringLiteral("Lang") << QStringLiteral("Русский")
        << "\xEF\xBB\xBF" + win(changed);
    QTest::newRow("leading blanks of a value are not added at every rewrite")
        << true << QByteArray("[Main]\r\nA=  x\r\n") << main << QStringLiteral("A") << QStringLiteral("  x")
        << QByteArray("[Main]\r\nA=  x\r\n");
    QTest::newRow("a second BOM is kept")
        << true << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Main]\r\nA=1\r\n") << main << QStringLiteral("B")
        << QStringLiteral("2") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Main]\r\nA=1\r\n\r\n[Main]\r\nB=2\r\n");
    QTest::newRow("text beyond Windows-1251 turns the file into UTF-8")
        << true << win(cyrillic) << main << QStringLiteral("Lang") << QStringLiteral("中文")
        << QString(cyrillic).replace(QStringLiteral("падонак"), QStringLiteral("中文")).toUtf8();
}

void tst_INI::write()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    if (exists)
        put(m_file, before);
    QVERIFY(IniFile::write(m_file, section, key, value));
    QCOMPARE(contents(m_file), after);
}

void tst_INI::writtenValuesReadBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");

    const QByteArray ascii("[Main]\r\nA=1\r\n");
    QTest::newRow("Cyrillic") << ascii << QStringLiteral("Русский");
    QTest::newRow("beyond Windows-1251") << ascii << QStringLiteral("日本 \U0001F600");
    QTest::newRow("equals and semicolon") << ascii << QStringLiteral("a=b;c");
    QTest::newRow("brackets") << ascii << QStringLiteral("[Main]");
    // Its Windows-1251 bytes happen to form UTF-8 ("и"); the file must still read back as written.
    QTest::newRow("Windows-1251 bytes that look like UTF-8") << ascii << QStringLiteral("Рё");
    QTest::newRow("into a Windows-1251 file") << win(QStringLiteral("[Main]\r\nB=Ж\r\n")) << QStringLiteral("Рё");
}

void tst_INI::writtenValuesReadBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);

    put(m_file, before);
    const QString oldValues = IniFile::read(m_file, QStringLiteral("Main"), QStringLiteral("B"), QString(), 254);
    const INI ini(m_dir->path());
    QVERIFY(ini.SaveOption(QStringLiteral("A"), value));
    QCOMPARE(ini.GetOption(QStringLiteral("A"), QString()), value);
    QCOMPARE(ini.GetOption(QStringLiteral("B"), QString()), oldValues);
}

void tst_INI::lineBreaksCannotAddLines()
{
    QVERIFY(IniFile::write(m_file, QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("x\r\nB=1\rC=2\nD")));
    QCOMPARE(contents(m_file), QByteArray("[Main]\r\nA=x  B=1 C=2 D\r\n"));
    QVERIFY(IniFile::write(m_file, QStringLiteral("Main\r\n[Evil"), QStringLiteral("K\nE"), QStringLiteral("1")));
    QCOMPARE(contents(m_file), QByteArray("[Main]\r\nA=x  B=1 C=2 D\r\n\r\n[Main  [Evil]\r\nK E=1\r\n"));
    // The same names read back what was written under them.
    QCOMPARE(IniFile::read(m_file, QStringLiteral("Main\r\n[Evil"), QStringLiteral("K\nE"), QString(), 254),
             QStringLiteral("1"));
}

void tst_INI::nonRegularFilesAreNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << QStringLiteral("fifo");
    QTest::newRow("a link to an endless device") << QStringLiteral("zero");
    QTest::newRow("a file too large to be settings") << QStringLiteral("huge");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

// Neither blocks nor reads without end; the defaults are used and nothing is written over it.
void tst_INI::nonRegularFilesAreNotRead()
{
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(m_file);
    if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == QStringLiteral("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_file));
    else if (kind == QStringLiteral("huge"))
        put(m_file, "[Main]\r\nA=1\r\n" + QByteArray(5 * 1024 * 1024, ';'));
    else
        QVERIFY(QDir().mkdir(m_file));
    const QFileInfo before(m_file);

    QCOMPARE(IniFile::read(m_file, QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("def"), 254),
             QStringLiteral("def"));
    QVERIFY(!IniFile::write(m_file, QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2")));
    const QFileInfo after(m_file);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
}

void tst_INI::namesThatCannotBeReadBackAreRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty key") << QStringLiteral("Main") << QStringLiteral(" ");
    QTest::newRow("key with equals sign") << QStringLiteral("Main") << QStringLiteral("a=b");
    QTest::newRow("key like a section") << QStringLiteral("Main") << QStringLiteral("[a");
    QTest::newRow("key like a comment") << QStringLiteral("Main") << QStringLiteral(";a");
    QTest::newRow("empty section") << QString() << QStringLiteral("a");
    QTest::newRow("section with closing bracket") << QStringLiteral("a]b") << QStringLiteral("a");
}

void tst_INI::namesThatCannotBeReadBackAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);

    const QByteArray before("[Main]\r\nA=1\r\n");
    put(m_file, before);
    QVERIFY(!IniFile::write(m_file, section, key, QStringLiteral("1")));
    QCOMPARE(contents(m_file), before);
}

// A full disk, made real with the file-size limit (which binds root too, unlike permissions).
void tst_INI::failedWriteKeepsOldFile()
{
    const QByteArray before("[Main]\r\nRunCount=5\r\n");
    put(m_file, before);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = IniFile::write(m_file, QStringLiteral("Main"), QStringLiteral("RunCount"), QString(100, u'7'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(contents(m_file), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Options.ini")});
}

void tst_INI::impossiblePathFails_data()
{
    QTest::addColumn<QString>("blocker"); // made as a file or a folder at the blocker path
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("target");

    QTest::newRow("folder is a file") << QStringLiteral("app") << false << QStringLiteral("app/Options.ini");
    QTest::newRow("file is a folder") << QStringLiteral("Options.ini") << true << QStringLiteral("Options.ini");
}

void tst_INI::impossiblePathFails()
{
    QFETCH(QString, blocker);
    QFETCH(bool, folder);
    QFETCH(QString, target);

    const QString blockerPath = m_dir->filePath(blocker);
    if (folder)
        QVERIFY(QDir(m_dir->path()).mkdir(blocker));
    else
        put(blockerPath, "keep");
    const QString path = m_dir->filePath(target);

    QVERIFY(!IniFile::write(path, QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("1")));
    QCOMPARE(IniFile::read(path, QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("d"), 254),
             QStringLiteral("d"));
    QCOMPARE(QFileInfo(blockerPath).isDir(), folder);
    if (!folder)
        QCOMPARE(contents(blockerPath), QByteArray("keep"));
}

QTEST_GUILESS_MAIN(tst_INI)
#include "tst_ini.moc"
