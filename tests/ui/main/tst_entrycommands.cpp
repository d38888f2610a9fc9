#include "screenshots/frmScreen.h"
#include "settings/Cp1251.h"
#include "support/TestContext.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/frmMain.h"
#include "ui/presentation/VistaButton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

using Entries = QList<QPair<QString, QString>>;

struct MainWindow {
    explicit MainWindow(const Entries& programs = {})
    {
        t.addEntries(QStringLiteral("Programs"), programs);
        w = std::make_unique<frmMain>(t.context());
        w->Form_Load();
        w->show();
    }

    void select(const QString& title) { w->selectTitle(w->titles().titles().indexOf(title)); }
    QString shots() { return t.context().paths().screenshots(); }
    QStringList pictures() { return QDir(shots()).entryList(QDir::Files, QDir::Name); }
    QByteArray read(const QString& name) const
    {
        QFile file(t.file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    ScriptedCommonDialogs& common() { return t.commonDialogs(); }
    void shot(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(shots());
        t.writeFile(QStringLiteral("ScreenShots/") + name, bytes);
    }

    TestContext t;
    std::unique_ptr<frmMain> w;
};

const QString SignOff = QStringLiteral("© Velquist velquist.example\r\n");

QByteArray ansi(const QString& text)
{
    return Cp1251::encode(text);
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
        MainWindow m({{QStringLiteral("Тест"), QStringLiteral("строка 1\r\nстрока 2")}});
        m.select(QStringLiteral("Тест"));
        m.common().fileAnswers << m.t.file(QStringLiteral("x"));
        m.w->mnuSaveItem->trigger();

        const QByteArray expected = ansi(QStringLiteral("Тест\r\nстрока 1\r\nстрока 2\r\n\r\n") + SignOff);
        QVERIFY(expected.contains('\xA9')); // the copyright sign in Windows-1251
        QCOMPARE(m.read(QStringLiteral("x.txt")), expected);
        const CommonDialogBackend::FileRequest& asked = m.common().fileRequests.first();
        QVERIFY(asked.save);
        QCOMPARE(asked.owner, m.w.get());
        QCOMPARE(asked.title, QStringLiteral("Сохранение пасхалки"));
        QCOMPARE(asked.nameFilters, QStringList{QStringLiteral("Текстовый файл *.txt (*.txt)")});
        QVERIFY(m.t.dialogs().messages.isEmpty());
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
        const QString none = QStringLiteral("Количество записей : 0\r\n");
        QTest::newRow("none") << Entries{} << none + SignOff + QStringLiteral("\r\n\r\n\r\n\r\n") + none + SignOff;
    }
    void listFile()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, expected);
        MainWindow m(entries);
        m.common().fileAnswers << m.t.file(QStringLiteral("list"));
        m.w->SaveListText();
        QCOMPARE(m.read(QStringLiteral("list.txt")), ansi(expected));
        QCOMPARE(m.common().fileRequests.first().title, QStringLiteral("Сохранение списка"));
    }

    // Mended: ".txt" is added only to a name that does not already end in it.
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
        MainWindow m;
        m.common().fileAnswers << m.t.file(typed);
        m.w->SaveListText();
        const QStringList files = QDir(m.t.folder()).entryList({QStringLiteral("x*")}, QDir::Files);
        QCOMPARE(files, QStringList{written});
    }

    void cancelWritesNothing()
    {
        MainWindow m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.select(QStringLiteral("T"));
        const QStringList before = QDir(m.t.folder()).entryList(QDir::Files);
        m.w->SaveEntryText();
        m.w->SaveListText();
        QCOMPARE(m.common().fileRequests.size(), 2);
        QCOMPARE(QDir(m.t.folder()).entryList(QDir::Files), before);
        QVERIFY(m.t.dialogs().messages.isEmpty());
    }

    // Mended: an existing file is replaced only after the user agrees; "No" goes back to the dialog.
    void existingFileIsReplacedOnlyWhenAgreed_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("yes") << true;
        QTest::newRow("no, then another name") << false;
    }
    void existingFileIsReplacedOnlyWhenAgreed()
    {
        QFETCH(bool, agree);
        MainWindow m;
        m.t.writeFile(QStringLiteral("x.txt"), "old");
        m.t.dialogs().answers << (agree ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        m.common().fileAnswers << m.t.file(QStringLiteral("x")) << m.t.file(QStringLiteral("y"));
        m.w->SaveListText();
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Файл x.txt уже существует.\nЗаменить его?")});
        QCOMPARE(m.t.dialogs().messages.first().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(m.read(QStringLiteral("x.txt")) == "old", !agree);
        QCOMPARE(QFile::exists(m.t.file(QStringLiteral("y.txt"))), !agree);
        QCOMPARE(m.common().fileRequests.size(), agree ? 1 : 2);
    }

    // Mended: a file that cannot be written is reported, and no partial file is left behind.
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
        MainWindow m;
        QDir(m.t.folder()).mkdir(QStringLiteral("busy.txt"));
        const QStringList before = QDir(m.t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        m.t.dialogs().answers << UserDialogs::Answer::Yes;
        m.common().fileAnswers << m.t.file(typed);
        m.w->SaveListText();
        const ShownMessage& last = m.t.dialogs().messages.last();
        QVERIFY2(last.text.startsWith(QStringLiteral("Не удалось сохранить файл ") +
                                      QDir::toNativeSeparators(m.t.file(target)) + QStringLiteral(":\n")),
                 qPrintable(last.text));
        QCOMPARE(last.icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(QDir(m.t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void printedEntryInPdf()
    {
        MainWindow m({{QStringLiteral("Заголовок"), QStringLiteral("первая строка\r\nвторая строка")}});
        m.select(QStringLiteral("Заголовок"));
        const QString pdf = m.t.file(QStringLiteral("out.pdf"));
        m.common().printToPdf = pdf;
        QTest::mouseClick(m.w->Print_cmd, Qt::LeftButton);
        QCOMPARE(m.common().printerOwners, QList<QWidget*>{m.w.get()});
        const QString text = pdfText(pdf);
        const qsizetype title = text.indexOf(QStringLiteral("Заголовок"));
        const qsizetype first = text.indexOf(QStringLiteral("первая строка"));
        const qsizetype second = text.indexOf(QStringLiteral("вторая строка"));
        QVERIFY2(title >= 0 && title < first && first < second, qPrintable(text));
        // The title line is bold, the text is not; both in a monospaced face at 12 pt.
        const QString fonts = toolOutput(QStringLiteral("pdffonts"), pdf);
        QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
        QVERIFY2(fonts.count(QLatin1Char('\n')) >= 4, qPrintable(fonts)); // header, rule, two faces
    }

    void longTextContinuesOverPages()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("строка номер %1").arg(i);
        MainWindow m({{QStringLiteral("T"), lines.join(QStringLiteral("\r\n"))}});
        m.select(QStringLiteral("T"));
        const QString pdf = m.t.file(QStringLiteral("long.pdf"));
        m.common().printToPdf = pdf;
        m.w->PrintEntry();
        QVERIFY(
            toolOutput(QStringLiteral("pdfinfo"), pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))));
        const QString text = pdfText(pdf);
        QVERIFY(text.indexOf(QStringLiteral("строка номер 149")) < text.indexOf(QStringLiteral("строка номер 150")));
        QVERIFY(text.indexOf(QStringLiteral("строка номер 1\n")) >= 0);
    }

    void onlyTheChosenPagesArePrinted()
    {
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("строка номер %1").arg(i);
        MainWindow m({{QStringLiteral("T"), lines.join(QStringLiteral("\r\n"))}});
        m.select(QStringLiteral("T"));
        const QString pdf = m.t.file(QStringLiteral("range.pdf"));
        m.common().printToPdf = pdf;
        m.common().printFromPage = 2;
        m.common().printToPage = 2;
        m.w->PrintEntry();
        QVERIFY(toolOutput(QStringLiteral("pdfinfo"), pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString text = pdfText(pdf);
        QVERIFY(!text.contains(QStringLiteral("строка номер 1\n")));
        QVERIFY(!text.contains(QStringLiteral("строка номер 300")));
        QVERIFY(text.contains(QStringLiteral("строка номер 80")));
    }

    void cancelledPrinterPrintsNothing()
    {
        MainWindow m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.select(QStringLiteral("T"));
        m.w->PrintEntry();
        QCOMPARE(m.common().printerOwners.size(), 1);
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
        MainWindow m({{title, QStringLiteral("text")}, {QStringLiteral("Z"), QStringLiteral("z")}});
        for (const QString& name : existing)
            m.shot(name, "old");
        m.t.writeFile(picked, "new picture");
        m.select(title);
        m.common().fileAnswers << m.t.file(picked);
        m.t.dialogs().inputAnswers = prefixes;
        m.w->mnuAddScreenShot->trigger();

        QCOMPARE(m.pictures(), expected);
        for (const QString& name : existing)
            QCOMPARE(m.read(QStringLiteral("ScreenShots/") + name), QByteArray("old"));
        QCOMPARE(m.t.dialogs().prompts.size(), questions);
        if (questions)
            QCOMPARE(m.t.dialogs().prompts.first(), QStringLiteral("Пожалуйста введите префикс скриншота"));
        const CommonDialogBackend::FileRequest& asked = m.common().fileRequests.first();
        QVERIFY(!asked.save);
        QCOMPARE(asked.title, QStringLiteral("Добавление скриншота для записи ") + title);
        QCOMPARE(asked.nameFilters, QStringList{QStringLiteral("Изображения *.jpg *.gif *.bmp (*.jpg *.gif *.bmp)")});
        // The list click ran again: the entry shows its pictures.
        QVERIFY(m.w->cmdViewScreen->isEnabled());
        QVERIFY(m.w->mnuScrShot->isEnabled());
        QCOMPARE(m.w->selectedTitle(), title);
        QVERIFY(m.t.dialogs().messages.isEmpty());
    }

    void attachingCancelledOrUnreadable()
    {
        MainWindow m({{QStringLiteral("T"), QStringLiteral("text")}});
        m.select(QStringLiteral("T"));
        m.w->AddScreenshot(); // cancelled
        QVERIFY(m.pictures().isEmpty());
        QVERIFY(m.t.dialogs().messages.isEmpty());

        m.common().fileAnswers << m.t.file(QStringLiteral("gone.jpg"));
        m.w->AddScreenshot();
        QVERIFY(m.pictures().isEmpty());
        QCOMPARE(m.t.dialogs().messages.size(), 1);
        QVERIFY(m.t.dialogs().messages.first().text.startsWith(QStringLiteral("Не удалось добавить скриншот: ")));
        QVERIFY(!m.w->cmdViewScreen->isEnabled());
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
        MainWindow m({{title, QStringLiteral("text")}, {QStringLiteral("Zzz"), QStringLiteral("z")}});
        m.shot(file, "x");
        m.select(QStringLiteral("Zzz"));
        QVERIFY(!m.w->cmdViewScreen->isEnabled());
        QVERIFY(!m.w->mnuScrShot->isEnabled());
        m.select(title);
        QCOMPARE(m.w->cmdViewScreen->isEnabled(), enabled);
        QCOMPARE(m.w->mnuScrShot->isEnabled(), enabled);
    }

    void menuItemsInOrder()
    {
        MainWindow m;
        QStringList names, captions;
        for (QAction* action : m.w->lstMenu->actions()) {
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
        m.w->Combo1->setCurrentIndex(m.w->Combo1->findText(QStringLiteral("Игры")));
        QVERIFY(!m.w->moveItem(QStringLiteral("Games"))->isVisible());
        QVERIFY(m.w->moveItem(QStringLiteral("Programs"))->isVisible());
    }

    void rightClick()
    {
        MainWindow m({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}});
        QWidget* viewport = m.w->List1->viewport();
        const QPoint onB = m.w->List1->visualRect(m.w->titles().index(1)).center();
        QTest::mouseClick(viewport, Qt::RightButton, {}, onB);
        QVERIFY(!m.w->lstMenu->isVisible()); // nothing selected: no menu

        m.select(QStringLiteral("A"));
        QTest::mouseClick(viewport, Qt::RightButton, {}, onB);
        QVERIFY(m.w->lstMenu->isVisible());
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("A")); // the right click does not select
        m.w->lstMenu->hide();
    }

    void viewMenuItemRunsTheViewer()
    {
        MainWindow m({{QStringLiteral("T"), QStringLiteral("text")}});
        QDir().mkpath(m.shots());
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m.shots() + QStringLiteral("/T.png")));
        m.select(QStringLiteral("T"));
        m.w->mnuScrShot->trigger();
        QVERIFY(m.t.context().existingWindow<frmScreen>());
        QCOMPARE(m.t.context().ScreenFile, m.shots() + QStringLiteral("/T.png"));
    }
};

QTEST_MAIN(tst_EntryCommands)
#include "tst_entrycommands.moc"
