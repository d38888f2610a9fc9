#include "catalogue/TitleListModel.h"
#include "settings/Cp1251.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/main/frmMain.h"
#include "ui/screenshots/frmScreen.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The commands of the context menu and the print button, reached as a person reaches them: a click
// on a title, then a right click on the list and a click on the menu item, or a click on the button.

namespace {

const QString SignOff = QStringLiteral("© Velquist velquist.example\r\n");

QByteArray ansi(const QString& text)
{
    return Cp1251::encode(text);
}

QByteArray read(MainWindowFixture& m, const QString& name)
{
    QFile file(m.t.file(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString shots(MainWindowFixture& m)
{
    return m.t.context().paths().screenshots();
}

QStringList pictures(MainWindowFixture& m)
{
    return QDir(shots(m)).entryList(QDir::Files, QDir::Name);
}

void shot(MainWindowFixture& m, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(shots(m));
    m.t.writeFile(QStringLiteral("ScreenShots/") + name, bytes);
}

QStringList manyLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("строка номер %1").arg(i);
    return lines;
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString toolOutput(const QString& tool, const QString& pdf)
{
    QProcess process;
    process.start(tool, {pdf});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class tst_EntryCommands : public QObject {
    Q_OBJECT
private slots:
    void entryFileByteForByte()
    {
        MainWindowFixture m({{QStringLiteral("Тест"), QStringLiteral("строка 1\r\nстрока 2")}});
        m.clickTitle(QStringLiteral("Тест"));
        m.t.commonDialogs().fileAnswers << m.t.file(QStringLiteral("x"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveItem")));

        const QByteArray expected = ansi(QStringLiteral("Тест\r\nстрока 1\r\nстрока 2\r\n\r\n") + SignOff);
        QVERIFY(expected.contains('\xA9')); // the copyright sign in Windows-1251
        QCOMPARE(read(m, QStringLiteral("x.txt")), expected);
        const CommonDialogBackend::FileRequest& asked = m.t.commonDialogs().fileRequests.first();
        QVERIFY(asked.save);
        QCOMPARE(asked.owner, m.w);
        QCOMPARE(asked.title, QStringLiteral("Сохранение пасхалки"));
        QCOMPARE(asked.nameFilters, QStringList{QStringLiteral("Текстовый файл *.txt (*.txt)")});
        QVERIFY(m.messages().isEmpty());
    }

    void listFile_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("expected");
        const QString three = QStringLiteral("Количество записей : 3\r\n");
        QTest::newRow("three titles, eleven lines")
            << Entries{{QStringLiteral("Б"), QStringLiteral("b")},
                       {QStringLiteral("а"), QStringLiteral("a")},
                       {QStringLiteral("В"), QStringLiteral("c")}}
            << three + SignOff + QStringLiteral("\r\n\r\nа\r\nБ\r\nВ\r\n\r\n\r\n") + three + SignOff;
        const QString one = QStringLiteral("Количество записей : 1\r\n");
        QTest::newRow("one title") << Entries{{QStringLiteral("Один"), QStringLiteral("o")}}
                                   << one + SignOff + QStringLiteral("\r\n\r\nОдин\r\n\r\n\r\n") + one + SignOff;
    }
    void listFile()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, expected);
        MainWindowFixture m(entries);
        // The menu comes up only over a chosen title; the list file holds every title all the same.
        m.clickRow(0);
        m.t.commonDialogs().fileAnswers << m.t.file(QStringLiteral("list"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveList")));
        QCOMPARE(read(m, QStringLiteral("list.txt")), ansi(expected));
        QCOMPARE(m.t.commonDialogs().fileRequests.first().title, QStringLiteral("Сохранение списка"));
    }

    // With no title to choose, the list's menu, and with it saving the list, is never offered.
    void emptyListOffersNoMenu()
    {
        MainWindowFixture m;
        m.t.commonDialogs().fileAnswers << m.t.file(QStringLiteral("list"));
        QVERIFY(!m.command(control<QAction>(m.w, "mnuSaveList")));
        QVERIFY(m.t.commonDialogs().fileRequests.isEmpty());
        QVERIFY(!QFile::exists(m.t.file(QStringLiteral("list.txt"))));
    }

    // ".txt" is added only to a name that does not already end in it.
    void txtIsAddedOnlyWhenMissing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("x") << QStringLiteral("x.txt");
        QTest::newRow("ends in .txt") << QStringLiteral("x.txt") << QStringLiteral("x.txt");
        QTest::newRow("letter case ignored") << QStringLiteral("x.TXT") << QStringLiteral("x.TXT");
        QTest::newRow("other extension") << QStringLiteral("x.txt.bak") << QStringLiteral("x.txt.bak.txt");
    }
    void txtIsAddedOnlyWhenMissing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        MainWindowFixture m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.clickTitle(QStringLiteral("T"));
        m.t.commonDialogs().fileAnswers << m.t.file(typed);
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveList")));
        const QStringList files = QDir(m.t.folder()).entryList({QStringLiteral("x*")}, QDir::Files);
        QCOMPARE(files, QStringList{written});
    }

    void cancelWritesNothing()
    {
        MainWindowFixture m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.clickTitle(QStringLiteral("T"));
        const QStringList before = QDir(m.t.folder()).entryList(QDir::Files);
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveItem")));
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveList")));
        QCOMPARE(m.t.commonDialogs().fileRequests.size(), 2);
        QCOMPARE(QDir(m.t.folder()).entryList(QDir::Files), before);
        QVERIFY(m.messages().isEmpty());
    }

    // An existing file is replaced only after the user agrees; "No" goes back to the dialog.
    void existingFileIsReplacedOnlyWhenAgreed_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("yes") << true;
        QTest::newRow("no, then another name") << false;
    }
    void existingFileIsReplacedOnlyWhenAgreed()
    {
        QFETCH(bool, agree);
        MainWindowFixture m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.t.writeFile(QStringLiteral("x.txt"), "old");
        m.t.dialogs().answers << (agree ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        m.t.commonDialogs().fileAnswers << m.t.file(QStringLiteral("x")) << m.t.file(QStringLiteral("y"));
        m.clickTitle(QStringLiteral("T"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveList")));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Файл x.txt уже существует.\nЗаменить его?")});
        QCOMPARE(m.messages().first().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(read(m, QStringLiteral("x.txt")) == "old", !agree);
        QCOMPARE(QFile::exists(m.t.file(QStringLiteral("y.txt"))), !agree);
        QCOMPARE(m.t.commonDialogs().fileRequests.size(), agree ? 1 : 2);
    }

    // A file that cannot be written is reported, and no partial file is left behind.
    void unwritableFileIsReported_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << QStringLiteral("missing/x") << QStringLiteral("missing/x.txt");
        QTest::newRow("folder in the way") << QStringLiteral("busy") << QStringLiteral("busy.txt");
    }
    void unwritableFileIsReported()
    {
        QFETCH(QString, typed);
        QFETCH(QString, target);
        MainWindowFixture m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.clickTitle(QStringLiteral("T"));
        QDir(m.t.folder()).mkdir(QStringLiteral("busy.txt"));
        const QStringList before = QDir(m.t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        m.t.dialogs().answers << UserDialogs::Answer::Yes;
        m.t.commonDialogs().fileAnswers << m.t.file(typed);
        QVERIFY(m.command(control<QAction>(m.w, "mnuSaveList")));
        QVERIFY(!m.messages().isEmpty());
        const ShownMessage& last = m.messages().last();
        QVERIFY2(last.text.startsWith(QStringLiteral("Не удалось сохранить файл ") +
                                      QDir::toNativeSeparators(m.t.file(target)) + QStringLiteral(":\n")),
                 qPrintable(last.text));
        QCOMPARE(last.icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(QDir(m.t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void printedEntryInPdf()
    {
        MainWindowFixture m({{QStringLiteral("Заголовок"), QStringLiteral("первая строка\r\nвторая строка")}});
        m.clickTitle(QStringLiteral("Заголовок"));
        // What is typed into the pane is not part of the entry until it is saved through the edit dialog.
        UserInput::type(control<QPlainTextEdit>(m.w, "txtText"), QStringLiteral(" каракули"));
        const QString pdf = m.t.file(QStringLiteral("out.pdf"));
        m.t.commonDialogs().printToPdf = pdf;
        QVERIFY(control<VistaButton>(m.w, "Print_cmd")->isVisible());
        UserInput::click(control<VistaButton>(m.w, "Print_cmd"));
        QCOMPARE(m.t.commonDialogs().printerOwners, QList<QWidget*>{m.w});
        const QString text = pdfText(pdf);
        const qsizetype title = text.indexOf(QStringLiteral("Заголовок"));
        const qsizetype first = text.indexOf(QStringLiteral("первая строка"));
        const qsizetype second = text.indexOf(QStringLiteral("вторая строка"));
        QVERIFY2(title >= 0 && title < first && first < second, qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("каракули")), qPrintable(text));
        // The title line is bold, the text is not; both in a monospaced face at 12 pt.
        const QString fonts = toolOutput(QStringLiteral("pdffonts"), pdf);
        QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
        QVERIFY2(fonts.count(QLatin1Char('\n')) >= 4, qPrintable(fonts)); // header, rule, two faces
    }

    void longTextContinuesOverPages()
    {
        MainWindowFixture m({{QStringLiteral("T"), manyLines(150).join(QStringLiteral("\r\n"))}});
        m.clickTitle(QStringLiteral("T"));
        const QString pdf = m.t.file(QStringLiteral("long.pdf"));
        m.t.commonDialogs().printToPdf = pdf;
        UserInput::click(control<VistaButton>(m.w, "Print_cmd"));
        QVERIFY(
            toolOutput(QStringLiteral("pdfinfo"), pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))));
        const QString text = pdfText(pdf);
        QVERIFY(text.indexOf(QStringLiteral("строка номер 149")) < text.indexOf(QStringLiteral("строка номер 150")));
        QVERIFY(text.indexOf(QStringLiteral("строка номер 1\n")) >= 0);
    }

    void onlyTheChosenPagesArePrinted()
    {
        MainWindowFixture m({{QStringLiteral("T"), manyLines(300).join(QStringLiteral("\r\n"))}});
        m.clickTitle(QStringLiteral("T"));
        const QString pdf = m.t.file(QStringLiteral("range.pdf"));
        m.t.commonDialogs().printToPdf = pdf;
        m.t.commonDialogs().printFromPage = 2;
        m.t.commonDialogs().printToPage = 2;
        UserInput::click(control<VistaButton>(m.w, "Print_cmd"));
        QVERIFY(
            toolOutput(QStringLiteral("pdfinfo"), pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString text = pdfText(pdf);
        QVERIFY(!text.contains(QStringLiteral("строка номер 1\n")));
        QVERIFY(!text.contains(QStringLiteral("строка номер 300")));
        QVERIFY(text.contains(QStringLiteral("строка номер 80")));
    }

    void nothingIsPrinted_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::addColumn<int>("printerAsked");
        QTest::newRow("printer dialog cancelled") << false << 1;
        // The button stays after the entry goes, with nothing selected to print.
        QTest::newRow("nothing selected") << true << 0;
    }
    void nothingIsPrinted()
    {
        QFETCH(bool, deleteFirst);
        QFETCH(int, printerAsked);
        MainWindowFixture m(
            {{QStringLiteral("T"), QStringLiteral("text")}, {QStringLiteral("U"), QStringLiteral("u")}});
        m.clickTitle(QStringLiteral("T"));
        if (deleteFirst) {
            m.t.dialogs().answers << UserDialogs::Answer::Yes;
            QVERIFY(m.command(control<QAction>(m.w, "mnuDeleteItem")));
            QCOMPARE(m.w->selectedPosition(), -1);
        }
        QVERIFY(control<VistaButton>(m.w, "Print_cmd")->isVisible());
        UserInput::click(control<VistaButton>(m.w, "Print_cmd"));
        QCOMPARE(m.t.commonDialogs().printerOwners.size(), printerAsked);
        QCOMPARE(QDir(m.t.folder()).entryList({QStringLiteral("*.pdf")}), QStringList());
    }

    void attachingAScreenshot_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("questions");
        const QString T = QStringLiteral("T");
        const QStringList jpg{QStringLiteral("T.jpg")};
        QTest::newRow("first picture") << T << QStringList() << QStringLiteral("shot.jpg") << QStringList() << jpg << 0;
        QTest::newRow("prefix asked and used")
            << T << jpg << QStringLiteral("b.jpg") << QStringList{QStringLiteral("2")}
            << QStringList{QStringLiteral("T.jpg"), QStringLiteral("T_2.jpg")} << 1;
        QTest::newRow("prefix kept as typed")
            << T << jpg << QStringLiteral("b.jpg") << QStringList{QStringLiteral(" a b")}
            << QStringList{QStringLiteral("T.jpg"), QStringLiteral("T_ a b.jpg")} << 1;
        QTest::newRow("empty prefix stores nothing")
            << T << jpg << QStringLiteral("b.jpg") << QStringList() << jpg << 1;
        QTest::newRow("gif beside jpg") << T << jpg << QStringLiteral("a.gif") << QStringList()
                                        << QStringList{QStringLiteral("T.gif"), QStringLiteral("T.jpg")} << 0;
        QTest::newRow("whole extension") << T << QStringList() << QStringLiteral("pic.jpeg") << QStringList()
                                         << QStringList{QStringLiteral("T.jpeg")} << 0;
        QTest::newRow("prefixed name taken: asked again")
            << T << QStringList{QStringLiteral("T.jpg"), QStringLiteral("T_2.jpg")} << QStringLiteral("b.jpg")
            << QStringList{QStringLiteral("2"), QStringLiteral("3")}
            << QStringList{QStringLiteral("T.jpg"), QStringLiteral("T_2.jpg"), QStringLiteral("T_3.jpg")} << 2;
        QTest::newRow("title that is the prefix of another")
            << T << QStringList{QStringLiteral("T2.jpg")} << QStringLiteral("b.jpg") << QStringList()
            << QStringList{QStringLiteral("T.jpg"), QStringLiteral("T2.jpg")} << 0;
        QTest::newRow("slash in the title") << QStringLiteral("AC/DC") << QStringList() << QStringLiteral("b.png")
                                            << QStringList() << QStringList{QStringLiteral("AC_DC.png")} << 0;
    }
    void attachingAScreenshot()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, existing);
        QFETCH(QString, picked);
        QFETCH(QStringList, prefixes);
        QFETCH(QStringList, expected);
        QFETCH(int, questions);
        MainWindowFixture m({{title, QStringLiteral("text")}, {QStringLiteral("Z"), QStringLiteral("z")}});
        for (const QString& name : existing)
            shot(m, name, "old");
        m.t.writeFile(picked, "new picture");
        m.clickTitle(title);
        m.t.commonDialogs().fileAnswers << m.t.file(picked);
        m.t.dialogs().inputAnswers = prefixes;
        QVERIFY(m.command(control<QAction>(m.w, "mnuAddScreenShot")));

        QCOMPARE(pictures(m), expected);
        for (const QString& name : existing)
            QCOMPARE(read(m, QStringLiteral("ScreenShots/") + name), QByteArray("old"));
        QCOMPARE(m.t.dialogs().prompts.size(), questions);
        if (questions)
            QCOMPARE(m.t.dialogs().prompts.first(), QStringLiteral("Пожалуйста введите префикс скриншота"));
        const CommonDialogBackend::FileRequest& asked = m.t.commonDialogs().fileRequests.first();
        QVERIFY(!asked.save);
        QCOMPARE(asked.title, QStringLiteral("Добавление скриншота для записи ") + title);
        QCOMPARE(asked.nameFilters, QStringList{QStringLiteral("Изображения *.jpg *.gif *.bmp (*.jpg *.gif *.bmp)")});
        // The list click ran again: the entry shows its pictures.
        QVERIFY(control<VistaButton>(m.w, "cmdViewScreen")->isEnabled());
        QVERIFY(control<QAction>(m.w, "mnuScrShot")->isEnabled());
        QCOMPARE(m.w->selectedTitle(), title);
        QVERIFY(m.messages().isEmpty());
    }

    void attachingCancelledOrUnreadable()
    {
        MainWindowFixture m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.clickTitle(QStringLiteral("T"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuAddScreenShot"))); // cancelled
        QVERIFY(pictures(m).isEmpty());
        QVERIFY(m.messages().isEmpty());

        m.t.commonDialogs().fileAnswers << m.t.file(QStringLiteral("gone.jpg"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuAddScreenShot")));
        QVERIFY(pictures(m).isEmpty());
        QCOMPARE(m.messages().size(), 1);
        QVERIFY(m.messages().first().text.startsWith(QStringLiteral("Не удалось добавить скриншот: ")));
        QVERIFY(!control<VistaButton>(m.w, "cmdViewScreen")->isEnabled());
    }

    void screenshotIndication_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("own picture") << QStringLiteral("Winamp") << QStringLiteral("Winamp.jpg") << true;
        QTest::newRow("letter case ignored") << QStringLiteral("Winamp") << QStringLiteral("WINAMP_2.GIF") << true;
        QTest::newRow("longer title's picture") << QStringLiteral("T") << QStringLiteral("T2.jpg") << true;
        QTest::newRow("other entry") << QStringLiteral("Winamp") << QStringLiteral("Opera.jpg") << false;
        QTest::newRow("star is plain") << QStringLiteral("A*") << QStringLiteral("AB.jpg") << false;
        QTest::newRow("bracket is plain") << QStringLiteral("A[1]") << QStringLiteral("A[1].png") << true;
    }
    void screenshotIndication()
    {
        QFETCH(QString, title);
        QFETCH(QString, file);
        QFETCH(bool, enabled);
        MainWindowFixture m({{title, QStringLiteral("text")}, {QStringLiteral("Zzz"), QStringLiteral("z")}});
        shot(m, file, "x");
        m.clickTitle(QStringLiteral("Zzz"));
        QVERIFY(!control<VistaButton>(m.w, "cmdViewScreen")->isEnabled());
        QVERIFY(!control<QAction>(m.w, "mnuScrShot")->isEnabled());
        m.clickTitle(title);
        QCOMPARE(control<VistaButton>(m.w, "cmdViewScreen")->isEnabled(), enabled);
        QCOMPARE(control<QAction>(m.w, "mnuScrShot")->isEnabled(), enabled);
    }

    void menuItemsInOrder()
    {
        MainWindowFixture m;
        QStringList names, captions;
        for (QAction* action : control<QMenu>(m.w, "lstMenu")->actions()) {
            names << action->objectName();
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QCOMPARE(names, (QStringList{QStringLiteral("mnuScrShot"), QStringLiteral("mnuEditItem"),
                                     QStringLiteral("mnuDeleteItem"), QStringLiteral("separator1"),
                                     QStringLiteral("mnuSaveItem"), QStringLiteral("mnuSaveList"),
                                     QStringLiteral("mnuAddScreenShot"), QStringLiteral("mnu_move")}));
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Просмотр скриншота"), QStringLiteral("Редактировать запись..."),
                              QStringLiteral("Удалить запись"), QStringLiteral("-"),
                              QStringLiteral("Сохранить запись..."), QStringLiteral("Сохранить список..."),
                              QStringLiteral("Добавить скриншот..."), QStringLiteral("Перенести в раздел:")}));
        QVERIFY(!m.w->moveItem(QStringLiteral("Programs"))->isVisible());
        m.switchTo(QStringLiteral("Игры"));
        QCOMPARE(control<QComboBox>(m.w, "Combo1")->currentText(), QStringLiteral("Игры"));
        QVERIFY(!m.w->moveItem(QStringLiteral("Games"))->isVisible());
        QVERIFY(m.w->moveItem(QStringLiteral("Programs"))->isVisible());
    }

    void rightClick()
    {
        MainWindowFixture m({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}});
        QWidget* viewport = control<QListView>(m.w, "List1")->viewport();
        const QPoint onB = control<QListView>(m.w, "List1")->visualRect(m.w->titles().index(1)).center();
        UserInput::click(viewport, Qt::RightButton, onB);
        QVERIFY(!control<QMenu>(m.w, "lstMenu")->isVisible()); // nothing selected: no menu

        m.clickTitle(QStringLiteral("A"));
        UserInput::click(viewport, Qt::RightButton, onB);
        QVERIFY(control<QMenu>(m.w, "lstMenu")->isVisible());
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("A")); // the right click does not select
        UserInput::key(control<QMenu>(m.w, "lstMenu"), Qt::Key_Escape);
        QTRY_VERIFY(!control<QMenu>(m.w, "lstMenu")->isVisible());
        QVERIFY(m.t.programEnd().codes.isEmpty()); // Esc in the menu closes only the menu
    }

    void viewMenuItemRunsTheViewer()
    {
        MainWindowFixture m({{QStringLiteral("T"), QStringLiteral("text")}});
        QDir().mkpath(shots(m));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(shots(m) + QStringLiteral("/T.png")));
        m.clickTitle(QStringLiteral("T"));
        QVERIFY(m.command(control<QAction>(m.w, "mnuScrShot")));
        QVERIFY(m.t.context().existingWindow<frmScreen>());
        QCOMPARE(m.t.context().existingWindow<frmScreen>()->shownFile(), shots(m) + QStringLiteral("/T.png"));
    }
};

QTEST_MAIN(tst_EntryCommands)
#include "tst_entrycommands.moc"
