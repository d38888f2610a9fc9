#include "platform/Twips.h"
#include "support/TestContext.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"
#include "ui/presentation/VistaButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

using Entries = QList<QPair<QString, QString>>;

const QString Programs = QStringLiteral("Programs");
const QString AddPage = QStringLiteral("http://velquist.example/forum/post.php?action=reply&forum=17&topic=13");
const QString EditPage = QStringLiteral("http://velquist.example/forum/post.php?action=reply&forum=17&topic=15");
const QColor Background(240, 238, 224);

const Entries Sample = {
    {QStringLiteral("Арбуз"), QStringLiteral("текст арбуза")},
    {QStringLiteral("Банан"), QStringLiteral("текст банана")},
};

struct Main {
    explicit Main(const Entries& programs = Sample, const QByteArray& options = {})
    {
        if (!options.isEmpty())
            t.writeFile(QStringLiteral("Options.ini"), options);
        ids = t.addEntries(Programs, programs);
        w = t.context().window<frmMain>([this] { return new frmMain(t.context()); });
        w->Form_Load();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("main window not shown");
    }

    // The add dialog, opened by the main window's button as the user would.
    frmAddNewField* openAdd()
    {
        QTest::mouseClick(w->cmdAddItem, Qt::LeftButton);
        auto* dialog = t.context().existingWindow<frmAddNewField>();
        if (dialog && !QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }))
            qWarning("add dialog not active");
        return dialog;
    }
    // The edit dialog for the title, opened through the context menu.
    frmEditItem* openEdit(const QString& title)
    {
        w->selectTitle(w->titles().titles().indexOf(title));
        w->mnuEditItem->trigger();
        auto* dialog = t.context().existingWindow<frmEditItem>();
        if (dialog && !QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }))
            qWarning("edit dialog not active");
        return dialog;
    }
    QStringList stored()
    {
        QVector<TitleRow> rows;
        t.context().catalogue().titles(Programs, rows);
        QStringList out;
        for (const TitleRow& row : rows)
            out << row.title;
        out.sort();
        return out;
    }
    QString storedText(qint64 id)
    {
        QString text;
        return t.context().catalogue().text(Programs, id, text).ok ? text : QStringLiteral("<gone>");
    }

    TestContext t;
    QVector<qint64> ids;
    frmMain* w = nullptr;
};

void click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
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
        Main m;
        frmAddNewField* d = m.openAdd();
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
        QCOMPARE(d->Label1->text(), QStringLiteral("Имя:"));
        QCOMPARE(d->Label2->text(), QStringLiteral("Данные:"));
        QCOMPARE(d->Check1->text(), QStringLiteral("Отправить на сайт"));
        QCOMPARE(d->cmdAdd->Caption(), QStringLiteral("Добавить"));
        QCOMPARE(d->cmdCancel->Caption(), QStringLiteral("Отмена"));
        QCOMPARE(d->Text1->text(), QString());
        QCOMPARE(d->txtText->toPlainText(), QString());
        QCOMPARE(tabOrder(d->Text1),
                 (QStringList{QStringLiteral("Text1"), QStringLiteral("txtText"), QStringLiteral("cmdAdd"),
                              QStringLiteral("cmdCancel"), QStringLiteral("Check1")}));
        compareLook(d, d->Check1, d->Image1);
    }

    void editDialogAsDesigned()
    {
        Main m;
        frmEditItem* d = m.openEdit(QStringLiteral("Банан"));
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
        QCOMPARE(d->Label1->text(), QStringLiteral("Название:"));
        QCOMPARE(d->Check1->text(), QStringLiteral("Отправить изменение на сайт"));
        QCOMPARE(d->VistaButton1->Caption(), QStringLiteral("Сохранить"));
        QCOMPARE(d->VistaButton2->Caption(), QStringLiteral("Отмена"));
        QCOMPARE(tabOrder(d->txtName),
                 (QStringList{QStringLiteral("txtName"), QStringLiteral("txtText"), QStringLiteral("VistaButton1"),
                              QStringLiteral("VistaButton2"), QStringLiteral("Check1")}));
        compareLook(d, d->Check1, d->Image1);
    }

    void severalAddsInOneShowing()
    {
        Main m;
        frmAddNewField* d = m.openAdd();
        QVERIFY(d);
        const QStringList titles{QStringLiteral("Первая"), QStringLiteral("Вторая")};
        for (const QString& title : titles) {
            d->Text1->setFocus();
            d->Text1->insert(title);
            d->txtText->insertPlainText(QStringLiteral("текст: ") + title);
            click(d->cmdAdd);
            QCOMPARE(d->Text1->text(), QString());
            QCOMPARE(d->txtText->toPlainText(), QString());
            QVERIFY(d->Text1->hasFocus());
            QVERIFY(d->isVisible());
        }
        QVERIFY(m.t.dialogs().messages.isEmpty());
        QCOMPARE(m.stored(), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан"), QStringLiteral("Вторая"),
                                          QStringLiteral("Первая")}));
        QCOMPARE(m.w->titles().titles(), m.stored());
        QCOMPARE(m.w->lblCount->text(), QStringLiteral("Количество: 4"));
        QVERIFY(m.t.shell().opened.isEmpty());
    }

    void forumPageOnlyAfterASuccessfulAdd()
    {
        Main m;
        frmAddNewField* d = m.openAdd();
        QVERIFY(d);
        click(d->Check1);
        QVERIFY(d->Check1->isChecked());
        d->Text1->setText(QStringLiteral("Первая"));
        d->txtText->setPlainText(QStringLiteral("текст"));
        click(d->cmdAdd);
        QCOMPARE(m.t.shell().opened, QStringList{AddPage});
        click(d->cmdAdd); // the boxes are empty now: refused
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Поля не могут оставатся пустыми!")});
        QCOMPARE(m.t.shell().opened, QStringList{AddPage});
        QVERIFY(d->Check1->isChecked());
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
        Main m;
        frmAddNewField* d = m.openAdd();
        QVERIFY(d);
        d->Check1->setChecked(true);
        d->Text1->setText(title);
        d->txtText->setPlainText(text);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(m.t.context().paths().catalogue());
            QVERIFY(other.open());
            if (locked)
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            click(d->cmdAdd);
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(m.t.dialogs().messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(m.t.dialogs().messages.first().text, message);
        QCOMPARE(m.t.dialogs().messages.first().icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(d->Text1->text(), title);
        QCOMPARE(d->txtText->toPlainText(), text);
        QVERIFY(d->isVisible());
        QVERIFY(m.t.shell().opened.isEmpty());
        QCOMPARE(m.stored(), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан")}));
    }

    void titleBoxesTakeFiftyCharacters()
    {
        Main m;
        const QString typed = QString(60, QLatin1Char('x'));
        frmAddNewField* add = m.openAdd();
        QVERIFY(add);
        QTest::keyClicks(add->Text1, typed);
        QCOMPARE(add->Text1->text(), typed.left(50));
        click(add->cmdCancel);

        frmEditItem* edit = m.openEdit(QStringLiteral("Банан"));
        QVERIFY(edit);
        edit->txtName->selectAll();
        QTest::keyClicks(edit->txtName, typed);
        QCOMPARE(edit->txtName->text(), typed.left(50));
    }

    void cancelClosesAndTheNextShowingStartsEmpty()
    {
        Main m;
        QPointer<frmAddNewField> d = m.openAdd();
        QVERIFY(d);
        d->Text1->setText(QStringLiteral("Брошенная"));
        d->Check1->setChecked(true);
        click(d->cmdCancel);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(m.stored(), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан")}));

        d = m.openAdd();
        QVERIFY(d);
        QCOMPARE(d->Text1->text(), QString());
        QVERIFY(!d->Check1->isChecked());
        d->close(); // the title bar's close button
        QTRY_VERIFY(d.isNull());
    }

    void editDialogShowsTheSelectionAndThePaneAsEdited()
    {
        Main m;
        m.w->selectTitle(1);
        m.w->txtText->insertPlainText(QStringLiteral("дописано "));
        m.w->mnuEditItem->trigger();
        frmEditItem* d = m.t.context().existingWindow<frmEditItem>();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtName->text(), QStringLiteral("Банан"));
        QCOMPARE(d->txtText->toPlainText(), m.w->txtText->toPlainText());
        QVERIFY(d->txtText->toPlainText().contains(QStringLiteral("дописано ")));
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
        Main m;
        QPointer<frmEditItem> d = m.openEdit(QStringLiteral("Банан"));
        QVERIFY(d);
        d->Check1->setChecked(ticked);
        d->txtName->setText(QStringLiteral("Бананы"));
        d->txtText->setPlainText(QStringLiteral("новый текст"));
        click(d->VistaButton1);
        QTRY_VERIFY(d.isNull());
        QVERIFY(m.t.dialogs().messages.isEmpty());
        QCOMPARE(m.stored(), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Бананы")}));
        QCOMPARE(m.storedText(m.ids.at(1)), QStringLiteral("новый текст"));
        QCOMPARE(m.w->txtText->toPlainText(), QStringLiteral("Запись Бананы обновлена успешно."));
        QCOMPARE(m.t.shell().opened, ticked ? QStringList{EditPage} : QStringList());
    }

    void emptiedTextKeepsTheEditDialogOpen()
    {
        Main m;
        frmEditItem* d = m.openEdit(QStringLiteral("Банан"));
        QVERIFY(d);
        d->Check1->setChecked(true);
        d->txtText->clear();
        click(d->VistaButton1);
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Поля не могут оставатся пустыми!")});
        QCOMPARE(m.t.dialogs().messages.first().title, QStringLiteral("Ошибка"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtName->text(), QStringLiteral("Банан"));
        QVERIFY(m.t.shell().opened.isEmpty());
        QCOMPARE(m.storedText(m.ids.at(1)), QStringLiteral("текст банана"));
    }

    void cancelInTheEditDialogChangesNothing()
    {
        Main m;
        QPointer<frmEditItem> d = m.openEdit(QStringLiteral("Банан"));
        QVERIFY(d);
        d->txtName->setText(QStringLiteral("Другое"));
        d->txtText->setPlainText(QStringLiteral("другой текст"));
        click(d->VistaButton2);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(m.stored(), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Банан")}));
        QCOMPARE(m.storedText(m.ids.at(1)), QStringLiteral("текст банана"));
        QCOMPARE(m.w->selectedTitle(), QStringLiteral("Банан"));
    }

    // A title stored long ago may be longer than the catalogue now takes: it reaches the box whole, and
    // saving it unchanged is refused with a message instead of being cut short silently.
    void overlongStoredTitleIsRefusedOnSave()
    {
        const QString longTitle = QString(60, QChar(u'ж'));
        Main m;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(m.t.context().paths().catalogue());
            QVERIFY(other.open());
            QSqlQuery insert(other);
            insert.prepare(QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES (?, 'старый текст')"));
            insert.addBindValue(longTitle);
            QVERIFY(insert.exec());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        m.w->LoadDB();
        frmEditItem* d = m.openEdit(longTitle);
        QVERIFY(d);
        QCOMPARE(d->txtName->text(), longTitle);
        click(d->VistaButton1);
        QCOMPARE(m.t.dialogs().messages.size(), 1);
        QCOMPARE(m.t.dialogs().messages.first().icon, UserDialogs::Icon::Exclamation);
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtName->text(), longTitle);
        QCOMPARE(d->txtText->toPlainText(), QStringLiteral("старый текст"));
        QVERIFY(m.stored().contains(longTitle));
    }

    void settingsApplyToBothDialogs()
    {
        Main m(Sample, QByteArray("[Main]\r\nOnTop=1\r\n"));
        frmAddNewField* add = m.openAdd();
        QVERIFY(add);
        QVERIFY(add->windowFlags() & Qt::WindowStaysOnTopHint);
        add->close();
        frmEditItem* edit = m.openEdit(QStringLiteral("Банан"));
        QVERIFY(edit);
        QVERIFY(edit->windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

QTEST_MAIN(tst_EntryDialogs)
#include "tst_entrydialogs.moc"
