#include "catalogue/TitleListModel.h"
#include "screenshots/ScreenshotStore.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/main/frmMain.h"
#include "ui/screenshots/frmScreen.h"
#include "ui/screenshots/frmSelectScreenShot.h"
#include "widgets/VistaButton.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>

namespace {

// A 1 × 1 GIF: Qt reads GIF but does not write it.
const QByteArray TinyGif =
    QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b");

const QString T = QStringLiteral("T");

// The catalogue every test starts from: the entry T, whose pictures are looked at, and another.
const Entries TAndOther = {{T, QStringLiteral("text")}, {QStringLiteral("Other"), QStringLiteral("x")}};

QString folder(MainWindowFixture& m)
{
    return m.t.context().paths().screenshots();
}

QString path(MainWindowFixture& m, const QString& name)
{
    return folder(m) + QLatin1Char('/') + name;
}

// A file put into the ScreenShots folder, as the user's file manager would.
void shotFile(MainWindowFixture& m, const QString& name, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(folder(m)));
    m.t.writeFile(QStringLiteral("ScreenShots/") + name, bytes);
}

void picture(MainWindowFixture& m, const QString& name, int width, int height = 20)
{
    QVERIFY(QDir().mkpath(folder(m)));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path(m, name)));
}

frmScreen* viewer(MainWindowFixture& m)
{
    return m.t.context().existingWindow<frmScreen>();
}

frmSelectScreenShot* manager(MainWindowFixture& m)
{
    return m.t.context().existingWindow<frmSelectScreenShot>();
}

// A click on T in the list, then on the main window's button for its pictures.
void viewPicturesOfT(MainWindowFixture& m)
{
    m.clickTitle(T);
    UserInput::click(control<VistaButton>(m.w, "cmdViewScreen"));
}

// Three pictures of T, widths 30, 40, 50 in list order; the manager open.
frmSelectScreenShot* threePictures(MainWindowFixture& m)
{
    picture(m, QStringLiteral("T.png"), 30);
    picture(m, QStringLiteral("T_b.png"), 40);
    picture(m, QStringLiteral("T_c.png"), 50);
    viewPicturesOfT(m);
    return manager(m);
}

// A click on the row of the manager's list, then on its view button.
frmScreen* viewRow(MainWindowFixture& m, int row)
{
    frmSelectScreenShot* list = manager(m);
    UserInput::clickRow(control<QListWidget>(list, "File1"), row);
    UserInput::click(control<VistaButton>(list, "VistaButton1"));
    return viewer(m);
}

} // namespace

class tst_ScreenshotViewer : public QObject {
    Q_OBJECT
private slots:
    void onePictureOpensTheViewerDirectly()
    {
        MainWindowFixture m(TAndOther);
        picture(m, QStringLiteral("T.png"), 64, 48);
        m.clickTitle(T);
        auto* cmdViewScreen = control<VistaButton>(m.w, "cmdViewScreen");
        QVERIFY(cmdViewScreen->isEnabled());
        UserInput::click(cmdViewScreen);
        QVERIFY(!manager(m));
        frmScreen* shown = viewer(m);
        QVERIFY(shown && shown->isVisible());
        QVERIFY(shown->isModal());
        QCOMPARE(shown->shownFile(), path(m, QStringLiteral("T.png")));
        QCOMPARE(shown->size(), QSize(64, 48)); // natural size, no frame
        QCOMPARE(control<QLabel>(shown, "Image1")->geometry(), QRect(0, 0, 64, 48));
        QVERIFY(shown->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Скриншот к T"));
        UserInput::key(shown, Qt::Key_Right);
        UserInput::key(shown, Qt::Key_Left);
        QCOMPARE(shown->shownFile(), path(m, QStringLiteral("T.png")));
        QVERIFY(shown->isVisible());
    }

    void captionFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("caption");
        QTest::newRow("падонак") << QStringLiteral("падонак") << QStringLiteral("Малюног к T");
        QTest::newRow("other") << QStringLiteral("English") << QStringLiteral("Скриншот к T");
    }
    void captionFollowsTheLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, caption);
        MainWindowFixture m(TAndOther);
        picture(m, QStringLiteral("T.png"), 10);
        m.t.context().ini().SaveOption(QStringLiteral("Lang"), lang);
        viewPicturesOfT(m);
        QVERIFY(viewer(m));
        QCOMPARE(viewer(m)->windowTitle(), caption);
    }

    void everyPictureFormatIsShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bmp") << QStringLiteral("T.bmp") << QSize(33, 21);
        QTest::newRow("jpeg") << QStringLiteral("T.jpg") << QSize(33, 21);
        QTest::newRow("png") << QStringLiteral("T.png") << QSize(33, 21);
        QTest::newRow("gif") << QStringLiteral("T.gif") << QSize(1, 1);
    }
    void everyPictureFormatIsShown()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        MainWindowFixture m(TAndOther);
        if (name.endsWith(QStringLiteral(".gif")))
            shotFile(m, name, TinyGif);
        else
            picture(m, name, size.width(), size.height());
        viewPicturesOfT(m);
        QVERIFY(viewer(m));
        QCOMPARE(control<QLabel>(viewer(m), "Image1")->pixmap().size(), size);
        QVERIFY(m.messages().isEmpty());
    }

    void closingKeysAndClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("letter") << int(Qt::Key_A) << false;
        QTest::newRow("click") << -1 << true;
    }
    void closingKeysAndClick()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        MainWindowFixture m(TAndOther);
        picture(m, QStringLiteral("T.png"), 30);
        viewPicturesOfT(m);
        QPointer<frmScreen> shown = viewer(m);
        QVERIFY(shown);
        if (key < 0)
            UserInput::click(control<QLabel>(shown, "Image1"));
        else
            UserInput::key(shown.data(), Qt::Key(key));
        if (closes)
            QTRY_VERIFY(!shown);
        else
            QVERIFY(shown && shown->isVisible());
        QCOMPARE(m.t.programEnd().codes.size(), 0); // Escape closes only the viewer
    }

    void arrowsStepThroughTheManagersList_data()
    {
        QTest::addColumn<int>("openRow");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("right wraps") << 1 << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                     << QList<int>{50, 30, 40};
        QTest::newRow("down is right") << 2 << QList<int>{Qt::Key_Down} << QList<int>{30};
        QTest::newRow("left on the first") << 0 << QList<int>{Qt::Key_Left} << QList<int>{50};
        QTest::newRow("up is left") << 2 << QList<int>{Qt::Key_Up, Qt::Key_Up} << QList<int>{40, 30};
    }
    void arrowsStepThroughTheManagersList()
    {
        QFETCH(int, openRow);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, widths);
        MainWindowFixture m(TAndOther);
        frmSelectScreenShot* list = threePictures(m);
        QVERIFY(list && list->isVisible() && list->isModal());
        QVERIFY(!viewer(m));
        QStringList listed;
        auto* File1 = control<QListWidget>(list, "File1");
        for (int i = 0; i < File1->count(); ++i)
            listed << File1->item(i)->text();
        QCOMPARE(listed, (QStringList{QStringLiteral("T.png"), QStringLiteral("T_b.png"), QStringLiteral("T_c.png")}));

        frmScreen* shown = viewRow(m, openRow);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->parentWidget(), list);
        QCOMPARE(shown->size().width(), 30 + 10 * openRow);
        auto* Image1 = control<QLabel>(shown, "Image1");
        for (int i = 0; i < keys.size(); ++i) {
            UserInput::key(shown, Qt::Key(keys.at(i)));
            QCOMPARE(shown->size(), QSize(widths.at(i), 20));
            QCOMPARE(Image1->pixmap().width(), widths.at(i));
        }
        QCOMPARE(shown->windowTitle(), QStringLiteral("Скриншот к T"));
    }

    void openingFromTheManager()
    {
        MainWindowFixture m(TAndOther);
        frmSelectScreenShot* list = threePictures(m);
        QVERIFY(list);
        UserInput::click(control<VistaButton>(list, "VistaButton1"));
        QVERIFY(!viewer(m)); // nothing selected

        auto* File1 = control<QListWidget>(list, "File1");
        UserInput::clickRow(File1, 2);
        QVERIFY(!viewer(m)); // a single click only selects
        UserInput::key(File1, Qt::Key_Return);
        QVERIFY(viewer(m));
        QCOMPARE(viewer(m)->shownFile(), path(m, QStringLiteral("T_c.png")));
    }

    void doubleClickOnARowOpensIt()
    {
        MainWindowFixture m(TAndOther);
        QVERIFY(threePictures(m));
        UserInput::doubleClickRow(control<QListWidget>(manager(m), "File1"), 1);
        QVERIFY(viewer(m));
        QCOMPARE(viewer(m)->shownFile(), path(m, QStringLiteral("T_b.png")));
    }

    // The manager is never shown for a single picture, however it is opened: that picture is the one
    // to view.
    void managerWithOnePictureClosesAtOnce()
    {
        MainWindowFixture m(TAndOther);
        picture(m, QStringLiteral("T.png"), 30);
        m.clickTitle(T);
        QCOMPARE(m.w->itemName(), T);
        ScreenshotStore store(folder(m));
        QString single;
        QVERIFY(!frmSelectScreenShot::open(m.t.context(), store, m.w, T, &single));
        QCOMPARE(single, path(m, QStringLiteral("T.png")));
    }

    void deleteWithoutSelection()
    {
        MainWindowFixture m(TAndOther);
        frmSelectScreenShot* list = threePictures(m);
        QVERIFY(list);
        UserInput::click(control<VistaButton>(list, "VistaButton2"));
        QCOMPARE(m.messages().size(), 1);
        const ShownMessage& shown = m.messages().first();
        QCOMPARE(shown.text, QStringLiteral("Пожалуйста выберите что нужно удалить!"));
        QCOMPARE(shown.icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(control<QListWidget>(list, "File1")->count(), 3);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        MainWindowFixture m(TAndOther);
        frmSelectScreenShot* list = threePictures(m);
        QVERIFY(list);
        auto* File1 = control<QListWidget>(list, "File1");
        m.t.dialogs().answers << (yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        UserInput::clickRow(File1, 1);
        UserInput::click(control<VistaButton>(list, "VistaButton2"));
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Вы действительно хотите удалить этот скриншот?")});
        QCOMPARE(m.messages().first().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Question);
        QCOMPARE(QFile::exists(path(m, QStringLiteral("T_b.png"))), !yes);
        QCOMPARE(File1->count(), yes ? 2 : 3);
        QCOMPARE(File1->findItems(QStringLiteral("T_b.png"), Qt::MatchExactly).isEmpty(), yes);
        QVERIFY(control<VistaButton>(m.w, "cmdViewScreen")->isEnabled()); // until the next list click
    }

    // A picture that cannot be removed is reported, not silently kept.
    void deleteFailureIsReported()
    {
        MainWindowFixture m(TAndOther);
        frmSelectScreenShot* list = threePictures(m);
        QVERIFY(list);
        UserInput::clickRow(control<QListWidget>(list, "File1"), 1);
        // Replaced meanwhile by a folder of the same name, which a file removal cannot take away.
        QVERIFY(QFile::remove(path(m, QStringLiteral("T_b.png"))));
        QVERIFY(QDir().mkpath(path(m, QStringLiteral("T_b.png/inner"))));
        m.t.dialogs().answers << UserDialogs::Answer::Yes;
        UserInput::click(control<VistaButton>(list, "VistaButton2"));
        QCOMPARE(m.messages().size(), 2);
        QVERIFY(m.messages().at(1).text.startsWith(QStringLiteral("Не удалось удалить скриншот T_b.png:\n")));
        QCOMPARE(m.messages().at(1).icon, UserDialogs::Icon::Exclamation);
    }

    // A file that is no picture, or is gone, is reported instead of an empty viewer.
    // A photograph of today's screens is larger than Qt decodes by default; one beyond any sense is
    // refused with its size rather than called no picture.
    void largePictures()
    {
        {
            MainWindowFixture m(TAndOther);
            picture(m, QStringLiteral("T.jpg"), 8660, 5774);
            viewPicturesOfT(m);
            QVERIFY(viewer(m));
            QCOMPARE(control<QLabel>(viewer(m), "Image1")->pixmap().size(), QSize(8660, 5774));
            QVERIFY(m.messages().isEmpty());
        }
        {
            MainWindowFixture m(TAndOther);
            // A picture header that claims 40000 x 40000 points (6.4 GB decoded), and no data.
            shotFile(m, QStringLiteral("T.png"),
                     QByteArray(
                         "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x9C\x40\x00\x00"
                         "\x9C\x40\x08\x02\x00\x00\x00\xDE\x6E\x99\x52\x00\x00\x00\x00\x49\x44\x41\x54\x35\xAF\x06\x1E",
                         45));
            viewPicturesOfT(m);
            QVERIFY(!viewer(m));
            QCOMPARE(
                m.t.dialogs().texts(),
                QStringList{QStringLiteral("Картинка T.png слишком велика, чтобы её показать (40000 × 40000 точек).")});
        }
    }

    void pictureThatCannotBeShown_data()
    {
        QTest::addColumn<bool>("fromManager");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << false << QStringLiteral("Файл T.png не удаётся показать как картинку.");
        QTest::newRow("deleted meanwhile") << true << QStringLiteral("Скриншот T_b.png не найден.");
    }
    void pictureThatCannotBeShown()
    {
        QFETCH(bool, fromManager);
        QFETCH(QString, message);
        MainWindowFixture m(TAndOther);
        if (fromManager) {
            QVERIFY(threePictures(m));
            QVERIFY(QFile::remove(path(m, QStringLiteral("T_b.png"))));
            viewRow(m, 1);
        } else {
            shotFile(m, QStringLiteral("T.png"), "plain text, not a picture");
            viewPicturesOfT(m);
        }
        QVERIFY(!viewer(m));
        QCOMPARE(m.t.dialogs().texts(), QStringList{message});
        QCOMPARE(m.messages().first().icon, UserDialogs::Icon::Exclamation);
    }

    void steppingOntoAPictureThatIsGone()
    {
        MainWindowFixture m(TAndOther);
        QVERIFY(threePictures(m));
        frmScreen* shown = viewRow(m, 0);
        QVERIFY(shown);
        QVERIFY(QFile::remove(path(m, QStringLiteral("T_b.png"))));
        UserInput::key(shown, Qt::Key_Right);
        QCOMPARE(m.t.dialogs().texts(), QStringList{QStringLiteral("Скриншот T_b.png не найден.")});
        QCOMPARE(shown->shownFile(), path(m, QStringLiteral("T.png")));
        UserInput::key(shown, Qt::Key_Right);
        QCOMPARE(shown->shownFile(), path(m, QStringLiteral("T_c.png")));
    }
};

QTEST_MAIN(tst_ScreenshotViewer)
#include "tst_screenshotviewer.moc"
