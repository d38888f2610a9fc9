#include "support/Controls.h"
#include "support/RecordingPlayer.h"
#include "support/TestContext.h"
#include "support/UserInput.h"
#include "ui/presentation/PresentationTexts.h"
#include "ui/presentation/frmTitles.h"

#include <QFontInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

struct TitlesFixture {
    TitlesFixture()
    {
        w = frmTitles::open(t.context(), nullptr, std::make_unique<RecordingPlayer>(&music));
        // Only the test moves the text, tick by tick.
        control<QTimer>(w, "tmrCast")->stop();
    }
    bool closed() { return !t.context().existingWindow<frmTitles>(); }
    ~TitlesFixture()
    {
        if (!closed())
            delete w;
    }

    TestContext t;
    QStringList music;
    frmTitles* w = nullptr;
};

} // namespace

class tst_frmTitles : public QObject {
    Q_OBJECT
private slots:
    void coversTheScreenAndStartsTheMusic()
    {
        TitlesFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.w));
        auto* fraCast = control<QWidget>(f.w, "fraCast");
        auto* lblCast = control<QLabel>(f.w, "lblCast");
        QCOMPARE(f.w->geometry(), f.w->screen()->geometry());
        QCOMPARE(f.w->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(f.w->windowModality(), Qt::ApplicationModal);
        QVERIFY(f.w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(f.w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.music, QStringList{QStringLiteral("start")});
        // The text box keeps the credit text's lines; the label shows them.
        QCOMPARE(
            lblCast->text(),
            PresentationTexts::credits(f.t.context().links()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const QFont font = lblCast->font();
        QVERIFY(font.bold());
        QCOMPARE(font.pointSize(), 18);
        QVERIFY(QFontInfo(font).fixedPitch());
        QCOMPARE(lblCast->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        // The block is the screen's width; its height is that of the whole text wrapped to it.
        QCOMPARE(fraCast->width(), f.w->width());
        QCOMPARE(lblCast->width(), f.w->width());
        QVERIFY(fraCast->height() > f.w->height());
    }

    void startsJustBelowTheBottomEdge()
    {
        TitlesFixture f;
        auto* fraCast = control<QWidget>(f.w, "fraCast");
        QCOMPARE(f.w->screenHeight(), f.w->height() * 15);
        QCOMPARE(f.w->castTop(), f.w->screenHeight());
        QCOMPARE(fraCast->y(), f.w->height());
        f.w->tmrCast_Timer();
        QCOMPARE(f.w->castTop(), f.w->screenHeight() - 7);
        // Within three ticks the first line's top pixel row is on the screen.
        f.w->tmrCast_Timer();
        f.w->tmrCast_Timer();
        QCOMPARE(f.w->castTop(), f.w->screenHeight() - 21);
        QCOMPARE(fraCast->y(), f.w->height() - 1);
    }

    void wrapsRoundOnlyWellAboveTheTop()
    {
        TitlesFixture f;
        const int screen = f.w->screenHeight();
        const int height = f.w->castHeight();
        int ticks = 0;
        int last = f.w->castTop();
        for (;;) {
            f.w->tmrCast_Timer();
            ++ticks;
            if (f.w->castTop() > last)
                break;
            last = f.w->castTop();
            QVERIFY2(ticks < 100000, "the text never came round again");
        }
        // The tick before the wrap left the bottom edge at most 200 twips above the top...
        QVERIFY(last + height >= -200);
        // ...and the wrap came when it went past that.
        QVERIFY(last - 7 + height < -200);
        QCOMPARE(f.w->castTop(), screen);
        QCOMPARE(control<QWidget>(f.w, "fraCast")->y(), f.w->height());
    }

    void closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("letter") << "key a";
        QTest::newRow("space") << "key space";
        QTest::newRow("digit") << "key 7";
        QTest::newRow("click on the text") << "click text";
        QTest::newRow("click on the background") << "click background";
    }

    void closes()
    {
        QFETCH(QString, how);
        TitlesFixture f;
        auto* lblCast = control<QLabel>(f.w, "lblCast");
        QVERIFY(QTest::qWaitForWindowExposed(f.w));
        f.w->tmrCast_Timer();
        if (how == QStringLiteral("key a"))
            QTest::keyClick(f.w, Qt::Key_A);
        else if (how == QStringLiteral("key space"))
            QTest::keyClick(f.w, Qt::Key_Space);
        else if (how == QStringLiteral("key 7"))
            QTest::keyClick(f.w, Qt::Key_7);
        else if (how == QStringLiteral("click text")) {
            // Bring the text into view first.
            for (int i = 0; i < 400; ++i)
                f.w->tmrCast_Timer();
            UserInput::click(lblCast, Qt::LeftButton, QPoint(lblCast->width() / 2, 5));
        } else
            UserInput::click(f.w, Qt::LeftButton, QPoint(5, 5));
        QTRY_VERIFY(f.closed());
        QCOMPARE(f.music.first(), QStringLiteral("start"));
        QCOMPARE(f.music.last(), QStringLiteral("stop"));
    }

    void aKeyWithoutACharacterDoesNotClose()
    {
        TitlesFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.w));
        QTest::keyClick(f.w, Qt::Key_Shift);
        QVERIFY(!f.closed());
        QCOMPARE(f.music, QStringList{QStringLiteral("start")});
    }

    void creditsKeepTheirSections()
    {
        const QString text = PresentationTexts::credits(WebLinks());
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
        const QStringList headings{QStringLiteral("Программисты:"),
                                   QStringLiteral("Программисты прошлых версий:"),
                                   QStringLiteral("Люди которые внесли свой вклад в развитие программы:"),
                                   QStringLiteral("Полезные сайты:"),
                                   QStringLiteral("Антиблагодарность:"),
                                   QStringLiteral("Если кто то помогавший здесь не описан - обращайтесь ICQ: ")};
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QVERIFY(lines.first().startsWith(QStringLiteral("Velquist 5.X team (")));
        int at = 0;
        for (const QString& heading : headings) {
            const int found = int(lines.indexOf(heading, at));
            QVERIFY2(found > at, qPrintable(heading));
            at = found;
        }
        QCOMPARE(lines.at(at + 1), QStringLiteral("000-000-101"));
    }
};

QTEST_MAIN(tst_frmTitles)
#include "tst_frmtitles.moc"
