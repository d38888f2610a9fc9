#include "support/Controls.h"
#include "support/RecordingPlayer.h"
#include "support/TestContext.h"
#include "support/UserInput.h"
#include "ui/presentation/frmAbout.h"
#include "ui/presentation/frmTitles.h"
#include "widgets/VistaButton.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace {

struct AboutFixture {
    AboutFixture()
    {
        t.context().ProgVersion = QStringLiteral("5.0");
        t.context().FullVersion = QStringLiteral("5.0.500");
    }
    frmAbout* open()
    {
        w = frmAbout::open(t.context(), nullptr, [this] { return std::make_unique<RecordingPlayer>(&music); });
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }
    // A click on the part of the logo that is inside the window, wherever the game has moved it.
    void clickLogo()
    {
        auto* logo = control<QLabel>(w, "Image1");
        const QRect visible = logo->geometry().intersected(w->rect());
        UserInput::click(logo, Qt::LeftButton, logo->mapFrom(w, visible.center()));
    }
    QImage picture(QLabel* icon) const { return icon->pixmap().toImage(); }
    static QColor colour(QWidget* label) { return label->palette().color(QPalette::WindowText); }
    void hover(QWidget* control, QPoint at = QPoint(-1, -1))
    {
        QTest::mouseMove(control, at.x() < 0 ? control->rect().center() : at);
    }
    void hoverBackground() { hover(w, QPoint(w->width() - 4, w->height() - 4)); }

    ~AboutFixture() { delete w; }

    TestContext t;
    QStringList music;
    frmAbout* w = nullptr;
};

} // namespace

class tst_frmAbout : public QObject {
    Q_OBJECT
private slots:
    void loadShowsVersionsOnABlackFixedWindow()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Velquist 5.0"));
        QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("Velquist 5.0.500"));
        QCOMPARE(w->size(), QSize(448, 234));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0, 0, 0));
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        // Without OnTop and TraspLevel in Options.ini: an ordinary, fully opaque window.
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(w->windowOpacity(), 1.0);
        QCOMPARE(control<QGroupBox>(w, "Frame1")->title(), QStringLiteral("Реклама:"));
        QCOMPARE(control<VistaButton>(w, "VistaButton1")->Caption(), QStringLiteral("Команда Velquist"));
        QVERIFY(
            control<QLabel>(w, "Label6")->text().startsWith(QStringLiteral("partner.example - Мультимедийный портал")));
        // The icon captions start dark grey and the pictures normal.
        QCOMPARE(AboutFixture::colour(control<QLabel>(w, "Label9")), QColor(64, 64, 64));
        QCOMPARE(f.picture(control<QLabel>(w, "Image2")), w->Image10.toImage());
        QCOMPARE(f.picture(control<QLabel>(w, "Image1")), w->Image14.toImage());
    }

    void alternativeLanguageRenamesTheWindow()
    {
        AboutFixture f;
        f.t.writeFile(QStringLiteral("Options.ini"), QStringLiteral("[Main]\r\nLang=падонак\r\n").toUtf8());
        f.t.writeFile(QStringLiteral("Language.ini"),
                      QStringLiteral("[Падонак]\r\nCaption=Вельквист\r\nCaption_About=Пра праграмму\r\n"
                                     "Program_version_About=Версия, ёпта\r\nTeam_About=Банда\r\n"
                                     "Frame1_About=Риклама:\r\nAdd_egg_About=Прислать пасхалко\r\n")
                          .toUtf8());
        frmAbout* w = f.open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Пра праграмму"));
        QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("Версия, ёпта"));
        QCOMPARE(control<VistaButton>(w, "VistaButton1")->Caption(), QStringLiteral("Банда"));
        QCOMPARE(control<QGroupBox>(w, "Frame1")->title(), QStringLiteral("Риклама:"));
        QCOMPARE(control<QLabel>(w, "Label8")->text(), QStringLiteral("Прислать пасхалко"));
    }

    void logoGame_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("offset");
        QTest::newRow("one lifts") << 1 << -250;
        QTest::newRow("five lift 1250") << 5 << -1250;
        QTest::newRow("seven come back down") << 7 << -750;
        QTest::newRow("ten back at the start") << 10 << 0;
        QTest::newRow("eleven stay") << 11 << 0;
        QTest::newRow("fourteen stay") << 14 << 0;
    }

    void logoGame()
    {
        QFETCH(int, clicks);
        QFETCH(int, offset);
        AboutFixture f;
        frmAbout* w = f.open();
        for (int i = 0; i < clicks; ++i)
            f.clickLogo();
        QCOMPARE(w->logoTop(), 120 + offset);
        QCOMPARE(control<QLabel>(w, "Image1")->y(), qRound((120 + offset) / 15.0));
    }

    void countersOutliveTheWindowButTheLogoStartsAgain()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        for (int i = 0; i < 7; ++i)
            f.clickLogo();
        UserInput::closeWindow(w);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.open(), w);
        QCOMPARE(w->logoTop(), 120);
        for (int i = 0; i < 3; ++i)
            f.clickLogo();
        QCOMPARE(w->logoTop(), 120 + 750);
        f.clickLogo();
        QCOMPARE(w->logoTop(), 120 + 750);
    }

    void hoverAndReset()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        // The envelope lights up, the background puts it back and blackens every caption.
        auto* Image2 = control<QLabel>(w, "Image2");
        auto* Label9 = control<QLabel>(w, "Label9");
        f.hover(Image2);
        QCOMPARE(f.picture(Image2), w->Image6.toImage());
        QCOMPARE(AboutFixture::colour(Label9), QColor(255, 255, 255));
        f.hoverBackground();
        QCOMPARE(f.picture(Image2), w->Image10.toImage());
        auto* Label5 = control<QLabel>(w, "Label5");
        auto* Label10 = control<QLabel>(w, "Label10");
        auto* Label11 = control<QLabel>(w, "Label11");
        for (QLabel* caption : {Label5, Label9, Label10, Label11})
            QCOMPARE(AboutFixture::colour(caption), QColor(0, 0, 0));

        // Envelope, then messenger: both stay lit until something resets them.
        auto* Image3 = control<QLabel>(w, "Image3");
        f.hover(Image2);
        f.hover(Image3);
        QCOMPARE(f.picture(Image2), w->Image6.toImage());
        QCOMPARE(f.picture(Image3), w->Image8.toImage());
        f.hover(Label9);
        QCOMPARE(f.picture(Image3), w->Image8.toImage());
        QCOMPARE(AboutFixture::colour(Label10), QColor(255, 255, 255));
        // The web icon lights itself and resets the others.
        auto* cmdWeb = control<QLabel>(w, "cmdWeb");
        f.hover(cmdWeb);
        QCOMPARE(f.picture(cmdWeb), w->Image7.toImage());
        QCOMPARE(f.picture(Image2), w->Image10.toImage());
        QCOMPARE(f.picture(Image3), w->Image11.toImage());
        QCOMPARE(AboutFixture::colour(Label5), QColor(255, 255, 255));
        // The forum caption lights the forum icon and puts the web icon back.
        f.hover(Label11);
        auto* Image4 = control<QLabel>(w, "Image4");
        QCOMPARE(f.picture(Image4), w->Image5.toImage());
        QCOMPARE(f.picture(cmdWeb), w->Image9.toImage());
        QCOMPARE(AboutFixture::colour(Label5), QColor(0, 0, 0));
        // The logo lights alone; the egg link turns green and resets the rest.
        auto* Image1 = control<QLabel>(w, "Image1");
        auto* Label8 = control<QLabel>(w, "Label8");
        f.hover(Image1, QPoint(58, 100));
        QCOMPARE(f.picture(Image1), w->Image13.toImage());
        QCOMPARE(f.picture(Image4), w->Image5.toImage());
        f.hover(Label8);
        QCOMPARE(AboutFixture::colour(Label8), QColor(0, 255, 0));
        QCOMPARE(f.picture(Image1), w->Image14.toImage());
        QCOMPARE(f.picture(Image4), w->Image12.toImage());
        auto* Label4 = control<QLabel>(w, "Label4");
        f.hover(Label4);
        QCOMPARE(AboutFixture::colour(Label4), QColor(255, 255, 255));
        QCOMPARE(AboutFixture::colour(Label8), QColor(255, 0, 0));
        f.hover(control<QLabel>(w, "Label2"));
        QCOMPARE(AboutFixture::colour(Label4), QColor(0, 0, 128));
        // So does the pointer over the team button.
        f.hover(Image2);
        f.hover(control<VistaButton>(w, "VistaButton1"));
        QCOMPARE(f.picture(Image2), w->Image10.toImage());
        // The version line resets only when pressed.
        auto* Label1 = control<QLabel>(w, "Label1");
        f.hover(Image3);
        f.hover(Label1);
        QCOMPARE(f.picture(Image3), w->Image8.toImage());
        QTest::mousePress(Label1, Qt::LeftButton);
        QTest::mouseRelease(Label1, Qt::LeftButton);
        QCOMPARE(f.picture(Image3), w->Image11.toImage());
    }

    void hoverPicturesAreLighter()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        const auto brightness = [](const QPixmap& pixmap) {
            const QImage image = pixmap.toImage();
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += qGray(image.pixel(x, y)) * qAlpha(image.pixel(x, y));
            return sum;
        };
        const QList<QPair<QPixmap, QPixmap>> pairs{{w->Image9, w->Image7},
                                                   {w->Image10, w->Image6},
                                                   {w->Image11, w->Image8},
                                                   {w->Image12, w->Image5},
                                                   {w->Image14, w->Image13}};
        for (const auto& pair : pairs) {
            QCOMPARE(pair.first.deviceIndependentSize(), pair.second.deviceIndependentSize());
            QVERIFY(brightness(pair.second) > brightness(pair.first));
        }
        QCOMPARE(w->Image14.deviceIndependentSize(), QSizeF(116, 116));
        QCOMPARE(w->Image9.deviceIndependentSize(), QSizeF(47, 35));
        QCOMPARE(w->Image10.deviceIndependentSize(), QSizeF(50, 50));
        QCOMPARE(w->Image11.deviceIndependentSize(), QSizeF(51, 43));
        QCOMPARE(w->Image12.deviceIndependentSize(), QSizeF(52, 43));
    }

    void linkClicks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        QTest::newRow("web icon") << "cmdWeb"
                                  << "http://velquist.example";
        QTest::newRow("web caption") << "Label5"
                                     << "http://velquist.example";
        QTest::newRow("mail icon") << "Image2"
                                   << "mailto:team@velquist.example";
        QTest::newRow("mail caption") << "Label9"
                                      << "mailto:team@velquist.example";
        QTest::newRow("forum icon") << "Image4"
                                    << "http://velquist.example/forum";
        QTest::newRow("forum caption") << "Label11"
                                       << "http://velquist.example/forum";
        QTest::newRow("maker") << "Label4"
                               << "http://velquist.example/";
        QTest::newRow("send an egg") << "Label8"
                                     << "http://velquist.example/forum/post.php?action=reply&forum=17&topic=13";
        QTest::newRow("advert") << "Label6"
                                << "http://partner.example/";
    }

    void linkClicks()
    {
        QFETCH(QString, control);
        QFETCH(QString, address);
        AboutFixture f;
        frmAbout* w = f.open();
        UserInput::click(w->findChild<QWidget*>(control));
        QCOMPARE(f.t.shell().opened, QStringList{address});
    }

    void doubleClickOnALinkOpensItOnce()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        auto* Label8 = control<QLabel>(w, "Label8");
        UserInput::click(Label8);
        QTest::mouseDClick(Label8, Qt::LeftButton);
        QTest::mouseRelease(Label8, Qt::LeftButton);
        QCOMPARE(f.t.shell().opened.size(), 1);
    }

    void messengerListsGoToTheClipboard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("icon") << "Image3"
                              << QByteArray("ICQ\r\nEgghunter: 000-000-101\r\nBitwright: 000-000-102\r\n"
                                            "Pixelmoth: 000-000-103");
        QTest::newRow("caption") << "Label10"
                                 << QByteArray("ICQ\r\nShellcrack: 000-000-201\r\nYolkmaster: 000-000-202\r\n"
                                               "Nestkeeper: 000-000-203");
    }

    void messengerListsGoToTheClipboard()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, bytes);
        AboutFixture f;
        frmAbout* w = f.open();
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        UserInput::click(w->findChild<QWidget*>(control));
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), bytes);
        QVERIFY(f.t.shell().opened.isEmpty());
    }

    void messengerListsComeFromTheLinksFile()
    {
        AboutFixture f;
        f.t.writeFile(QStringLiteral("Links.ini"),
                      QByteArray("[Links]\r\nMessengers1=One: 1; Two: 22; Three: 333\r\n"));
        const WebLinks links = WebLinks::load(f.t.folder());
        QCOMPARE(links.messengers(1),
                 (QStringList{QStringLiteral("One: 1"), QStringLiteral("Two: 22"), QStringLiteral("Three: 333")}));
    }

    void doubleClickOnTheLogoShowsMessagesAndCloses()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        auto* Image1 = control<QLabel>(w, "Image1");
        const QPoint at(58, 100);
        QTest::mousePress(Image1, Qt::LeftButton, {}, at);
        QTest::mouseRelease(Image1, Qt::LeftButton, {}, at);
        QTest::mouseDClick(Image1, Qt::LeftButton, {}, at);
        QTest::mouseRelease(Image1, Qt::LeftButton, {}, at);
        const QStringList texts = f.t.dialogs().texts();
        QCOMPARE(texts.size(), 6);
        QVERIFY(texts[0].startsWith(QStringLiteral("Программа писалась")));
        QVERIFY(texts[0].contains(QStringLiteral(" под музыку: \r")));
        QVERIFY(texts[0].endsWith(QStringLiteral("\rа так же с пивом.")));
        QVERIFY(texts[1].endsWith(QStringLiteral("\rи драмчик ... пиратская станция и т.д....")));
        QCOMPARE(texts.mid(2),
                 (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
        for (const ShownMessage& shown : f.t.dialogs().messages) {
            QCOMPARE(shown.buttons, UserDialogs::Buttons::Ok);
            QVERIFY(shown.title.isEmpty());
        }
        QVERIFY(!w->isVisible());
        // The platform's click before the double click counted once; the double click did not.
        QCOMPARE(w->clicksUp, 1);
    }

    void teamButtonPlaysTheCreditsUntilAKey()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        UserInput::click(control<VistaButton>(w, "VistaButton1"));
        auto* titles = f.t.context().existingWindow<frmTitles>();
        QVERIFY(titles);
        QVERIFY(titles->isVisible());
        QCOMPARE(titles->parentWidget(), w);
        QCOMPARE(f.music, QStringList{QStringLiteral("start")});
        QTest::keyClick(titles, Qt::Key_Q);
        QTRY_VERIFY(!f.t.context().existingWindow<frmTitles>());
        QCOMPARE(f.music.first(), QStringLiteral("start"));
        QCOMPARE(f.music.last(), QStringLiteral("stop"));
    }

    void closingTheAboutWindowStopsTheCredits()
    {
        AboutFixture f;
        frmAbout* w = f.open();
        UserInput::click(control<VistaButton>(w, "VistaButton1"));
        QVERIFY(f.t.context().existingWindow<frmTitles>());
        w->close();
        QTRY_VERIFY(!f.t.context().existingWindow<frmTitles>());
        QCOMPARE(f.music.last(), QStringLiteral("stop"));
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmabout.moc"
