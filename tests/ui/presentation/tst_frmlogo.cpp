#include "support/Controls.h"
#include "support/TestContext.h"
#include "support/UserInput.h"
#include "ui/presentation/frmLogo.h"
#include "ui/presentation/frmLogo2.h"
#include "ui/presentation/frmLogo3.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

struct SplashFixture {
    SplashFixture() : w(frmLogo::open(t.context())), handOvers(w, &frmLogo::handOver)
    {
        // Only the test drives the growth and the countdown.
        control<QTimer>(w, "Timer1")->stop();
    }
    void grow(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            w->Timer1_Timer();
    }
    bool closed() { return !t.context().existingWindow<frmLogo>(); }
    int shown(const QString& name)
    {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += window->objectName() == name && window->isVisible();
        return count;
    }
    ~SplashFixture()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName().startsWith(QStringLiteral("frmLogo")))
                delete window;
    }

    TestContext t;
    frmLogo* w;
    QSignalSpy handOvers;
};

} // namespace

class tst_frmLogo : public QObject {
    Q_OBJECT
private slots:
    void growsToFullSizeInTheMiddleThenHandsOverOnce()
    {
        SplashFixture f;
        auto* Timer2 = control<QTimer>(f.w, "Timer2");
        QVERIFY(f.w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.w->widthTwips(), 0);
        QCOMPARE(f.w->heightTwips(), 0);
        f.grow(20);
        QCOMPARE(f.w->heightTwips(), 3000);
        QCOMPARE(f.w->widthTwips(), 5000);
        f.grow(3);
        QVERIFY(!Timer2->isActive());
        f.grow(1);
        QCOMPARE(f.w->widthTwips(), 6000);
        QCOMPARE(f.w->heightTwips(), 3000);
        QCOMPARE(f.w->size(), QSize(400, 200));
        QCOMPARE(f.w->geometry().center(), f.w->screen()->geometry().center());
        QVERIFY(Timer2->isActive());
        QCOMPARE(Timer2->interval(), 100);
        // Further ticks keep it where it is and do not restart the countdown.
        f.grow(5);
        QCOMPARE(f.w->size(), QSize(400, 200));
        QCOMPARE(f.handOvers.count(), 0);
        f.w->Timer2_Timer();
        QCOMPARE(f.handOvers.count(), 1);
        QTRY_VERIFY(f.closed());
    }

    void growsRecentred()
    {
        SplashFixture f;
        f.grow(8);
        QCOMPARE(f.w->size(), QSize(qRound(2000 / 15.0), qRound(1200 / 15.0)));
        QVERIFY((f.w->geometry().center() - f.w->screen()->geometry().center()).manhattanLength() <= 2);
    }

    void clickOnThePictureHandsOverAtOnce()
    {
        SplashFixture f;
        f.grow(6);
        UserInput::click(control<QLabel>(f.w, "Image1"), Qt::LeftButton, QPoint(5, 5));
        QCOMPARE(f.handOvers.count(), 1);
        QTRY_VERIFY(f.closed());
    }

    void clicksAfterTheHandOverDoNotHandOverAgain()
    {
        SplashFixture f;
        f.grow(24);
        auto* Image1 = control<QLabel>(f.w, "Image1");
        UserInput::click(Image1, Qt::LeftButton, QPoint(5, 5));
        UserInput::click(Image1, Qt::LeftButton, QPoint(5, 5));
        f.w->Timer2_Timer();
        QCOMPARE(f.handOvers.count(), 1);
    }

    void middleSpotOpensTheLogoAndTheCountdownGoesOn()
    {
        SplashFixture f;
        f.grow(24);
        auto* Label1 = control<QLabel>(f.w, "Label1");
        UserInput::click(Label1);
        UserInput::click(Label1);
        QCOMPARE(f.shown(QStringLiteral("frmLogo2")), 1);
        QCOMPARE(f.handOvers.count(), 0);
        QVERIFY(control<QTimer>(f.w, "Timer2")->isActive());
        f.w->Timer2_Timer();
        QCOMPARE(f.handOvers.count(), 1);
        QTRY_VERIFY(f.closed());
        QCOMPARE(f.shown(QStringLiteral("frmLogo2")), 1);
    }

    void logoWindowsLeadOnAndCloseTogether()
    {
        TestContext t;
        frmLogo2* first = frmLogo2::open(t.context(), nullptr);
        QCOMPARE(first->size(), QSize(473, 255));
        QCOMPARE(first->geometry().center(), first->screen()->geometry().center());
        UserInput::click(first);
        UserInput::click(first);
        auto* second = t.context().existingWindow<frmLogo3>();
        QVERIFY(second);
        QCOMPARE(second->size(), QSize(475, 318));
        int thirds = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            thirds += window->objectName() == QStringLiteral("frmLogo3") && window->isVisible();
        QCOMPARE(thirds, 1);
        UserInput::click(second);
        QTRY_VERIFY(!t.context().existingWindow<frmLogo2>());
        QTRY_VERIFY(!t.context().existingWindow<frmLogo3>());
    }
};

QTEST_MAIN(tst_frmLogo)
#include "tst_frmlogo.moc"
