#include "settings/INI.h"
#include "settings/Settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_Settings : public QObject {
    Q_OBJECT
private slots:
    void missingKeysReadAsTheirDefaults()
    {
        QTemporaryDir dir;
        INI ini(dir.path());
        Settings settings(ini);
        QCOMPARE(settings.text(Option::RunCount), QStringLiteral("1"));
        QCOMPARE(settings.number(Option::TraspLevel), qint16(255));
        QVERIFY(settings.flag(Option::ShowRun));
        QVERIFY(settings.flag(Option::SplashScreen));
        QVERIFY(!settings.flag(Option::OnTop));
        QCOMPARE(settings.text(Option::Lang), QString());
        // A reader with a default of its own.
        QVERIFY(!settings.flag(Option::ShowRun, QStringLiteral("0")));
    }

    void aSaveIsWrittenAtOnceAndAnnounced()
    {
        QTemporaryDir dir;
        INI ini(dir.path());
        Settings settings(ini);
        QSignalSpy changed(&settings, &Settings::changed);
        QVERIFY(settings.saveFlag(Option::ShowRun, false));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("ShowRun"));
        QFile file(dir.filePath(QStringLiteral("Options.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("ShowRun=0"));
        QVERIFY(!settings.flag(Option::ShowRun));
    }
};

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
