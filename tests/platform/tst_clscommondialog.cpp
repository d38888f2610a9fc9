#include "platform/clsCommonDialog.h"
#include "support/TestContext.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {

struct Dialog {
    Dialog() : d(t.context().commonDialogs(), t.context().shell()) {}
    ScriptedCommonDialogs& script() { return t.commonDialogs(); }

    TestContext t{false};
    clsCommonDialog d;
};

} // namespace

class tst_clsCommonDialog : public QObject {
    Q_OBJECT
private slots:
    void filterBecomesNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text") << QStringLiteral("Текстовый файл *.txt|*.txt|")
                              << QStringList{QStringLiteral("Текстовый файл *.txt (*.txt)")};
        QTest::newRow("pictures, one entry")
            << QStringLiteral("Изображения *.jpg *.gif *.bmp|*.jpg;*.gif;*.bmp|")
            << QStringList{QStringLiteral("Изображения *.jpg *.gif *.bmp (*.jpg *.gif *.bmp)")};
        QTest::newRow("two entries") << QStringLiteral("A|*.a|B|*.b;*.c|")
                                     << QStringList{QStringLiteral("A (*.a)"), QStringLiteral("B (*.b *.c)")};
        QTest::newRow("list ends at an empty entry")
            << QStringLiteral("A|*.a||B|*.b|") << QStringList{QStringLiteral("A (*.a)")};
        QTest::newRow("none") << QString() << QStringList();
    }
    void filterBecomesNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        Dialog f;
        f.d.setFilter(filter);
        f.d.ShowOpen();
        QCOMPARE(f.script().fileRequests.size(), 1);
        QCOMPARE(f.script().fileRequests.first().nameFilters, expected);
        QCOMPARE(clsCommonDialog::FilterToApi(filter).size(), filter.size() + 1);
    }

    void confirmedOpenFillsNameAndTitle()
    {
        Dialog f;
        QWidget owner;
        f.d.setAction(7);
        f.d.sethWnd(&owner);
        f.d.setDialogTitle(QStringLiteral("Выбор"));
        f.script().fileAnswers << QStringLiteral("/a/b.jpg") + QChar(0) + QStringLiteral("junk");
        f.d.ShowOpen();
        QCOMPARE(f.d.APIReturn(), 1);
        QCOMPARE(f.d.FileName(), QStringLiteral("/a/b.jpg"));
        QCOMPARE(f.d.FileTitle(), QStringLiteral("b.jpg"));
        QCOMPARE(f.d.Action(), qint16(7));
        const CommonDialogBackend::FileRequest& asked = f.script().fileRequests.first();
        QCOMPARE(asked.owner, &owner);
        QVERIFY(!asked.save);
        QCOMPARE(asked.title, QStringLiteral("Выбор"));
        QVERIFY(!asked.mustExist);
    }

    void cancelledSaveKeepsFileName()
    {
        Dialog f;
        f.d.setFileName(QStringLiteral("Заголовок"));
        f.d.ShowSave();
        QCOMPARE(f.d.APIReturn(), 0);
        QCOMPARE(f.d.FileName(), QStringLiteral("Заголовок"));
        QVERIFY(f.script().fileRequests.first().save);
        QVERIFY(!f.script().fileRequests.first().confirmOverwrite);
    }

    void cancelRaisesOnlyWithCancelError()
    {
        Dialog f;
        f.d.setCancelError(true);
        f.d.setFileName(QStringLiteral("keep"));
        try {
            f.d.ShowSave();
            QFAIL("no error raised");
        } catch (const CommonDialogCancelled& cancelled) {
            QCOMPARE(cancelled.number(), -2147219503);
            QCOMPARE(QString::fromLatin1(cancelled.what()), QStringLiteral("Cancel Pressed"));
        }
        QCOMPARE(f.d.FileName(), QStringLiteral("keep"));
        QCOMPARE(f.d.APIReturn(), 0);
    }

    void printerSetsActionEvenWhenCancelled()
    {
        Dialog f;
        f.d.ShowPrinter();
        QCOMPARE(f.d.Action(), qint16(5));
        QCOMPARE(f.d.APIReturn(), 0);

        f.d.setCopies(2);
        f.script().printToPdf = f.t.file(QStringLiteral("out.pdf"));
        f.d.ShowPrinter();
        QCOMPARE(f.d.APIReturn(), 1);
        QCOMPARE(f.d.Copies(), 2);
        QCOMPARE(f.d.printer().outputFileName(), f.t.file(QStringLiteral("out.pdf")));
    }

    void printerValueTooLargeEndsQuietly()
    {
        Dialog f;
        f.script().printToPdf = f.t.file(QStringLiteral("out.pdf"));
        f.d.setToPage(70000);
        f.d.ShowPrinter();
        QCOMPARE(f.d.Action(), qint16(5));
        QCOMPARE(f.d.APIReturn(), 0);
        QVERIFY(f.script().printerOwners.isEmpty());
    }

    void fontInAndOut()
    {
        Dialog f;
        f.d.setFontName(QStringLiteral("Courier"));
        f.d.setFontSize(10);
        f.d.setFontUnderline(true);
        f.d.ShowFont();
        QCOMPARE(f.d.Action(), qint16(4));
        QVERIFY(f.d.Flags() & 0x40); // set even though the user cancelled
        QCOMPARE(f.script().fontsShown.first().pointSize(), 10);
        QVERIFY(f.script().fontsShown.first().underline());

        QFont chosen(QStringLiteral("Serif"));
        chosen.setPointSizeF(14.5); // halves go to the even neighbour
        chosen.setBold(true);
        chosen.setItalic(true);
        f.script().fontAnswer = chosen;
        f.d.ShowFont();
        QCOMPARE(f.d.APIReturn(), 1);
        QCOMPARE(f.d.FontName(), QStringLiteral("Serif"));
        QCOMPARE(f.d.FontSize(), 14);
        QVERIFY(f.d.FontBold());
        QVERIFY(f.d.FontItalic());
        QVERIFY(!f.d.FontUnderline());
    }

    void colourHasRedInTheLowByte()
    {
        Dialog f;
        f.d.setColor(0x0000FF);
        f.script().colorAnswer = QColor(0, 128, 255);
        f.d.ShowColor();
        QCOMPARE(f.d.Action(), qint16(3));
        QCOMPARE(f.script().colorsShown.first(), QColor(255, 0, 0));
        QCOMPARE(f.d.Color(), 0xFF8000);
    }

    void helpContextIsHelpKey()
    {
        Dialog f;
        f.d.setHelpContext(QStringLiteral("Поиск"));
        QCOMPARE(f.d.HelpKey(), QStringLiteral("Поиск"));
    }

    void helpOpensFileOrAddress()
    {
        Dialog f;
        f.d.setHelpFile(QStringLiteral("http://velquist.example/help/"));
        f.d.ShowHelp();
        QCOMPARE(f.d.Action(), qint16(6));
        QCOMPARE(f.d.APIReturn(), 1);
        f.t.writeFile(QStringLiteral("Velquist.hlp"), "help");
        f.d.setHelpFile(f.t.file(QStringLiteral("Velquist.hlp")));
        f.d.ShowHelp();
        f.d.setHelpFile(f.t.file(QStringLiteral("missing.hlp")));
        f.d.ShowHelp();
        QCOMPARE(f.d.APIReturn(), 0);
        QVERIFY(f.d.ExtendedError() != 0);
        QCOMPARE(f.t.shell().opened, (QStringList{QStringLiteral("http://velquist.example/help/"),
                                                  f.t.file(QStringLiteral("Velquist.hlp"))}));
    }
};

QTEST_MAIN(tst_clsCommonDialog)
#include "tst_clscommondialog.moc"
