#include "catalogue/TitleListModel.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/RawCatalogue.h"
#include "support/UserInput.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

const QString Programs = QStringLiteral("Programs");
const QString AddPage = QStringLiteral("http://velquist.example/forum/post.php?action=reply&forum=17&topic=13");
const QString EditPage = QStringLiteral("http://velquist.example/forum/post.php?action=reply&forum=17&topic=15");
const QColor Background(240, 238, 224);

const Entries Sample = {
    {QStringLiteral("Арбуз"), QStringLiteral("текст арбуза")},
    {QStringLiteral("Банан"), QStringLiteral("текст банана")},
};

// A dialog once it has the activation, as a person waits for it before typing into it. Its own
// activation counts: while the main window still has it, a dialog over the main window reports
// its window active too, yet none of its boxes has the focus.
template <typename Dialog> Dialog* activated(Dialog* dialog)
{
    if (dialog && !QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }))
        qWarning("%s not active", Dialog::staticMetaObject.className());
    return dialog;
}

frmAddNewField* openAdd(MainWindowFixture& m)
{
    return activated(m.openAdd());
}

// The edit dialog for the title: a click on it in the list, then its item in the list's menu.
frmEditItem* openEdit(MainWindowFixture& m, const QString& title)
{
    m.clickTitle(title);
    return activated(m.openEdit());
}

// The focusable controls in tab order, starting from first.
QStringList tabOrder(QWidget* first)
{
    QStringList names;
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            names << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && names.size() < 20);
    return names;
}

void compareLayout(QWidget* dialog, const QList<std::pair<const char*, QRect>>& design)
{
    for (const auto& [name, twips] : design) {
        auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        QCOMPARE(control->geometry(), Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    }
}

void compareLook(QWidget* dialog, QCheckBox* check, QLabel* image)
{
    QCOMPARE(dialog->palette().color(QPalette::Window), Background);
    QCOMPARE(dialog->findChild<QLineEdit*>()->palette().color(QPalette::Base), Background);
    QCOMPARE(dialog->findChild<QPlainTextEdit*>()->palette().color(QPalette::Base), Background);
    QCOMPARE(check->palette().color(QPalette::Window), Background);
    QVERIFY(check->autoFillBackground());
    QVERIFY(!check->isChecked());
    QCOMPARE(image->pixmap().size(), QSize(48, 48));
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // While a dialog is up the main window takes no input.
    QCOMPARE(QApplication::activeModalWidget(), dialog);
}

} // namespace

class tst_EntryDialogs : public QObject {
    Q_OBJECT
private slots:
    void addDialogAsDesigned()
    {
        MainWindowFixture m(Sample);
        frmAddNewField* d = openAdd(m);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Добавление новой записи"));
        QCOMPARE(d->size(), QSize(Twips::px(5295), Twips::px(5940)));
        compareLayout(d, {{"Label1", {120, 120, 3375, 255}},
                          {"Text1", {120, 360, 3855, 285}},
                          {"Label2", {120, 840, 3495, 255}},
                          {"txtText", {120, 1200, 5055, 4215}},
                          {"Image1", {4440, 240, 720, 720}},
                          {"Check1", {120, 5520, 1815, 375}},
                          {"cmdAdd", {2160, 5520, 1455, 375}},
                          {"cmdCancel", {3720, 5520, 1455, 375}}});
        QCOMPARE(control<QLabel>(d, "Label1")->text(), QStringLiteral("Имя:"));
        QCOMPARE(control<QLabel>(d, "Label2")->text(), QStringLiteral("Данные:"));
        QCOMPARE(control<QCheckBox>(d, "Check1")->text(), QStringLiteral("Отправить на сайт"));
        QCOMPARE(control<VistaButton>(d, "cmdAdd")->Caption(), QStringLiteral("Добавить"));
        QCOMPARE(control<VistaButton>(d, "cmdCancel")->Caption(), QStringLiteral("Отмена"));
        QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QString());
        QCOMPARE(control<QPlainTextEdit>(d, "txtText")->toPlainText(), QString());
        QCOMPARE(tabOrder(control<QLineEdit>(d, "Text1")),
                 (QStringList{QStringLiteral("Text1"), QStringLiteral("txtText"), QStringLiteral("cmdAdd"),
                              QStringLiteral("cmdCancel"), QStringLiteral("Check1")}));
        compareLook(d, control<QCheckBox>(d, "Check1"), control<QLabel>(d, "Image1"));
    }

    void editDialogAsDesigned()
    {
        MainWindowFixture m(Sample);
        frmEditItem* d = openEdit(m, QStringLiteral("Банан"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Редактирование записи"));
        QCOMPARE(d->size(), QSize(Twips::px(7335), Twips::px(7680)));
        compareLayout(d, {{"Label1", {120, 120, 3375, 255}},
                          {"txtName", {120, 360, 3495, 285}},
                          {"txtText", {120, 720, 7095, 6375}},
                          {"Image1", {6360, 0, 720, 720}},
                          {"Check1", {120, 7200, 2655, 375}},
                          {"VistaButton1", {3720, 7200, 1575, 375}},
                          {"VistaButton2", {5400, 7200, 1695, 375}}});
        QCOMPARE(control<QLabel>(d, "Label1")->text(), QStringLiteral("Название:"));
        QCOMPARE(control<QCheckBox>(d, "Check1")->text(), QStringLiteral("Отправить изменение на сайт"));
        QCOMPARE(control<VistaButton>(d, "VistaButton1")->Caption(), QStringLiteral("Сохранить"));
        QCOMPARE(control<VistaButton>(d, "VistaButton2")->Caption(), QStringLiteral("Отмена"));
        QCOMPARE(tabOrder(control<QLineEdit>(d, "txtName")),
                 (QStringList{QStringLiteral("txtName"), QStringLiteral("txtText"), QStringLiteral("VistaButton1"),
                              QStringLiteral("VistaButton2"), QStringLiteral("Check1")}));
        compareLook(d, control<QCheckBox>(d, "Check1"), control<QLabel>(d, "Image1"));
    }

    void severalAddsInOneShowing()
    {
        MainWindowFixture m(Sample);
        frmAddNewField* d = openAdd(m);
        QVERIFY(d);
        const QStringList titles{QStringLiteral("Первая"), QStringLiteral("Вторая")};
        for (const QString& title : titles) {
            UserInput::type(control<QLineEdit>(d, "Text1"), title);
            UserInput::type(control<QPlainTextEdit>(d, "txtText"), QStringLiteral("текст: ") + title);
            UserInput::click(control<VistaButton>(d, "cmdAdd"));
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QString());
            QCOMPARE(control<QPlainTextEdit>(d, "txtText")->toPlainText(), QString());
            QVERIFY(control<QLineEdit>(d, "Text1")->hasFocus());
            QVERIFY(d->isVisible());
        }
        QVERIFY(m.messages().isEmpty());
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан"),
                                                  QStringLiteral("Вторая"), QStringLiteral("Первая")}));
        QCOMPARE(m.listed(), m.stored(Programs));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
        QCOMPARE(control<QLabel>(m.w, "lblCount")->text(), QStringLiteral("Количество: 4"));
        QVERIFY(m.t.shell().opened.isEmpty());
    }

    void forumPageOnlyAfterASuccessfulAdd()
    {
        MainWindowFixture m(Sample);
        frmAddNewField* d = openAdd(m);
        QVERIFY(d);
        UserInput::click(control<QCheckBox>(d, "Check1"));
        QVERIFY(control<QCheckBox>(d, "Check1")->isChecked());
        UserInput::type(control<QLineEdit>(d, "Text1"), QStringLiteral("Первая"));
        UserInput::type(control<QPlainTextEdit>(d, "txtText"), QStringLiteral("текст"));
        UserInput::click(control<VistaButton>(d, "cmdAdd"));
        QCOMPARE(m.t.shell().opened, QStringList{AddPage});
        UserInput::click(control<VistaButton>(d, "cmdAdd")); // the boxes are empty now: refused
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Поля не могут оставатся пустыми!")});
        QCOMPARE(m.t.shell().opened, QStringList{AddPage});
        QVERIFY(control<QCheckBox>(d, "Check1")->isChecked());
    }

    // A refused add keeps what the user typed, whoever refuses it.
    void refusedAddKeepsTheTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty text") << QStringLiteral("Новая") << QString() << false
                                    << QStringLiteral("Поля не могут оставатся пустыми!");
        QTest::newRow("empty title") << QString() << QStringLiteral("текст") << false
                                     << QStringLiteral("Поля не могут оставатся пустыми!");
        QTest::newRow("title exists") << QStringLiteral("бАНАН") << QStringLiteral("текст") << false
                                      << QStringLiteral("Такая запись уже существует!");
        QTest::newRow("catalogue locked") << QStringLiteral("Новая") << QStringLiteral("текст") << true << QString();
    }

    void refusedAddKeepsTheTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, locked);
        QFETCH(QString, message);
        MainWindowFixture m(Sample);
        frmAddNewField* d = openAdd(m);
        QVERIFY(d);
        UserInput::click(control<QCheckBox>(d, "Check1"));
        QVERIFY(control<QCheckBox>(d, "Check1")->isChecked());
        UserInput::type(control<QLineEdit>(d, "Text1"), title);
        UserInput::type(control<QPlainTextEdit>(d, "txtText"), text);
        {
            // Another program holding the catalogue is set up from here; only the click is the user's.
            RawCatalogue other(m.t.context().paths().catalogue());
            if (locked)
                QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            UserInput::click(control<VistaButton>(d, "cmdAdd"));
        }
        QCOMPARE(m.messages().size(), 1);
        if (!message.isEmpty())
            QCOMPARE(m.messages().first().text, message);
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(control<QLineEdit>(d, "Text1")->text(), title);
        QCOMPARE(control<QPlainTextEdit>(d, "txtText")->toPlainText(), text);
        QVERIFY(d->isVisible());
        QVERIFY(m.t.shell().opened.isEmpty());
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан")}));
    }

    void titleBoxesTakeFiftyCharacters()
    {
        MainWindowFixture m(Sample);
        const QString typed = QString(60, QLatin1Char('x'));
        QPointer<frmAddNewField> add = openAdd(m);
        QVERIFY(add);
        UserInput::type(control<QLineEdit>(add, "Text1"), typed);
        QCOMPARE(control<QLineEdit>(add, "Text1")->text(), typed.left(50));
        UserInput::click(control<VistaButton>(add, "cmdCancel"));
        QTRY_VERIFY(add.isNull());

        frmEditItem* edit = openEdit(m, QStringLiteral("Банан"));
        QVERIFY(edit);
        UserInput::clear(control<QLineEdit>(edit, "txtName"));
        UserInput::type(control<QLineEdit>(edit, "txtName"), typed);
        QCOMPARE(control<QLineEdit>(edit, "txtName")->text(), typed.left(50));
    }

    void cancelClosesAndTheNextShowingStartsEmpty()
    {
        MainWindowFixture m(Sample);
        QPointer<frmAddNewField> d = openAdd(m);
        QVERIFY(d);
        UserInput::type(control<QLineEdit>(d, "Text1"), QStringLiteral("Брошенная"));
        UserInput::click(control<QCheckBox>(d, "Check1"));
        QVERIFY(control<QCheckBox>(d, "Check1")->isChecked());
        UserInput::click(control<VistaButton>(d, "cmdCancel"));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан")}));

        d = openAdd(m);
        QVERIFY(d);
        QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QString());
        QVERIFY(!control<QCheckBox>(d, "Check1")->isChecked());
        UserInput::closeWindow(d);
        QTRY_VERIFY(d.isNull());
    }

    // The dialog starts from the clicked entry as stored; what was typed into the pane is no part of it.
    void editDialogShowsTheClickedEntryAsStored_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 0 << QStringLiteral("текст арбуза");
        QTest::newRow("second") << 1 << QStringLiteral("текст банана");
    }

    void editDialogShowsTheClickedEntryAsStored()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        MainWindowFixture m(Sample);
        const QString title = Sample.at(entry).first;
        m.clickTitle(title);
        UserInput::type(control<QPlainTextEdit>(m.w, "txtText"), QStringLiteral("дописано "));
        QVERIFY(m.pane().contains(QStringLiteral("дописано ")));
        frmEditItem* d = activated(m.openEdit());
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(control<QLineEdit>(d, "txtName")->text(), title);
        QCOMPARE(control<QPlainTextEdit>(d, "txtText")->toPlainText(), text);
        QCOMPARE(control<QPlainTextEdit>(d, "txtText")->toPlainText(), m.storedText(Programs, m.ids.at(entry)));
        QVERIFY(!control<QPlainTextEdit>(d, "txtText")->toPlainText().contains(QStringLiteral("дописано ")));
    }

    void saveClosesTheEditDialog_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("not sent") << false;
        QTest::newRow("sent to the forum") << true;
    }

    void saveClosesTheEditDialog()
    {
        QFETCH(bool, ticked);
        MainWindowFixture m(Sample);
        QPointer<frmEditItem> d = openEdit(m, QStringLiteral("Банан"));
        QVERIFY(d);
        if (ticked)
            UserInput::click(control<QCheckBox>(d, "Check1"));
        QCOMPARE(control<QCheckBox>(d, "Check1")->isChecked(), ticked);
        UserInput::clear(control<QLineEdit>(d, "txtName"));
        UserInput::type(control<QLineEdit>(d, "txtName"), QStringLiteral("Бананы"));
        UserInput::clear(control<QPlainTextEdit>(d, "txtText"));
        UserInput::type(control<QPlainTextEdit>(d, "txtText"), QStringLiteral("новый текст"));
        UserInput::click(control<VistaButton>(d, "VistaButton1"));
        QTRY_VERIFY(d.isNull());
        QVERIFY(m.messages().isEmpty());
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Бананы")}));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("новый текст"));
        QCOMPARE(m.pane(), QStringLiteral("Запись Бананы обновлена успешно."));
        QCOMPARE(m.t.shell().opened, ticked ? QStringList{EditPage} : QStringList());
    }

    void emptiedTextKeepsTheEditDialogOpen()
    {
        MainWindowFixture m(Sample);
        frmEditItem* d = openEdit(m, QStringLiteral("Банан"));
        QVERIFY(d);
        UserInput::click(control<QCheckBox>(d, "Check1"));
        QVERIFY(control<QCheckBox>(d, "Check1")->isChecked());
        UserInput::clear(control<QPlainTextEdit>(d, "txtText"));
        UserInput::click(control<VistaButton>(d, "VistaButton1"));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Поля не могут оставатся пустыми!")});
        QCOMPARE(m.messages().first().title, QStringLiteral("Ошибка"));
        QVERIFY(d->isVisible());
        QCOMPARE(control<QLineEdit>(d, "txtName")->text(), QStringLiteral("Банан"));
        QVERIFY(m.t.shell().opened.isEmpty());
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
    }

    void cancelInTheEditDialogChangesNothing()
    {
        MainWindowFixture m(Sample);
        QPointer<frmEditItem> d = openEdit(m, QStringLiteral("Банан"));
        QVERIFY(d);
        UserInput::clear(control<QLineEdit>(d, "txtName"));
        UserInput::type(control<QLineEdit>(d, "txtName"), QStringLiteral("Другое"));
        UserInput::clear(control<QPlainTextEdit>(d, "txtText"));
        UserInput::type(control<QPlainTextEdit>(d, "txtText"), QStringLiteral("другой текст"));
        UserInput::click(control<VistaButton>(d, "VistaButton2"));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(m.stored(Programs), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан")}));
        QCOMPARE(m.storedText(Programs, m.ids.at(1)), QStringLiteral("текст банана"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
    }

    // A title stored long ago may be longer than the catalogue now takes: it reaches the box whole, and
    // saving it unchanged is refused with a message instead of being cut short silently.
    void overlongStoredTitleIsRefusedOnSave()
    {
        const QString longTitle = QString(60, QChar(u'ж'));
        MainWindowFixture m(Sample);
        QVERIFY(
            RawCatalogue(m.t.context().paths().catalogue())
                .exec(QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES ('%1', 'старый текст')").arg(longTitle)));
        // Choosing the category again reads the list anew.
        m.switchTo(QStringLiteral("Игры"));
        m.switchTo(QStringLiteral("Программы"));
        QVERIFY(m.listed().contains(longTitle));
        frmEditItem* d = openEdit(m, longTitle);
        QVERIFY(d);
        QCOMPARE(control<QLineEdit>(d, "txtName")->text(), longTitle);
        UserInput::click(control<VistaButton>(d, "VistaButton1"));
        QCOMPARE(m.messages().size(), 1);
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
        QVERIFY(d->isVisible());
        QCOMPARE(control<QLineEdit>(d, "txtName")->text(), longTitle);
        QCOMPARE(control<QPlainTextEdit>(d, "txtText")->toPlainText(), QStringLiteral("старый текст"));
        QVERIFY(m.stored(Programs).contains(longTitle));
    }

    void settingsApplyToBothDialogs()
    {
        MainWindowFixture m(Sample, QByteArray("[Main]\r\nOnTop=1\r\n"));
        QPointer<frmAddNewField> add = openAdd(m);
        QVERIFY(add);
        QVERIFY(add->windowFlags() & Qt::WindowStaysOnTopHint);
        UserInput::click(control<VistaButton>(add, "cmdCancel"));
        QTRY_VERIFY(add.isNull());
        frmEditItem* edit = openEdit(m, QStringLiteral("Банан"));
        QVERIFY(edit);
        QVERIFY(edit->windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

QTEST_MAIN(tst_EntryDialogs)
#include "tst_entrydialogs.moc"
