#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/main/frmMain.h"
#include "ui/options/frmOptions.h"
#include "widgets/VistaButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The options window opened with the main window's configuration button: what it shows of the
// stored settings, and how each change reaches Options.ini and the main window at once.

namespace {

// The alternative texts of this window, as a Language.ini beside the program would hold them.
const ProgramFiles SlangTexts = {
    {QStringLiteral("Language.ini"), QStringLiteral("[Падонак]\r\n"
                                                    "Caption=Вельквист\r\n"
                                                    "Caption_frmOptions=Настройко\r\n"
                                                    "frmOptions_Language=Езыг\r\n"
                                                    "frmOptions_Count_Show=Скока раз запускали\r\n")
                                         .toUtf8()}};

QByteArray ini(const QByteArray& lines)
{
    return lines.isEmpty() ? QByteArray() : "[Main]\r\n" + lines;
}

frmOptions* openOptions(MainWindowFixture& m)
{
    UserInput::click(control<VistaButton>(m.w, "cmdConfig"));
    auto* window = m.t.context().existingWindow<frmOptions>();
    if (window && !QTest::qWaitForWindowActive(window))
        qWarning("options window not active");
    return window && window->isVisible() ? window : nullptr;
}

// A click on the box's square, where a person aims.
void tick(QCheckBox* box)
{
    UserInput::click(box, Qt::LeftButton, QPoint(7, box->height() / 2));
}

bool onTop(QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

class tst_frmOptions : public QObject {
    Q_OBJECT
private slots:
    void opensModalAndCentredOverTheMainWindow()
    {
        MainWindowFixture m;
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Настройка программы"));
        QCOMPARE(o->windowModality(), Qt::ApplicationModal);
        QCOMPARE(o->parentWidget(), m.w);
        QCOMPARE(o->size(), QSize(354, 155));
        // Within the width of a window frame of the centre.
        const QPoint offCentre = o->geometry().center() - o->screen()->availableGeometry().center();
        QVERIFY(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3);
        QVERIFY(!control<QLabel>(o, "Label2")->isVisible());
        QVERIFY(!control<QComboBox>(o, "Combo1")->isVisible());
        QVERIFY(!control<QCheckBox>(o, "Taskkill_c")->isVisible());
        QCOMPARE(control<VistaButton>(o, "VistaButton3")->Caption(), QStringLiteral("OK"));
        QCOMPARE(control<QScrollBar>(o, "HScroll1")->geometry(), QRect(8, 32, 289, 17));
    }

    void storedLevelAtOpening_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<bool>("levelStepRan");

        QTest::newRow("missing") << QByteArray() << 255 << QStringLiteral("255") << true;
        QTest::newRow("200") << ini("TraspLevel=200\r\n") << 200 << QStringLiteral("200") << true;
        // The scroll bar's design value: nothing moves, so no level step runs.
        QTest::newRow("125") << ini("TraspLevel=125\r\n") << 125 << QStringLiteral("125") << false;
        // Levels the scroll bar cannot take are shown as the windows use them and left as stored.
        QTest::newRow("too high") << ini("TraspLevel=300\r\n") << 255 << QStringLiteral("300") << false;
        QTest::newRow("too low") << ini("TraspLevel=90\r\n") << 125 << QStringLiteral("90") << false;
        QTest::newRow("not a number") << ini("TraspLevel=lots\r\n") << 125 << QStringLiteral("lots") << false;
        QTest::newRow("beyond 16 bits") << ini("TraspLevel=99999\r\n") << 255 << QStringLiteral("99999") << false;
    }

    void storedLevelAtOpening()
    {
        QFETCH(QByteArray, options);
        QFETCH(int, shown);
        QFETCH(QString, storedAfter);
        QFETCH(bool, levelStepRan);
        MainWindowFixture m({}, options);
        QSignalSpy changes(&m.t.context().settings(), &Settings::changed);
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* HScroll1 = control<QScrollBar>(o, "HScroll1");
        auto* Text1 = control<QLineEdit>(o, "Text1");
        QCOMPARE(HScroll1->value(), shown);
        QCOMPARE(Text1->text(), QString::number(shown));
        QTRY_COMPARE(m.option(QStringLiteral("TraspLevel")), storedAfter);
        bool written = false;
        for (const QList<QVariant>& change : changes)
            written = written || change.at(0).toString() == QStringLiteral("TraspLevel");
        QCOMPARE(written, levelStepRan);
        // No compositor offscreen: the level controls give up after the first level step.
        QCOMPARE(HScroll1->isEnabled(), !levelStepRan);
        QCOMPARE(Text1->isEnabled(), !levelStepRan);
        QVERIFY(m.t.programEnd().codes.isEmpty());
    }

    void openingChangesNoSetting()
    {
        const QByteArray options = ini("TraspLevel=180\r\nShowRun=0\r\nSplashScreen=1\r\nOnTop=1\r\nadds=1\r\n"
                                       "taskkill=1\r\nLang=Русский\r\n");
        MainWindowFixture m({}, options);
        const QStringList keys = {QStringLiteral("TraspLevel"),   QStringLiteral("ShowRun"),
                                  QStringLiteral("SplashScreen"), QStringLiteral("OnTop"),
                                  QStringLiteral("adds"),         QStringLiteral("taskkill"),
                                  QStringLiteral("Lang")};
        QStringList before;
        for (const QString& key : keys)
            before << m.option(key);
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        QStringList after;
        for (const QString& key : keys)
            after << m.option(key);
        QCOMPARE(after, before);
        QVERIFY(!control<QCheckBox>(o, "chkRunsCount")->isChecked());
        QVERIFY(control<QCheckBox>(o, "chkSplash")->isChecked());
        QVERIFY(control<QCheckBox>(o, "chkOnTop")->isChecked());
        QVERIFY(control<QCheckBox>(o, "Check1")->isChecked());
        QVERIFY(control<QCheckBox>(o, "Taskkill_c")->isChecked());
        QVERIFY(onTop(o));
        QVERIFY(onTop(m.w));
        QVERIFY(!control<QLabel>(m.w, "Label1")->isVisible());
    }

    void typedLevelTakesOnlyWholeLevels()
    {
        MainWindowFixture m({}, ini("TraspLevel=125\r\n"));
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* HScroll1 = control<QScrollBar>(o, "HScroll1");
        auto* Text1 = control<QLineEdit>(o, "Text1");
        UserInput::clear(Text1);
        const QList<QPair<QString, QString>> steps = {
            {QStringLiteral("2"), QStringLiteral("125")},
            {QStringLiteral("0"), QStringLiteral("125")},
            {QStringLiteral("0"), QStringLiteral("200")},
        };
        for (const auto& [key, stored] : steps) {
            UserInput::type(Text1, key);
            QCOMPARE(m.t.context().settings().text(Option::TraspLevel), stored);
        }
        QTRY_COMPARE(m.option(QStringLiteral("TraspLevel")), QStringLiteral("200"));
        QCOMPARE(HScroll1->value(), 200);
        QCOMPARE(Text1->text(), QStringLiteral("200"));
        QVERIFY(!HScroll1->isEnabled());
    }

    void textThatIsNoLevelChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("above") << QStringLiteral("256");
        QTest::newRow("below") << QStringLiteral("124");
        QTest::newRow("huge") << QStringLiteral("99999999999");
    }

    void textThatIsNoLevelChangesNothing()
    {
        QFETCH(QString, typed);
        MainWindowFixture m({}, ini("TraspLevel=125\r\n"));
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* HScroll1 = control<QScrollBar>(o, "HScroll1");
        auto* Text1 = control<QLineEdit>(o, "Text1");
        UserInput::clear(Text1);
        UserInput::type(Text1, typed);
        QCOMPARE(m.option(QStringLiteral("TraspLevel")), QStringLiteral("125"));
        QCOMPARE(HScroll1->value(), 125);
        QVERIFY(HScroll1->isEnabled());
    }

    void scrollArrowMovesTheLevel()
    {
        MainWindowFixture m({}, ini("TraspLevel=125\r\n"));
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* HScroll1 = control<QScrollBar>(o, "HScroll1");
        // The arrow at the right end of the bar.
        UserInput::click(HScroll1, Qt::LeftButton, QPoint(HScroll1->width() - 4, HScroll1->height() / 2));
        QCOMPARE(HScroll1->value(), 126);
        QCOMPARE(control<QLineEdit>(o, "Text1")->text(), QStringLiteral("126"));
        QTRY_COMPARE(m.option(QStringLiteral("TraspLevel")), QStringLiteral("126"));
    }

    // A level is announced at once and written once it settles, or when the window closes; not at
    // every step. (Offscreen the level controls give up after their first step: one step each.)
    void levelIsWrittenOnceItSettles_data()
    {
        QTest::addColumn<bool>("closeAtOnce");
        QTest::newRow("the level settles") << false;
        QTest::newRow("the window closes first") << true;
    }

    void levelIsWrittenOnceItSettles()
    {
        QFETCH(bool, closeAtOnce);
        MainWindowFixture m({}, ini("TraspLevel=125\r\n"));
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* Text1 = control<QLineEdit>(o, "Text1");
        QSignalSpy changes(&m.t.context().settings(), &Settings::changed);
        UserInput::clear(Text1);
        UserInput::type(Text1, QStringLiteral("180"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(m.t.context().settings().text(Option::TraspLevel), QStringLiteral("180"));
        QCOMPARE(m.option(QStringLiteral("TraspLevel")), QStringLiteral("125")); // not yet
        if (closeAtOnce) {
            UserInput::closeWindow(o);
            QCOMPARE(m.option(QStringLiteral("TraspLevel")), QStringLiteral("180"));
        } else {
            QTRY_COMPARE(m.option(QStringLiteral("TraspLevel")), QStringLiteral("180"));
        }
        QVERIFY(!m.t.context().settings().hasUnwritten());
    }

    void runCounterFollowsTheBoxAtOnce()
    {
        MainWindowFixture m;
        auto* runs = control<QLabel>(m.w, "Label1");
        QVERIFY(runs->isVisible());
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* chkRunsCount = control<QCheckBox>(o, "chkRunsCount");
        QVERIFY(chkRunsCount->isChecked());
        tick(chkRunsCount);
        QVERIFY(!runs->isVisible());
        QCOMPARE(m.option(QStringLiteral("ShowRun")), QStringLiteral("0"));
        tick(chkRunsCount);
        QVERIFY(runs->isVisible());
        QCOMPARE(m.option(QStringLiteral("ShowRun")), QStringLiteral("1"));
    }

    void topmostBandMovesBothWindows()
    {
        MainWindowFixture m({}, ini("OnTop=1\r\n"));
        QVERIFY(onTop(m.w));
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* chkOnTop = control<QCheckBox>(o, "chkOnTop");
        QVERIFY(onTop(o));
        tick(chkOnTop);
        QCOMPARE(m.option(QStringLiteral("OnTop")), QStringLiteral("0"));
        QVERIFY(!onTop(o));
        QVERIFY(!onTop(m.w));
        // Both stay on the screen, the options still modal above the main window.
        QVERIFY(o->isVisible());
        QVERIFY(m.w->isVisible());
        tick(chkOnTop);
        QCOMPARE(m.option(QStringLiteral("OnTop")), QStringLiteral("1"));
        QVERIFY(onTop(o));
        QVERIFY(onTop(m.w));
    }

    void boxesWriteTheirKeys_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::newRow("splash") << QStringLiteral("chkSplash") << QStringLiteral("SplashScreen") << QStringLiteral("0");
        QTest::newRow("banner") << QStringLiteral("Check1") << QStringLiteral("adds") << QStringLiteral("1");
    }

    void boxesWriteTheirKeys()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, first);
        MainWindowFixture m;
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* check = o->findChild<QCheckBox*>(box);
        QVERIFY(check);
        tick(check);
        QCOMPARE(m.option(key), first);
        tick(check);
        QCOMPARE(m.option(key), first == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void languageBoxOnlyOnceUnlocked_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no setting") << QByteArray() << false;
        QTest::newRow("empty") << ini("Lang=\r\n") << false;
        QTest::newRow("Русский") << ini("Lang=Русский\r\n") << false;
        QTest::newRow("падонак") << ini("Lang=падонак\r\n") << true;
    }

    void languageBoxOnlyOnceUnlocked()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, shown);
        MainWindowFixture m({}, options, SlangTexts);
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* Label2 = control<QLabel>(o, "Label2");
        auto* Combo1 = control<QComboBox>(o, "Combo1");
        QCOMPARE(Combo1->isVisible(), shown);
        QCOMPARE(Label2->isVisible(), shown);
        QCOMPARE(Combo1->currentText(), shown ? QStringLiteral("Русский_падонак") : QStringLiteral("Русский"));
        // The language step runs last and puts the alternative texts in.
        QCOMPARE(o->windowTitle(), shown ? QStringLiteral("Настройко") : QStringLiteral("Настройка программы"));
        QCOMPARE(Label2->text(), shown ? QStringLiteral("Езыг") : QStringLiteral("Язык"));
        QCOMPARE(control<QCheckBox>(o, "chkRunsCount")->text(),
                 shown ? QStringLiteral("Скока раз запускали") : QStringLiteral("Показывать счётчик запусков"));
    }

    void pickingTheLanguageWritesIt()
    {
        MainWindowFixture m({}, ini("Lang=падонак\r\n"), SlangTexts);
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        auto* Combo1 = control<QComboBox>(o, "Combo1");
        QVERIFY(UserInput::choose(Combo1, QStringLiteral("Русский")));
        QCOMPARE(m.option(QStringLiteral("Lang")), QStringLiteral("Русский"));
        QVERIFY(UserInput::choose(Combo1, QStringLiteral("Русский_падонак")));
        QCOMPARE(m.option(QStringLiteral("Lang")), QStringLiteral("падонак"));
        QVERIFY(m.t.dialogs().messages.isEmpty());
    }

    void okClosesAndTheNextOpeningReadsAgain()
    {
        MainWindowFixture m;
        frmOptions* o = openOptions(m);
        QVERIFY(o);
        tick(control<QCheckBox>(o, "chkRunsCount"));
        QPointer<frmOptions> closed(o);
        UserInput::click(control<VistaButton>(o, "VistaButton3"));
        QTRY_VERIFY(closed.isNull());
        QVERIFY(m.w->isVisible());
        QVERIFY(m.t.programEnd().codes.isEmpty());
        o = openOptions(m);
        QVERIFY(o);
        QVERIFY(!control<QCheckBox>(o, "chkRunsCount")->isChecked());
    }
};

QTEST_MAIN(tst_frmOptions)
#include "tst_frmoptions.moc"
