#include "catalogue/TitleListModel.h"
#include "platform/Localisation.h"
#include "settings/Cp1251.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const QString Invalid = QStringLiteral("Invalid language. Trying to correct error.");
const QString NotFound = QStringLiteral("Language not found. Trying to correct error.");

// A sample of the alternative texts, as a Language.ini beside the program would hold them.
QString sampleLanguage(const QString& caption = QStringLiteral("Вельквист, фтыкай"))
{
    return QStringLiteral("[Падонак]\r\n"
                          "Welcome=Превед, кросавчег\r\n"
                          "Caption=%1\r\n"
                          "AddItem=Дабавить\r\n"
                          "ViewScreen=Зырить скрин\r\n"
                          "Config=Настройки, ёпта\r\n"
                          "Update=Абнавить\r\n"
                          "Caption_AddNewField=Новая пасхалко\r\n"
                          "AddNewField_Name=Имя, сестра:\r\n"
                          "AddNewField_Data=Данные, чо:\r\n"
                          "AddNewField_Add=Дабавить!\r\n"
                          "AddNewField_Cancel=Ниасилил\r\n"
                          "Caption_EditItem=Правка пасхалко\r\n"
                          "EditItem_Name=Назвалко:\r\n"
                          "EditItem_Save=Схаронить\r\n"
                          "EditItem_Cancel=Ниасилил\r\n")
        .arg(caption);
}

const Entries OneEntry = {{QStringLiteral("Арбуз"), QStringLiteral("текст арбуза")}};

// The Lang setting in Options.ini (none for a null lang) and Language.ini holding language (none for a
// null one), for the program folder before the main window loads.
ProgramFiles languageFiles(const QString& lang, const QByteArray& language)
{
    ProgramFiles out;
    if (!lang.isNull())
        out.append({QStringLiteral("Options.ini"), (QStringLiteral("[Main]\r\nLang=") + lang).toUtf8()});
    if (!language.isNull())
        out.append({QStringLiteral("Language.ini"), language});
    return out;
}

} // namespace

class tst_Localisation : public QObject {
    Q_OBJECT
private slots:
    void languageSetting_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("langAfter");
        QTest::addColumn<bool>("alternative");
        const QByteArray usable = sampleLanguage().toUtf8();
        QTest::newRow("no setting") << QString() << usable << QStringList() << QStringLiteral("<none>") << false;
        QTest::newRow("empty") << QStringLiteral("") << usable << QStringList() << QStringLiteral("") << false;
        QTest::newRow("Русский") << QStringLiteral("Русский") << usable << QStringList() << QStringLiteral("Русский")
                                 << false;
        QTest::newRow("русский") << QStringLiteral("русский") << usable << QStringList{Invalid}
                                 << QStringLiteral("Русский") << false;
        QTest::newRow("Падонак") << QStringLiteral("Падонак") << usable << QStringList{Invalid}
                                 << QStringLiteral("Русский") << false;
        QTest::newRow("English") << QStringLiteral("English") << usable << QStringList{Invalid}
                                 << QStringLiteral("Русский") << false;
        QTest::newRow("падонак") << QStringLiteral("падонак") << usable << QStringList() << QStringLiteral("падонак")
                                 << true;
        QTest::newRow("падонак, empty Caption") << QStringLiteral("падонак") << sampleLanguage(QString()).toUtf8()
                                                << QStringList{NotFound} << QStringLiteral("Русский") << false;
        QTest::newRow("падонак, no file")
            << QStringLiteral("падонак") << QByteArray() << QStringList{NotFound} << QStringLiteral("Русский") << false;
        QTest::newRow("падонак, other section")
            << QStringLiteral("падонак") << QByteArray("[Other]\r\nCaption=x\r\nAddItem=y\r\n") << QStringList{NotFound}
            << QStringLiteral("Русский") << false;
    }

    void languageSetting()
    {
        QFETCH(QString, lang);
        QFETCH(QByteArray, language);
        QFETCH(QStringList, messages);
        QFETCH(QString, langAfter);
        QFETCH(bool, alternative);
        MainWindowFixture m(OneEntry, {}, languageFiles(lang, language));
        QCOMPARE(m.t.dialogs().texts(), messages);
        for (const ShownMessage& shown : m.t.dialogs().messages) {
            QCOMPARE(shown.buttons, UserDialogs::Buttons::Ok);
            QCOMPARE(shown.icon, UserDialogs::Icon::None);
            QCOMPARE(shown.title, QString());
        }
        QCOMPARE(m.option(QStringLiteral("Lang")), langAfter);
        QCOMPARE(control<VistaButton>(m.w, "cmdAddItem")->Caption(),
                 alternative ? QStringLiteral("Дабавить") : QStringLiteral("Добавить запись"));
        // The main window sets its own title after the language.
        QCOMPARE(m.w->windowTitle(), QStringLiteral("Velquist 5.0"));
    }

    void textsReachEachWindowAtItsLoad_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("Windows-1251") << Cp1251::encode(sampleLanguage());
        QTest::newRow("UTF-8") << sampleLanguage().toUtf8();
    }

    void textsReachEachWindowAtItsLoad()
    {
        QFETCH(QByteArray, language);
        MainWindowFixture m(OneEntry, {}, languageFiles(QStringLiteral("падонак"), language));
        frmMain& w = *m.w;
        QVERIFY(m.t.dialogs().messages.isEmpty());
        QCOMPARE(control<VistaButton>(&w, "cmdViewScreen")->Caption(), QStringLiteral("Зырить скрин"));
        QCOMPARE(control<VistaButton>(&w, "cmdConfig")->Caption(), QStringLiteral("Настройки, ёпта"));
        QCOMPARE(control<VistaButton>(&w, "cmdUpdate")->Caption(), QStringLiteral("Абнавить"));
        QCOMPARE(control<VistaButton>(&w, "cmdAbout")->Caption(),
                 QString()); // a key the file lacks gives an empty caption
        // The pane held the welcome text already, so the file's one stayed out.
        QCOMPARE(control<QPlainTextEdit>(&w, "txtText")->toPlainText(),
                 QStringLiteral("Приветствуем в программе Velquist"));

        // The next window to load applies the texts again, to itself and to the windows that exist.
        UserInput::clear(control<QPlainTextEdit>(&w, "txtText"));
        QCOMPARE(m.pane(), QString());
        frmAddNewField* add = m.openAdd();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QStringLiteral("Новая пасхалко"));
        QCOMPARE(control<QLabel>(add, "Label1")->text(), QStringLiteral("Имя, сестра:"));
        QCOMPARE(control<QLabel>(add, "Label2")->text(), QStringLiteral("Данные, чо:"));
        QCOMPARE(control<VistaButton>(add, "cmdAdd")->Caption(), QStringLiteral("Дабавить!"));
        QCOMPARE(control<VistaButton>(add, "cmdCancel")->Caption(), QStringLiteral("Ниасилил"));
        QCOMPARE(control<QCheckBox>(add, "Check1")->text(), QStringLiteral("Отправить на сайт"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Вельквист, фтыкай"));
        QCOMPARE(control<QPlainTextEdit>(&w, "txtText")->toPlainText(), QStringLiteral("Превед, кросавчег"));
        UserInput::click(control<VistaButton>(add, "cmdCancel"));
        QTRY_VERIFY(!m.t.context().existingWindow<frmAddNewField>());

        m.clickRow(0);
        frmEditItem* edit = m.openEdit();
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("Правка пасхалко"));
        QCOMPARE(control<QLabel>(edit, "Label1")->text(), QStringLiteral("Назвалко:"));
        QCOMPARE(control<VistaButton>(edit, "VistaButton1")->Caption(), QStringLiteral("Схаронить"));
        QCOMPARE(control<VistaButton>(edit, "VistaButton2")->Caption(), QStringLiteral("Ниасилил"));
        QCOMPARE(control<QCheckBox>(edit, "Check1")->text(), QStringLiteral("Отправить изменение на сайт"));
        QCOMPARE(control<QPlainTextEdit>(edit, "txtText")->toPlainText(), QStringLiteral("текст арбуза"));
        // An entry in the pane is never replaced by the welcome text.
        QCOMPARE(control<QPlainTextEdit>(&w, "txtText")->toPlainText(), QStringLiteral("текст арбуза"));
        QVERIFY(m.t.dialogs().messages.isEmpty());
    }

    void unusableFileIsReportedOnceThenBuiltInTexts()
    {
        MainWindowFixture m(OneEntry, {}, languageFiles(QStringLiteral("падонак"), sampleLanguage(QString()).toUtf8()));
        QCOMPARE(m.t.dialogs().texts(), QStringList{NotFound});
        QCOMPARE(m.option(QStringLiteral("Lang")), QStringLiteral("Русский"));
        frmAddNewField* add = m.openAdd();
        QVERIFY(add);
        QCOMPARE(m.t.dialogs().messages.size(), 1);
        QCOMPARE(add->windowTitle(), QStringLiteral("Добавление новой записи"));
        QCOMPARE(control<VistaButton>(add, "cmdAdd")->Caption(), QStringLiteral("Добавить"));
        QCOMPARE(control<VistaButton>(m.w, "cmdAddItem")->Caption(), QStringLiteral("Добавить запись"));
    }
};

QTEST_MAIN(tst_Localisation)
#include "tst_localisation.moc"
