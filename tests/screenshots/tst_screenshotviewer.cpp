#include "screenshots/ScreenshotStore.h"
#include "screenshots/frmScreen.h"
#include "screenshots/frmSelectScreenShot.h"
#include "support/TestContext.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/frmMain.h"
#include "ui/presentation/VistaButton.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// A 1 × 1 GIF: Qt reads GIF but does not write it.
const QByteArray TinyGif =
    QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b");

// The main window over a catalogue with the entry "T" (and "Other"), and pictures in ScreenShots.
struct Fixture {
    Fixture()
    {
        t.addEntries(QStringLiteral("Programs"),
                     {{QStringLiteral("T"), QStringLiteral("text")}, {QStringLiteral("Other"), QStringLiteral("x")}});
        QDir().mkpath(folder());
        w = std::make_unique<frmMain>(t.context());
        w->Form_Load();
        w->show();
    }

    QString folder() { return t.context().paths().screenshots(); }
    QString path(const QString& name) { return folder() + QLatin1Char('/') + name; }
    void picture(const QString& name, int width, int height = 20)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path(name)));
    }
    void selectT() { w->selectTitle(w->titles().titles().indexOf(QStringLiteral("T"))); }
    frmScreen* viewer() { return t.context().existingWindow<frmScreen>(); }
    frmSelectScreenShot* manager() { return t.context().existingWindow<frmSelectScreenShot>(); }

    // Three pictures of T, widths 30, 40, 50 in list order; the manager open.
    frmSelectScreenShot* threePictures()
    {
        picture(QStringLiteral("T.png"), 30);
        picture(QStringLiteral("T_b.png"), 40);
        picture(QStringLiteral("T_c.png"), 50);
        selectT();
        w->ViewScreenshots();
        return manager();
    }
    frmScreen* openRow(int row)
    {
        manager()->File1->setCurrentRow(row);
        QTest::mouseClick(manager()->VistaButton1, Qt::LeftButton);
        return viewer();
    }

    TestContext t;
    std::unique_ptr<frmMain> w;
};

} // namespace

class tst_ScreenshotViewer : public QObject {
    Q_OBJECT
private slots:
    void onePictureOpensTheViewerDirectly()
    {
        Fixture f;
        f.picture(QStringLiteral("T.png"), 64, 48);
        f.selectT();
        QVERIFY(f.w->cmdViewScreen->isEnabled());
        f.w->ViewScreenshots();
        QVERIFY(!f.manager());
        frmScreen* viewer = f.viewer();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(viewer->isModal());
        QCOMPARE(viewer->shownFile(), f.path(QStringLiteral("T.png")));
        QCOMPARE(viewer->size(), QSize(64, 48)); // natural size, no frame
        QCOMPARE(viewer->Image1->geometry(), QRect(0, 0, 64, 48));
        QVERIFY(viewer->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Скриншот к T"));
        QTest::keyClick(viewer, Qt::Key_Right);
        QTest::keyClick(viewer, Qt::Key_Left);
        QCOMPARE(viewer->shownFile(), f.path(QStringLiteral("T.png")));
        QVERIFY(viewer->isVisible());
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
        Fixture f;
        f.picture(QStringLiteral("T.png"), 10);
        f.t.context().ini().SaveOption(QStringLiteral("Lang"), lang);
        f.selectT();
        f.w->ViewScreenshots();
        QCOMPARE(f.viewer()->windowTitle(), caption);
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
        Fixture f;
        if (name.endsWith(QStringLiteral(".gif")))
            f.t.writeFile(QStringLiteral("ScreenShots/") + name, TinyGif);
        else
            f.picture(name, size.width(), size.height());
        f.selectT();
        f.w->ViewScreenshots();
        QVERIFY(f.viewer());
        QCOMPARE(f.viewer()->Image1->pixmap().size(), size);
        QVERIFY(f.t.dialogs().messages.isEmpty());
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
        Fixture f;
        f.picture(QStringLiteral("T.png"), 30);
        f.selectT();
        f.w->ViewScreenshots();
        QPointer<frmScreen> viewer = f.viewer();
        if (key < 0)
            QTest::mouseClick(viewer->Image1, Qt::LeftButton);
        else
            QTest::keyClick(viewer.data(), Qt::Key(key));
        if (closes)
            QTRY_VERIFY(!viewer);
        else
            QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(f.t.programEnd().codes.size(), 0); // Escape closes only the viewer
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
        Fixture f;
        frmSelectScreenShot* manager = f.threePictures();
        QVERIFY(manager && manager->isVisible() && manager->isModal());
        QVERIFY(!f.viewer());
        QStringList listed;
        for (int i = 0; i < manager->File1->count(); ++i)
            listed << manager->File1->item(i)->text();
        QCOMPARE(listed, (QStringList{QStringLiteral("T.png"), QStringLiteral("T_b.png"), QStringLiteral("T_c.png")}));

        frmScreen* viewer = f.openRow(openRow);
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->parentWidget(), manager);
        QCOMPARE(viewer->size().width(), 30 + 10 * openRow);
        for (int i = 0; i < keys.size(); ++i) {
            QTest::keyClick(viewer, Qt::Key(keys.at(i)));
            QCOMPARE(viewer->size(), QSize(widths.at(i), 20));
            QCOMPARE(viewer->Image1->pixmap().width(), widths.at(i));
        }
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Скриншот к T"));
    }

    void openingFromTheManager()
    {
        Fixture f;
        f.threePictures();
        QTest::mouseClick(f.manager()->VistaButton1, Qt::LeftButton);
        QVERIFY(!f.viewer()); // nothing selected

        f.manager()->File1->setCurrentRow(2);
        QTest::keyClick(f.manager()->File1, Qt::Key_Return);
        QVERIFY(f.viewer());
        QCOMPARE(f.viewer()->shownFile(), f.path(QStringLiteral("T_c.png")));
    }

    void managerWithOnePictureClosesAtOnce()
    {
        Fixture f;
        f.picture(QStringLiteral("T.png"), 30);
        f.t.context().ItemName = QStringLiteral("T");
        ScreenshotStore store(f.folder());
        QVERIFY(!frmSelectScreenShot::open(f.t.context(), store, f.w.get()));
        QCOMPARE(f.t.context().ScreenFile, f.path(QStringLiteral("T.png")));
    }

    void deleteWithoutSelection()
    {
        Fixture f;
        f.threePictures();
        QTest::mouseClick(f.manager()->VistaButton2, Qt::LeftButton);
        QCOMPARE(f.t.dialogs().messages.size(), 1);
        const ShownMessage& shown = f.t.dialogs().messages.first();
        QCOMPARE(shown.text, QStringLiteral("Пожалуйста выберите что нужно удалить!"));
        QCOMPARE(shown.icon, UserDialogs::Icon::Exclamation);
        QCOMPARE(f.manager()->File1->count(), 3);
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
        Fixture f;
        f.threePictures();
        f.t.dialogs().answers << (yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        f.manager()->File1->setCurrentRow(1);
        QTest::mouseClick(f.manager()->VistaButton2, Qt::LeftButton);
        QCOMPARE(f.t.dialogs().texts(), QStringList{QStringLiteral("Вы действительно хотите удалить этот скриншот?")});
        QCOMPARE(f.t.dialogs().messages.first().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(f.t.dialogs().messages.first().icon, UserDialogs::Icon::Question);
        QCOMPARE(QFile::exists(f.path(QStringLiteral("T_b.png"))), !yes);
        QCOMPARE(f.manager()->File1->count(), yes ? 2 : 3);
        QCOMPARE(f.manager()->File1->findItems(QStringLiteral("T_b.png"), Qt::MatchExactly).isEmpty(), yes);
        QVERIFY(f.w->cmdViewScreen->isEnabled()); // until the next list click
    }

    // Mended: a picture that cannot be removed is reported, not silently kept.
    void deleteFailureIsReported()
    {
        Fixture f;
        f.threePictures();
        f.manager()->File1->setCurrentRow(1);
        // Replaced meanwhile by a folder of the same name, which a file removal cannot take away.
        QVERIFY(QFile::remove(f.path(QStringLiteral("T_b.png"))));
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("T_b.png/inner"))));
        f.t.dialogs().answers << UserDialogs::Answer::Yes;
        QTest::mouseClick(f.manager()->VistaButton2, Qt::LeftButton);
        QCOMPARE(f.t.dialogs().messages.size(), 2);
        QVERIFY(f.t.dialogs().messages.at(1).text.startsWith(QStringLiteral("Не удалось удалить скриншот T_b.png:\n")));
        QCOMPARE(f.t.dialogs().messages.at(1).icon, UserDialogs::Icon::Exclamation);
    }

    // Mended: a file that is no picture, or is gone, is reported instead of an empty viewer.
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
        Fixture f;
        if (fromManager) {
            f.threePictures();
            QVERIFY(QFile::remove(f.path(QStringLiteral("T_b.png"))));
            f.openRow(1);
        } else {
            f.t.writeFile(QStringLiteral("ScreenShots/T.png"), "plain text, not a picture");
            f.selectT();
            f.w->ViewScreenshots();
        }
        QVERIFY(!f.viewer());
        QCOMPARE(f.t.dialogs().texts(), QStringList{message});
        QCOMPARE(f.t.dialogs().messages.first().icon, UserDialogs::Icon::Exclamation);
    }

    void steppingOntoAPictureThatIsGone()
    {
        Fixture f;
        f.threePictures();
        frmScreen* viewer = f.openRow(0);
        QVERIFY(QFile::remove(f.path(QStringLiteral("T_b.png"))));
        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(f.t.dialogs().texts(), QStringList{QStringLiteral("Скриншот T_b.png не найден.")});
        QCOMPARE(viewer->shownFile(), f.path(QStringLiteral("T.png")));
        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(viewer->shownFile(), f.path(QStringLiteral("T_c.png")));
    }
};

QTEST_MAIN(tst_ScreenshotViewer)
#include "tst_screenshotviewer.moc"
