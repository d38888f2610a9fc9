#include "support/Controls.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/update/UpdateWindowDriver.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTest>

// "Обновить программу": the server's version file, the offer, the archive, the installer command
// and the end of the program, against a real web server on loopback.

namespace {

using Answer = UserDialogs::Answer;
using Icon = UserDialogs::Icon;

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QByteArray Archive = QByteArray("Rar!\x1a\x07\x00", 7) + " the new program";

QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class tst_ProgramUpdate : public QObject {
    Q_OBJECT

private slots:
    void versions_data();
    void versions();
};

void tst_ProgramUpdate::versions_data()
{
    QTest::addColumn<QByteArray>("progVer"); // empty: the server has none
    QTest::addColumn<bool>("archiveServed");
    QTest::addColumn<bool>("installerThere");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("firstIcon");
    QTest::addColumn<bool>("installs");
    QTest::addColumn<bool>("installedCopy");

    const QString offer = s("Доступна версия 5.1, загрузить и установить?");
    const QList<Answer> yes{Answer::Yes};
    // A failed fetch of the version file says why after the usual words.
    QTest::newRow("no version file") << QByteArray() << true << true << yes
                                     << QStringList{s("Ошибка подключения к серверу!\nСервер ответил ошибкой 404: "
                                                      "файла на нём нет или он недоступен.")}
                                     << int(Icon::Exclamation) << false << false;
    QTest::newRow("version file too large") << QByteArray(65 * 1024, 'x') << true << true << yes
                                            << QStringList{s("Ошибка подключения к серверу!\nСервер прислал "
                                                             "слишком большой файл.")}
                                            << int(Icon::Exclamation) << false << false;
    QTest::newRow("a web page for the version file")
        << QByteArray("<!DOCTYPE html>\n<html><body>[Update] IntVer=9</body></html>") << true << true << yes
        << QStringList{s("Ошибка подключения к серверу!\nСервер ответил веб-страницей вместо файла: адрес сервера "
                         "обновлений, видимо, неверен.")}
        << int(Icon::Exclamation) << false << false;
    QTest::newRow("equal version") << QByteArray("[Update]\r\nIntVer=1\r\nTxtVer=5.0\r\n") << true << true << yes
                                   << QStringList{s("Вы имеете самую новую версию!")} << int(Icon::Information) << false
                                   << false;
    QTest::newRow("older version") << QByteArray("[Update]\r\nIntVer=0\r\n") << true << true << yes
                                   << QStringList{s("Вы имеете самую новую версию!")} << int(Icon::Information) << false
                                   << false;
    QTest::newRow("IntVer missing") << QByteArray("[Update]\r\nTxtVer=5.1\r\n") << true << true << yes
                                    << QStringList{s("Сервер обновлений не сообщил номер версии: файл ProgVer.ini не "
                                                     "содержит целого числа IntVer.")}
                                    << int(Icon::Exclamation) << false << false;
    QTest::newRow("IntVer not a number") << QByteArray("[Update]\r\nIntVer=2a\r\n") << true << true << yes
                                         << QStringList{s("Сервер обновлений не сообщил номер версии: файл "
                                                          "ProgVer.ini не содержит целого числа IntVer.")}
                                         << int(Icon::Exclamation) << false << false;
    QTest::newRow("greater, No") << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n") << true << true
                                 << QList<Answer>{Answer::No} << QStringList{offer} << int(Icon::Question) << false
                                 << false;
    QTest::newRow("greater, TxtVer missing")
        << QByteArray("[Update]\r\nIntVer=2\r\n") << true << true << QList<Answer>{Answer::No}
        << QStringList{s("Доступна версия , загрузить и установить?")} << int(Icon::Question) << false << false;
    QTest::newRow("greater, Yes") << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n") << true << true << yes
                                  << QStringList{offer} << int(Icon::Question) << true << false;
    QTest::newRow("checksum agrees") << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\nSha256=") +
                                            sha(Archive).toUpper().toLatin1() + "\r\n"
                                     << true << true << yes << QStringList{offer} << int(Icon::Question) << true
                                     << false;
    QTest::newRow("checksum disagrees")
        << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\nSha256=") + sha("other").toLatin1() + "\r\n"
        << true << true << yes
        << QStringList{offer, s("Архив обновления повреждён: его контрольная сумма не совпадает с указанной на "
                                "сервере. Обновление не установлено.")}
        << int(Icon::Question) << false << false;
    QTest::newRow("no archive on the server")
        << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n") << false << true << yes
        << QStringList{offer, s("Архив обновления не загружен: Сервер ответил ошибкой 404: файла на нём нет или он "
                                "недоступен.")}
        << int(Icon::Question) << false << false;
    QTest::newRow("no installer command")
        << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n") << true << false << yes
        << QStringList{offer, s("В папке программы нет файла instupd.cmd: обновление установить нельзя.")}
        << int(Icon::Question) << false << false;
    // Its files belong to the system: no installer is fetched or started, the version is named.
    QTest::newRow("greater, installed copy")
        << QByteArray("[Update]\r\nIntVer=2\r\nTxtVer=5.1\r\n") << true << true << yes
        << QStringList{s("Доступна версия 5.1. Velquist установлен в систему: обновите его тем же способом, каким "
                         "устанавливали (например, через apt).")}
        << int(Icon::Information) << false << true;
}

void tst_ProgramUpdate::versions()
{
    QFETCH(QByteArray, progVer);
    QFETCH(bool, archiveServed);
    QFETCH(bool, installerThere);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, texts);
    QFETCH(int, firstIcon);
    QFETCH(bool, installs);
    QFETCH(bool, installedCopy);

    LoopbackServer server;
    QVERIFY(server.running());
    if (!progVer.isEmpty())
        server.put("vq_upd/ProgVer.ini", progVer);
    if (archiveServed)
        server.put("vq_upd/update.rar", Archive);

    ProgramFiles files;
    if (installerThere)
        files.append({s("instupd.cmd"), QByteArray("@echo off\r\n")});
    MainWindowFixture f({}, {}, files);
    f.t.context().BuildNumber = 1;
    f.t.context().Installed = installedCopy;
    f.t.dialogs().answers = answers;
    QPointer<frmUpdate> window = openUpdateWindow(f);
    QVERIFY(window);
    typeServer(window, server.base() + s("/"));
    UserInput::click(control<VistaButton>(window, "VistaButton1"));
    QVERIFY(settled(window));
    QVERIFY(settled(window)); // the archive's download follows the answer

    QCOMPARE(f.t.dialogs().texts(), texts);
    QCOMPARE(int(f.messages().at(0).icon), firstIcon);
    QVERIFY(!QFileInfo::exists(f.t.file(s("ProgVer.ini"))));
    const QString installer = f.t.file(s("instupd.cmd"));
    if (installs) {
        QCOMPARE(f.t.shell().commands, QStringList{QLatin1Char('"') + installer + QLatin1Char('"')});
        QCOMPARE(f.t.programEnd().codes, QList<int>{0});
        QFile archive(f.t.file(s("update.rar")));
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QCOMPARE(archive.readAll(), Archive);
    } else {
        QVERIFY(f.t.shell().commands.isEmpty());
        QVERIFY(f.t.programEnd().codes.isEmpty());
        QVERIFY(!QFileInfo::exists(f.t.file(s("update.rar"))));
        QVERIFY(window && window->isVisible());
    }
}

QTEST_MAIN(tst_ProgramUpdate)
#include "tst_programupdate.moc"
