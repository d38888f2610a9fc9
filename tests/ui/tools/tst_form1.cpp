#include "support/Controls.h"
#include "support/TestContext.h"
#include "support/UserInput.h"
#include "ui/tools/Form1.h"
#include "ui/tools/xyu.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// The small tool and the joke window: what they start and end through the shell, and how they go.

namespace {

Form1* openTool(TestContext& t)
{
    Form1* tool = Form1::open(t.context(), nullptr);
    if (!QTest::qWaitForWindowActive(tool))
        qWarning("small tool not active");
    return tool;
}

// Puts text into the tool's box as a person would: empty it, then type.
void enter(Form1* tool, const QString& text)
{
    auto* box = control<QLineEdit>(tool, "Text1");
    UserInput::clear(box);
    if (!text.isEmpty())
        UserInput::type(box, text);
}

bool centred(QWidget* window)
{
    const QPoint off = window->geometry().center() - window->screen()->availableGeometry().center();
    return qAbs(off.x()) <= 3 && qAbs(off.y()) <= 3;
}

const QStringList CleaningList = {
    QStringLiteral("dllhost.exe"),
    QStringLiteral("jusched.exe"),
    QStringLiteral("mdm.exe"),
    QStringLiteral("wmiprvse.exe"),
    QStringLiteral("NMIndexingService.exe"),
    QStringLiteral("NMIndexStoreSvr.exe"),
    QStringLiteral("NMBgMonitor.exe"),
    QStringLiteral("mDNSResponder.exe"),
    QStringLiteral("MDM.EXE"),
    QStringLiteral("conime.exe"),
    QStringLiteral("mim.exe"),
    QStringLiteral("MMDiag.exe"),
    QStringLiteral("UnlockerAssistant.exe"),
};

} // namespace

class tst_Form1 : public QObject {
    Q_OBJECT
private slots:
    void opensWithItsDesign()
    {
        TestContext t;
        Form1* tool = openTool(t);
        QCOMPARE(tool->windowTitle(), QStringLiteral("Small tool"));
        QCOMPARE(tool->size(), QSize(329, 64));
        QVERIFY(centred(tool));
        QCOMPARE(control<QLineEdit>(tool, "Text1")->text(), QStringLiteral("explorer.exe"));
        QCOMPARE(control<QLabel>(tool, "Label1")->text(), QStringLiteral("Введите название"));
        QCOMPARE(control<QPushButton>(tool, "Command1")->text(), QStringLiteral("Закрыть"));
        QCOMPARE(control<QPushButton>(tool, "Command2")->text(), QStringLiteral("Выход"));
        QCOMPARE(control<QPushButton>(tool, "Command3")->text(), QStringLiteral("Открыть"));
        QCOMPARE(control<QPushButton>(tool, "Command4")->text(), QStringLiteral("Очистить лишние процессы"));
        QVERIFY(tool->windowModality() == Qt::NonModal);
        tool->close();
    }

    void closeEndsTheNamedProgram_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ended");
        QTest::newRow("name") << QStringLiteral("notepad.exe") << QStringList{QStringLiteral("notepad.exe")};
        QTest::newRow("blanks around") << QStringLiteral("  calc.exe ") << QStringList{QStringLiteral("calc.exe")};
        // No name, nothing to end: never a bare end command.
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList();
        // The whole text is one name, never further switches of the end command.
        QTest::newRow("switch in the text")
            << QStringLiteral("a.exe /FI x") << QStringList{QStringLiteral("a.exe /FI x")};
    }

    void closeEndsTheNamedProgram()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, ended);
        TestContext t;
        Form1* tool = openTool(t);
        enter(tool, typed);
        UserInput::click(control<QPushButton>(tool, "Command1"));
        QCOMPARE(t.shell().ended, ended);
        QVERIFY(t.shell().commands.isEmpty());
        QVERIFY(tool->isVisible());
        tool->close();
    }

    void openStartsTheTextAndShowsTheJokeForXyu_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("joke");
        QTest::newRow("xyu") << QStringLiteral("xyu") << true;
        QTest::newRow("Xyu") << QStringLiteral("Xyu") << false;
        QTest::newRow("xyu with a blank") << QStringLiteral("xyu ") << false;
        QTest::newRow("command line") << QStringLiteral("gedit \"my notes.txt\"") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void openStartsTheTextAndShowsTheJokeForXyu()
    {
        QFETCH(QString, typed);
        QFETCH(bool, joke);
        TestContext t;
        Form1* tool = openTool(t);
        enter(tool, typed);
        UserInput::click(control<QPushButton>(tool, "Command3"));
        QCOMPARE(t.shell().commands, QStringList{typed});
        xyu* shown = t.context().existingWindow<xyu>();
        QCOMPARE(shown != nullptr && shown->isVisible(), joke);
        if (shown)
            shown->close();
        tool->close();
    }

    void enterInTheBoxStartsTheText()
    {
        TestContext t;
        Form1* tool = openTool(t);
        enter(tool, QStringLiteral("xyu"));
        UserInput::key(control<QLineEdit>(tool, "Text1"), Qt::Key_Return);
        QCOMPARE(t.shell().commands, QStringList{QStringLiteral("xyu")});
        // Enter only starts; the joke belongs to the button.
        QVERIFY(!t.context().existingWindow<xyu>());
        QVERIFY(t.shell().ended.isEmpty());
        tool->close();
    }

    void cleaningEndsTheListThenTellsThenEndsTheProgram()
    {
        TestContext t;
        Form1* tool = openTool(t);
        QStringList endedWhenTold;
        QList<int> codesWhenTold;
        bool catalogueOpenWhenTold = false;
        t.dialogs().onMessage = [&](const ShownMessage&) {
            endedWhenTold = t.shell().ended;
            codesWhenTold = t.programEnd().codes;
            catalogueOpenWhenTold = t.context().catalogue().isOpen();
        };
        UserInput::click(control<QPushButton>(tool, "Command4"));
        QCOMPARE(t.shell().ended, CleaningList);
        QCOMPARE(endedWhenTold, CleaningList);
        QVERIFY(codesWhenTold.isEmpty());
        QVERIFY(catalogueOpenWhenTold);
        QCOMPARE(t.dialogs().messages.size(), 1);
        const ShownMessage& told = t.dialogs().messages.first();
        QCOMPARE(told.text, QStringLiteral("Оперативная память компьютера очищена"));
        QCOMPARE(told.buttons, UserDialogs::Buttons::Ok);
        QCOMPARE(told.icon, UserDialogs::Icon::None);
        QCOMPARE(told.title, QString());
        QCOMPARE(t.shell().commands, QStringList{QStringLiteral("Velquist 3.9.exe")});
        QCOMPARE(t.programEnd().codes, QList<int>{0});
        QVERIFY(!t.context().catalogue().isOpen());
        tool->close();
    }

    void oneToolAtATimeAndAFreshOneAfterExit()
    {
        TestContext t;
        Form1* tool = openTool(t);
        enter(tool, QStringLiteral("half typed"));
        // Asked for again while open: the same window, the text as the user left it.
        QCOMPARE(Form1::open(t.context(), nullptr), tool);
        QCOMPARE(control<QLineEdit>(tool, "Text1")->text(), QStringLiteral("half typed"));
        QPointer<Form1> gone(tool);
        UserInput::click(control<QPushButton>(tool, "Command2"));
        QTRY_VERIFY(gone.isNull());
        QVERIFY(t.programEnd().codes.isEmpty());
        tool = openTool(t);
        QCOMPARE(control<QLineEdit>(tool, "Text1")->text(), QStringLiteral("explorer.exe"));
        tool->close();
    }

    void languageReplacesTheCaptions()
    {
        TestContext t;
        t.writeFile(QStringLiteral("Options.ini"), QStringLiteral("[Main]\r\nLang=падонак\r\n").toUtf8());
        t.writeFile(QStringLiteral("Language.ini"), QStringLiteral("[Падонак]\r\nCaption=Вельквист\r\n"
                                                                   "Caption_f1=Мелкая тулза\r\nExit_f1=Убить\r\n"
                                                                   "Open_f1=Запустить\r\nClose_f1=Свалить\r\n"
                                                                   "Clear_f1=Пачистить\r\nLabel_f1=Пеши имя\r\n")
                                                        .toUtf8());
        Form1* tool = openTool(t);
        QCOMPARE(tool->windowTitle(), QStringLiteral("Мелкая тулза"));
        QCOMPARE(control<QPushButton>(tool, "Command1")->text(), QStringLiteral("Убить"));
        QCOMPARE(control<QPushButton>(tool, "Command3")->text(), QStringLiteral("Запустить"));
        QCOMPARE(control<QPushButton>(tool, "Command2")->text(), QStringLiteral("Свалить"));
        QCOMPARE(control<QPushButton>(tool, "Command4")->text(), QStringLiteral("Пачистить"));
        QCOMPARE(control<QLabel>(tool, "Label1")->text(), QStringLiteral("Пеши имя"));
        tool->close();
    }

    void jokeWindowLooksAsDrawn()
    {
        TestContext t;
        xyu* joke = xyu::open(t.context());
        auto* Label1 = control<QLabel>(joke, "Label1");
        QVERIFY(QTest::qWaitForWindowExposed(joke));
        QCOMPARE(joke->windowTitle(), QStringLiteral("xyu"));
        QVERIFY(joke->windowFlags().testFlag(Qt::FramelessWindowHint));
        // A tool window: kept out of the task bar.
        QCOMPARE(joke->windowType(), Qt::Tool);
        QCOMPARE(joke->size(), QSize(155, 412));
        QVERIFY(centred(joke));
        QCOMPARE(Label1->text(),
                 QStringLiteral("Согласно правилам лицензионного соглашения, т.к. запрещается просматривать исходный "
                                "код программы, то этот рисунок никто не сможет увидеть, т.к. нет документированной "
                                "процедуры его вызова."));
        QCOMPARE(Label1->geometry(), QRect(0, 304, 153, 105));
        QImageReader picture(QStringLiteral(":/tools/xyu.jpg"));
        QCOMPARE(picture.format(), QByteArray("jpeg"));
        QCOMPARE(picture.size(), QSize(155, 301));
        // The picture is what the window shows above the caption.
        const QImage shown = joke->grab().toImage();
        const QImage drawn = picture.read().convertToFormat(shown.format());
        QCOMPARE(shown.pixel(77, 150), drawn.pixel(77, 150));
        QCOMPARE(shown.pixel(10, 10), drawn.pixel(10, 10));
        joke->close();
    }

    void aClickClosesTheJoke_data()
    {
        QTest::addColumn<bool>("onCaption");
        QTest::newRow("picture") << false;
        QTest::newRow("caption") << true;
    }

    void aClickClosesTheJoke()
    {
        QFETCH(bool, onCaption);
        TestContext t;
        QPointer<xyu> joke = xyu::open(t.context());
        QVERIFY(QTest::qWaitForWindowExposed(joke));
        if (onCaption)
            UserInput::click(control<QLabel>(joke, "Label1"));
        else
            UserInput::click(joke, Qt::LeftButton, QPoint(77, 100));
        QTRY_VERIFY(joke.isNull());
        QVERIFY(t.programEnd().codes.isEmpty());
    }
};

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
