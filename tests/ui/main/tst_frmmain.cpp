#include "catalogue/CatalogueStore.h"
#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "find/FindIndex.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/RawCatalogue.h"
#include "support/UserInput.h"
#include "ui/main/frmMain.h"
#include "ui/presentation/frmLogo2.h"
#include "ui/tools/Form1.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const Entries Sample = {
    {QStringLiteral("Арбуз"), QStringLiteral("текст арбуза")},
    {QStringLiteral("абажур"), QStringLiteral("текст абажура")},
    {QStringLiteral("Банан"), QStringLiteral("текст банана")},
    {QStringLiteral("apple"), QStringLiteral("apple text")},
    {QStringLiteral("Apricot"), QStringLiteral("apricot text")},
    {QStringLiteral("Winamp"), QStringLiteral("winamp text")},
};

} // namespace

class tst_frmMain : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithDefaultSettings()
    {
        MainWindowFixture m(Sample);
        frmMain& w = *m.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Velquist 5.0"));
        QCOMPARE(control<QComboBox>(&w, "Combo1")->currentText(), QStringLiteral("Программы"));
        QCOMPARE(m.w->entries().table(), QStringLiteral("Programs"));
        QCOMPARE(control<QLabel>(&w, "Label1")->text(), QStringLiteral("Программа запущена 1й раз"));
        QCOMPARE(control<QLabel>(&w, "Label1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(control<QLabel>(&w, "Label1")->isVisible());
        QCOMPARE(m.option(QStringLiteral("RunCount")), QStringLiteral("2"));
        QVERIFY(control<QFrame>(&w, "Frame1")->isVisible());
        QVERIFY(!control<VistaButton>(&w, "cmdViewScreen")->isEnabled());
        QVERIFY(!control<VistaButton>(&w, "Print_cmd")->isVisible());
        QVERIFY(!w.moveItem(QStringLiteral("Programs"))->isVisible());
        QVERIFY(w.moveItem(QStringLiteral("Movie"))->isVisible());
        QCOMPARE(control<QPlainTextEdit>(&w, "txtText")->toPlainText(),
                 QStringLiteral("Приветствуем в программе Velquist"));
        QCOMPARE(control<QLabel>(&w, "lblCount")->text(), QStringLiteral("Количество записей: 6"));
        QCOMPARE(w.selectedPosition(), -1);
        QVERIFY(control<QLineEdit>(&w, "txtSearch")->hasFocus());
        // Sorted with letter case ignored, Latin before Cyrillic.
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("apple"), QStringLiteral("Apricot"), QStringLiteral("Winamp"),
                                          QStringLiteral("абажур"), QStringLiteral("Арбуз"), QStringLiteral("Банан")}));
        QVERIFY(m.t.dialogs().messages.isEmpty());
    }

    void storedSettingsAtLoad_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("runCountAfter");
        QTest::addColumn<bool>("counterShown");
        QTest::addColumn<bool>("bannerShown");
        QTest::newRow("second start") << QByteArray("[Main]\r\nRunCount=2\r\n") << QStringLiteral("2")
                                      << QStringLiteral("3") << true << true;
        QTest::newRow("adds=1") << QByteArray("[Main]\r\nadds=1\r\n") << QStringLiteral("1") << QStringLiteral("2")
                                << true << false;
        QTest::newRow("counter hidden") << QByteArray("[Main]\r\nShowRun=0\r\nRunCount=41\r\n") << QStringLiteral("41")
                                        << QStringLiteral("42") << false << true;
        QTest::newRow("count not a number") << QByteArray("[Main]\r\nRunCount=lots\r\n") << QStringLiteral("lots")
                                            << QStringLiteral("2") << true << true;
    }

    void storedSettingsAtLoad()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, counter);
        QFETCH(QString, runCountAfter);
        QFETCH(bool, counterShown);
        QFETCH(bool, bannerShown);
        MainWindowFixture m({}, options);
        QCOMPARE(control<QLabel>(m.w, "Label1")->text(),
                 QStringLiteral("Программа запущена ") + counter + QStringLiteral("й раз"));
        QCOMPARE(m.option(QStringLiteral("RunCount")), runCountAfter);
        QCOMPARE(control<QLabel>(m.w, "Label1")->isVisible(), counterShown);
        QCOMPARE(control<QFrame>(m.w, "Frame1")->isVisible(), bannerShown);
    }

    void greetingForTheSecretSetting()
    {
        MainWindowFixture m({}, QByteArray("[Main]\r\nSex=rrhi covu\r\n"));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("rrhi covu!")});
    }

    void searchSelectsFirstMatchInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("latin lower") << QStringLiteral("ap") << QStringLiteral("apple");
        QTest::newRow("latin upper") << QStringLiteral("APR") << QStringLiteral("Apricot");
        QTest::newRow("cyrillic upper") << QStringLiteral("АБ") << QStringLiteral("абажур");
        QTest::newRow("cyrillic lower") << QStringLiteral("ар") << QStringLiteral("Арбуз");
        QTest::newRow("whole title") << QStringLiteral("банан") << QStringLiteral("Банан");
    }

    void searchSelectsFirstMatchInAnyLetterCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        MainWindowFixture m(Sample);
        m.type(typed);
        QCOMPARE(m.w->selectedTitle(), selected);
        QString expected;
        for (const auto& entry : Sample)
            if (entry.first == selected)
                expected = entry.second;
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), expected);
        QVERIFY(control<VistaButton>(m.w, "Print_cmd")->isVisible());
        QCOMPARE(m.w->itemName(), selected);
    }

    void noMatchKeepsSelectionAndText()
    {
        MainWindowFixture m(Sample);
        m.type(QStringLiteral("ба"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        m.type(QStringLiteral("x"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), QStringLiteral("текст банана"));
    }

    void switchingCategory()
    {
        MainWindowFixture m(Sample);
        m.t.addEntries(QStringLiteral("Movie"), {{QStringLiteral("Матрица"), QStringLiteral("текст матрицы")},
                                                 {QStringLiteral("Аватар"), QStringLiteral("текст аватара")}});
        // With an empty search box: the new list, the welcome text, nothing selected.
        m.switchTo(QStringLiteral("Фильмы"));
        QCOMPARE(m.w->entries().table(), QStringLiteral("Movie"));
        QCOMPARE(m.listed(), (QStringList{QStringLiteral("Аватар"), QStringLiteral("Матрица")}));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 2"));
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(),
                 QStringLiteral("Приветствуем в программе Velquist"));
        QCOMPARE(m.w->selectedPosition(), -1);
        QVERIFY(!m.w->moveItem(QStringLiteral("Movie"))->isVisible());
        for (const char* other :
             {"Tech", "WebSites", "Games", "MobileGames", "MobilePhones", "OS", "Programs", "Other"})
            QVERIFY2(m.w->moveItem(QString::fromLatin1(other))->isVisible(), other);

        // With search text: clearing the box selects the first title of the new list.
        m.type(QStringLiteral("мат"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Матрица"));
        m.switchTo(QStringLiteral("Программы"));
        QCOMPARE(control<QLineEdit>(m.w, "txtSearch")->text(), QString());
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("apple"));
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), QStringLiteral("apple text"));

        // An empty category.
        m.switchTo(QStringLiteral("Разное"));
        QCOMPARE(m.listed(), QStringList());
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 0"));
    }

    void titlesWithApostrophesAndTwins()
    {
        MainWindowFixture m({{QStringLiteral("Tom's Game"), QStringLiteral("apostrophe text")},
                             {QStringLiteral("Twin"), QStringLiteral("first twin")},
                             {QStringLiteral("Twin"), QStringLiteral("second twin")}});
        m.type(QStringLiteral("tom'"));
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), QStringLiteral("apostrophe text"));
        // Each of two rows with one title shows its own text.
        QStringList shown;
        for (int i = 1; i <= 2; ++i) {
            m.clickRow(i);
            QCOMPARE(m.w->selectedTitle(), QStringLiteral("Twin"));
            shown << control<QPlainTextEdit>(m.w, "txtText")->toPlainText();
        }
        shown.sort();
        QCOMPARE(shown, (QStringList{QStringLiteral("first twin"), QStringLiteral("second twin")}));
        QVERIFY(m.w->selectedId() == m.ids.at(1) || m.w->selectedId() == m.ids.at(2));
    }

    void paneAlwaysShowsTheSelectedEntrysOwnText()
    {
        MainWindowFixture m(
            {{QStringLiteral("Full"), QStringLiteral("full text")}, {QStringLiteral("Hollow"), QString()}});
        m.clickRow(0);
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), QStringLiteral("full text"));
        m.clickRow(1);
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), QString());
    }

    void searchSelectsAfterTabLeftTheListWithoutSelection()
    {
        MainWindowFixture m(Sample);
        // Tab into the list makes its first item current without selecting it.
        UserInput::key(control<QLineEdit>(m.w, "txtSearch"), Qt::Key_Tab);
        QVERIFY(control<QListView>(m.w, "List1")->hasFocus());
        QCOMPARE(control<QListView>(m.w, "List1")->currentIndex().row(), 0);
        QCOMPARE(m.w->selectedPosition(), -1);
        m.type(QStringLiteral("ap"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("apple"));
        QCOMPARE(control<QPlainTextEdit>(m.w, "txtText")->toPlainText(), QStringLiteral("apple text"));
    }

    void specialTitlesAndTheCountLabel()
    {
        MainWindowFixture m({{QStringLiteral("Google Earth"), QStringLiteral("ge")},
                             {QStringLiteral("Windows 7"), QStringLiteral("w7")},
                             {QStringLiteral("Zip"), QStringLiteral("zip")}});
        m.clickRow(0);
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Секреты Google Earth"));
        UserInput::click(control<QLabel>(m.w, "lblCount"));
        QCOMPARE(m.t.shell().opened, QStringList{QStringLiteral("http://velquist.example/redir/google_earth.php")});
        m.clickRow(1);
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Windows 7"));
        // Another title keeps the special text; the label click does nothing for it.
        m.clickRow(2);
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Windows 7"));
        UserInput::click(control<QLabel>(m.w, "lblCount"));
        QCOMPARE(m.t.shell().opened.size(), 1);
    }

    void hiddenSearchWords()
    {
        MainWindowFixture m(Sample);
        // Each word opens the small tool; it is closed with its "Выход" before the next one.
        int toolsOpened = 0;
        const auto closeTool = [&] {
            int shown = 0;
            for (QWidget* window : QApplication::topLevelWidgets())
                shown += window->objectName() == QStringLiteral("Form1") && window->isVisible();
            if (QPointer<Form1> tool = m.t.context().existingWindow<Form1>()) {
                UserInput::click(control<QPushButton>(tool, "Command2"));
                ++toolsOpened;
                if (!QTest::qWaitFor([&] { return tool.isNull(); }))
                    qWarning("small tool not gone");
            }
            return shown;
        };
        m.type(QStringLiteral("small_tool"));
        QCOMPARE(closeTool(), 1);
        m.clearSearch();
        m.type(QStringLiteral("Small_tool"));
        QCOMPARE(closeTool(), 0);
        // The word typed with the Russian keyboard layout left on.
        m.clearSearch();
        m.type(QStringLiteral("ыьфдд_ещщд"));
        QCOMPARE(closeTool(), 1);
        m.clearSearch();
        m.type(QStringLiteral("іьфдд_ещщд"));
        QCOMPARE(closeTool(), 1);
        QCOMPARE(toolsOpened, 3);
        m.clearSearch();
        m.type(QStringLiteral("logo"));
        m.clearSearch();
        m.type(QStringLiteral("logo"));
        const auto logos = [] {
            int shown = 0;
            for (QWidget* window : QApplication::topLevelWidgets())
                shown += window->objectName() == QStringLiteral("frmLogo2") && window->isVisible();
            return shown;
        };
        QCOMPARE(logos(), 1);
        QVERIFY(m.t.context().existingWindow<frmLogo2>());
        m.t.context().existingWindow<frmLogo2>()->close();

        m.clearSearch();
        m.type(QStringLiteral("падонак"));
        QCOMPARE(m.option(QStringLiteral("Lang")), QStringLiteral("падонак"));

        m.clearSearch();
        m.type(QStringLiteral("partner.example"));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Добро пожаловать на сайт")});
        QCOMPARE(m.t.shell().opened, QStringList{QStringLiteral("http://partner.example/")});
    }

    void doubleClickPutsTitleAndBlankIntoSearch()
    {
        MainWindowFixture m(Sample);
        m.doubleClickTitle(QStringLiteral("Winamp"));
        QCOMPARE(control<QLineEdit>(m.w, "txtSearch")->text(), QStringLiteral("Winamp "));
    }

    void bannerClickOpensBothPagesAndHides()
    {
        MainWindowFixture m;
        UserInput::click(control<QLabel>(m.w, "Image1"));
        QCOMPARE(m.t.shell().opened, (QStringList{QStringLiteral("http://partner.example/"),
                                                  QStringLiteral("http://velquist.example/forum/")}));
        QVERIFY(!control<QFrame>(m.w, "Frame1")->isVisible());
    }

    void ctrlAltShiftOpensTheProgramFolder()
    {
        MainWindowFixture m(Sample);
        UserInput::key(control<QLineEdit>(m.w, "txtSearch"), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(m.t.dialogs().messages.isEmpty());
        QVERIFY(m.t.shell().folders.isEmpty());

        UserInput::key(control<QLineEdit>(m.w, "txtSearch"), Qt::Key_Tab);
        QVERIFY(control<QListView>(m.w, "List1")->hasFocus());
        UserInput::key(control<QListView>(m.w, "List1"), Qt::Key_K,
                       Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Это не пасхальное яйцо!!")});
        QCOMPARE(m.t.dialogs().messages.first().icon, UserDialogs::Icon::Information);
        QCOMPARE(m.t.shell().folders, QStringList{m.t.folder()});
    }

    // Esc and the window's close end the program the same way: at once, the catalogue closed and the
    // find index stamped as in step with it, so the next start trusts the index instead of making
    // it anew.
    void endingTheProgram_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("the window's close") << false;
    }

    void endingTheProgram()
    {
        QFETCH(bool, escape);
        MainWindowFixture m(Sample);
        QTRY_COMPARE_WITH_TIMEOUT(m.w->findIndex().state(), FindIndex::State::Ready, 20000);
        // A change of the program's own after the index was made.
        QVERIFY(
            m.t.context().catalogue().add(QStringLiteral("Programs"), QStringLiteral("Новая"), QStringLiteral("т")).ok);
        QTest::qWait(50); // the index takes the program's writes at the next turn of the event loop
        if (escape)
            UserInput::key(control<QLineEdit>(m.w, "txtSearch"), Qt::Key_Escape);
        else
            UserInput::closeWindow(m.w);
        QCOMPARE(m.t.programEnd().codes, QList<int>{0});
        QVERIFY(!m.t.context().catalogue().isOpen());

        CatalogueStore again(m.t.context().paths().catalogue());
        QVERIFY(again.open().ok);
        FindIndex next(m.t.context().paths().findIndex(), again);
        next.start();
        QCOMPARE(next.state(), FindIndex::State::Ready);
    }

    void deleteKeyAsksAboutTheSelectedEntry()
    {
        MainWindowFixture m(Sample);
        m.clickRow(0);
        QVERIFY(control<QListView>(m.w, "List1")->hasFocus());
        UserInput::key(control<QListView>(m.w, "List1"), Qt::Key_Space); // no pictures: nothing happens
        QVERIFY(m.t.dialogs().messages.isEmpty());
        UserInput::key(control<QListView>(m.w, "List1"), Qt::Key_Delete);
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Вы действительно хотите удалить запись apple ?")});
    }

    void unreadableCategoryLeavesAnEmptyList()
    {
        MainWindowFixture m(Sample);
        QVERIFY(RawCatalogue(m.t.context().paths().catalogue()).exec(QStringLiteral("DROP TABLE Games")));
        m.switchTo(QStringLiteral("Игры"));
        QCOMPARE(m.t.dialogs().messages.size(), 1);
        QCOMPARE(m.t.dialogs().messages.first().icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(m.listed(), QStringList());
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество записей: 0"));
        QVERIFY(m.t.programEnd().codes.isEmpty());
    }
};

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
