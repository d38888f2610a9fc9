// The push button's behaviour: events, fades (stepped by hand, never by waiting), label, keyboard, persistence.

#include "widgets/VistaButton.h"
#include "widgets/VistaButtonFace.h"

#include <QLabel>
#include <QMetaMethod>
#include <QTimer>
#include <QtTest>
#include <cmath>

namespace {

const PictureStrip& pc()
{
    return VistaButtonStrips::restingLooks();
}

// Names the cell a picture is; the hover frame ends both fade strips.
QString cellName(const QImage& img)
{
    const struct {
        const char* name;
        const PictureStrip& strip;
    } strips[] = {{"pc", VistaButtonStrips::restingLooks()},
                  {"moves", VistaButtonStrips::hoverFade()},
                  {"downs", VistaButtonStrips::releaseFade()}};
    if (img == VistaButtonStrips::hoverFade().cell(4))
        return QStringLiteral("hover");
    for (const auto& s : strips)
        for (int i = 0; i < 5; ++i)
            if (img == s.strip.cell(i))
                return QString::fromUtf8(s.name) + QString::number(i);
    return QStringLiteral("?");
}

// Records every cell painted and every event raised.
class Probe : public VistaButton {
public:
    explicit Probe(QWidget* parent = nullptr) : VistaButton(parent)
    {
        setGeometry(0, 0, 97, 25);
        auto mouse = [this](const char* name) {
            return [this, name](qint16& b, qint16& s, float& x, float& y) {
                log << QStringLiteral("%1 %2 %3 %4 %5").arg(QString::fromUtf8(name)).arg(b).arg(s).arg(x).arg(y);
            };
        };
        connect(this, &VistaButton::Click, this, [this] { log << QStringLiteral("Click"); });
        connect(this, &VistaButton::KeyDown, this,
                [this](qint16& k, qint16& s) { log << QStringLiteral("KeyDown %1 %2").arg(k).arg(s); });
        connect(this, &VistaButton::KeyPress, this, [this](qint16& k) { log << QStringLiteral("KeyPress %1").arg(k); });
        connect(this, &VistaButton::KeyUp, this,
                [this](qint16& k, qint16& s) { log << QStringLiteral("KeyUp %1 %2").arg(k).arg(s); });
        connect(this, &VistaButton::MouseOut, this, [this] { log << QStringLiteral("MouseOut"); });
        connect(this, &VistaButton::MouseDown, this, mouse("MouseDown"));
        connect(this, &VistaButton::MouseMove, this, mouse("MouseMove"));
        connect(this, &VistaButton::MouseUp, this, mouse("MouseUp"));
        setCursorSource([this] { return mapToGlobal(cursor); });
        painted.clear();
    }

    QTimer* moveIn() const { return findChild<QTimer*>(QStringLiteral("MoveIn")); }
    QTimer* leavePoll() const { return findChild<QTimer*>(QStringLiteral("Timer1")); }
    QLabel* label() const { return findChild<QLabel*>(QStringLiteral("lbl")); }

    QStringList takePainted()
    {
        QStringList out;
        for (const QImage& img : std::as_const(painted))
            out << cellName(img);
        painted.clear();
        return out;
    }
    QString lastPainted() const { return painted.isEmpty() ? QString() : cellName(painted.last()); }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tickMoveIn();
    }

    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, pos, mapToGlobal(pos), button, buttons, mods);
        QCoreApplication::sendEvent(this, &e);
    }
    void moveTo(QPointF pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        cursor = pos.toPoint();
        mouse(QEvent::MouseMove, pos, Qt::NoButton, buttons);
    }
    void press(QPointF pos, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, pos, b, b); }
    void release(QPointF pos, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
    }

    QList<QImage> painted;
    QStringList log;
    QPoint cursor{-50, -50}; // where the leave poll finds the pointer, in button coordinates

protected:
    void PaintCell(const QImage& picture) override
    {
        painted << picture;
        VistaButton::PaintCell(picture);
    }
};

const QStringList FadeIn = {QStringLiteral("moves0"), QStringLiteral("moves1"), QStringLiteral("moves2"),
                            QStringLiteral("moves3"), QStringLiteral("hover")};
const QStringList FadeOut = {QStringLiteral("hover"), QStringLiteral("moves3"), QStringLiteral("moves2"),
                             QStringLiteral("moves1"), QStringLiteral("moves0")};
const QStringList Release = {QStringLiteral("downs0"), QStringLiteral("downs1"), QStringLiteral("downs2"),
                             QStringLiteral("downs3"), QStringLiteral("hover")};

QRgb labelText(const VistaButton& b)
{
    return b.findChild<QLabel*>(QStringLiteral("lbl"))->palette().color(QPalette::WindowText).rgb();
}

} // namespace

class TestVistaButton : public QObject {
    Q_OBJECT

private slots:
    void eventsAreDeclaredInWindowOrder();
    void clickRaisesDownUpThenClick();
    void noClick_data();
    void noClick();
    void moveRaisesMouseMoveOnlyInsideInclusive_data();
    void moveRaisesMouseMoveOnlyInsideInclusive();
    void keysRaiseDownPressUp();
    void spaceAndEnterClick_data();
    void spaceAndEnterClick();
    void spaceShowsPressedLookWhileHeld();

    void enterAndStayFadesInOnce();
    void pressDuringFadeInShowsPressedThenReleaseFades();
    void pressDragOutReleaseBeforeFadeOutEnds();
    void leavePollEdgesCountInside_data();
    void leavePollEdgesCountInside();
    void moveWithLeftButtonShowsPressedLook_data();
    void moveWithLeftButtonShowsPressedLook();
    void fadeOutEndsOnNormalWhenHighlighted();
    void stateChoosesRestingCell_data();
    void stateChoosesRestingCell();
    void disabledShowsCellTwoGreyTextNoFade_data();
    void disabledShowsCellTwoGreyTextNoFade();
    void disablingStopsARunningFade();
    void handlerThatDisablesKeepsTheDisabledLook_data();
    void handlerThatDisablesKeepsTheDisabledLook();

    void labelCentredAfterCaptionChange_data();
    void labelCentredAfterCaptionChange();
    void labelTextSetDirectlyIsCentred();
    void faceIsTheStretchedCell_data();
    void faceIsTheStretchedCell();
    void takesFocusAndShowsIt();
    void accessKeyClicks();
    void ambiguousAccessKeyOnlyFocuses();

    void qtPropertiesWork();
    void nothingStoredAtDefaults();
    void writesChangedPropertiesInOrder();
    void readingEmptyBagGivesDefaults();
    void readingAppliesStoredValues();
};

void TestVistaButton::eventsAreDeclaredInWindowOrder()
{
    // Window code binds handlers by the events' numbering.
    const QMetaObject& mo = VistaButton::staticMetaObject;
    QStringList signalNames;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Signal)
            signalNames << QString::fromLatin1(mo.method(i).name());
    const QStringList events = {u"Click"_qs,    u"KeyDown"_qs,   u"KeyPress"_qs,  u"KeyUp"_qs,
                                u"MouseOut"_qs, u"MouseDown"_qs, u"MouseMove"_qs, u"MouseUp"_qs};
    QCOMPARE(signalNames.mid(0, 8), events);
}

void TestVistaButton::clickRaisesDownUpThenClick()
{
    Probe b;
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10.5, 5), b.mapToGlobal(QPointF(10.5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    QCoreApplication::sendEvent(&b, &down);
    b.mouse(QEvent::MouseButtonRelease, QPointF(12, 6), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    QCOMPARE(b.log, (QStringList{u"MouseDown 1 3 10.5 5"_qs, u"MouseUp 1 4 12 6"_qs, u"Click"_qs}));
}

void TestVistaButton::noClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPointF>("releaseAt");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("released outside") << Qt::LeftButton << QPointF(120, 5)
                                      << QStringList{u"MouseDown 1 0 10 5"_qs, u"MouseUp 1 0 120 5"_qs};
    QTest::newRow("right button") << Qt::RightButton << QPointF(10, 5)
                                  << QStringList{u"MouseDown 2 0 10 5"_qs, u"MouseUp 2 0 10 5"_qs};
    QTest::newRow("middle button") << Qt::MiddleButton << QPointF(10, 5)
                                   << QStringList{u"MouseDown 4 0 10 5"_qs, u"MouseUp 4 0 10 5"_qs};
}

void TestVistaButton::noClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPointF, releaseAt);
    QFETCH(QStringList, log);
    Probe b;
    b.press(QPointF(10, 5), button);
    b.release(releaseAt, button);
    QCOMPARE(b.log, log);
}

void TestVistaButton::moveRaisesMouseMoveOnlyInsideInclusive_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("top-left") << QPointF(0, 0) << QStringList{u"MouseMove 0 0 0 0"_qs};
    QTest::newRow("right and bottom edges") << QPointF(97, 25) << QStringList{u"MouseMove 0 0 97 25"_qs};
    QTest::newRow("past the right edge") << QPointF(97.5, 10) << QStringList{};
    QTest::newRow("below") << QPointF(40, 26) << QStringList{};
    QTest::newRow("left") << QPointF(-1, 10) << QStringList{};
}

void TestVistaButton::moveRaisesMouseMoveOnlyInsideInclusive()
{
    QFETCH(QPointF, pos);
    QFETCH(QStringList, log);
    Probe b;
    b.moveTo(pos);
    QCOMPARE(b.log, log);
    QVERIFY(b.leavePoll()->isActive()); // the poll starts whatever the position
    QCOMPARE(b.moveIn()->isActive(), !log.isEmpty());
}

void TestVistaButton::keysRaiseDownPressUp()
{
    Probe b;
    QTest::keyClick(&b, 'a');
    QTest::keyClick(&b, Qt::Key_F5, Qt::ControlModifier);
    // The Control key is input of its own; Shift carries the modifiers held after each change.
    QCOMPARE(b.log, (QStringList{u"KeyDown 65 0"_qs, u"KeyPress 97"_qs, u"KeyUp 65 0"_qs, u"KeyDown 17 2"_qs,
                                 u"KeyDown 116 2"_qs, u"KeyUp 116 2"_qs, u"KeyUp 17 0"_qs}));
    QCOMPARE(b.painted, QList<QImage>{});
}

void TestVistaButton::spaceAndEnterClick_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("space clicks on release")
        << Qt::Key_Space << QStringList{u"KeyDown 32 0"_qs, u"KeyPress 32"_qs, u"KeyUp 32 0"_qs, u"Click"_qs};
    QTest::newRow("enter clicks on press")
        << Qt::Key_Return << QStringList{u"KeyDown 13 0"_qs, u"KeyPress 13"_qs, u"Click"_qs, u"KeyUp 13 0"_qs};
    QTest::newRow("keypad enter") << Qt::Key_Enter
                                  << QStringList{u"KeyDown 13 0"_qs, u"KeyPress 13"_qs, u"Click"_qs, u"KeyUp 13 0"_qs};
}

void TestVistaButton::spaceAndEnterClick()
{
    QFETCH(Qt::Key, key);
    QFETCH(QStringList, log);
    Probe b;
    QTest::keyClick(&b, key);
    QCOMPARE(b.log, log);
}

void TestVistaButton::spaceShowsPressedLookWhileHeld()
{
    Probe b;
    b.setState(1);
    QTest::keyPress(&b, Qt::Key_Space);
    QCOMPARE(b.lastPainted(), u"pc1"_qs);
    QTest::keyRelease(&b, Qt::Key_Space);
    QCOMPARE(b.lastPainted(), u"pc4"_qs);
}

void TestVistaButton::enterAndStayFadesInOnce()
{
    Probe b;
    b.moveTo(QPointF(10, 10));
    QVERIFY(b.moveIn()->isActive());
    QCOMPARE(b.moveIn()->interval(), 100);
    QCOMPARE(b.leavePoll()->interval(), 10);
    b.ticks(4);
    QVERIFY(b.moveIn()->isActive());
    b.ticks(1);
    QVERIFY(!b.moveIn()->isActive());
    QCOMPARE(b.takePainted(), FadeIn);

    // Staying inside, moving about and polling: no more painting, no second fade.
    for (int i = 0; i < 20; ++i) {
        b.moveTo(QPointF(10 + i, 12));
        b.tickLeavePoll();
    }
    QVERIFY(!b.moveIn()->isActive());
    QVERIFY(b.leavePoll()->isActive());
    QVERIFY(b.takePainted().isEmpty());
    QVERIFY(!b.log.contains(u"MouseOut"_qs));
}

void TestVistaButton::pressDuringFadeInShowsPressedThenReleaseFades()
{
    Probe b;
    b.moveTo(QPointF(10, 10));
    b.ticks(2);
    b.press(QPointF(10, 10));
    QVERIFY(!b.moveIn()->isActive());
    QCOMPARE(b.takePainted(), (QStringList{u"moves0"_qs, u"moves1"_qs, u"pc1"_qs}));

    b.release(QPointF(10, 10));
    QVERIFY(b.moveIn()->isActive());
    b.ticks(5);
    QVERIFY(!b.moveIn()->isActive());
    QCOMPARE(b.takePainted(), Release);
    QCOMPARE(b.log.last(), u"Click"_qs);
}

void TestVistaButton::pressDragOutReleaseBeforeFadeOutEnds()
{
    Probe b;
    b.moveTo(QPointF(10, 10));
    b.ticks(5);
    b.press(QPointF(10, 10));
    b.moveTo(QPointF(30, 10), Qt::LeftButton);
    b.moveTo(QPointF(150, 10), Qt::LeftButton); // dragged out: the grab still delivers the move
    QCOMPARE(b.takePainted(), (QStringList{FadeIn + QStringList{u"pc1"_qs, u"pc1"_qs}}));

    b.tickLeavePoll();
    QVERIFY(!b.leavePoll()->isActive());
    QVERIFY(b.moveIn()->isActive());
    b.ticks(2);
    b.release(QPointF(150, 10));
    QVERIFY(!b.moveIn()->isActive());
    QCOMPARE(b.takePainted(), (QStringList{u"hover"_qs, u"moves3"_qs, u"pc3"_qs}));
    QCOMPARE(b.log, (QStringList{u"MouseMove 0 0 10 10"_qs, u"MouseDown 1 0 10 10"_qs, u"MouseMove 1 0 30 10"_qs,
                                 u"MouseOut"_qs, u"MouseUp 1 0 150 10"_qs}));
    // The hover look stays until the pointer comes back and leaves again.
    b.tickMoveIn();
    b.tickLeavePoll();
    QVERIFY(b.takePainted().isEmpty());
}

void TestVistaButton::leavePollEdgesCountInside_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("out");
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("bottom-right corner") << QPoint(97, 25) << false;
    QTest::newRow("right of it") << QPoint(98, 25) << true;
    QTest::newRow("below it") << QPoint(97, 26) << true;
    QTest::newRow("left of it") << QPoint(-1, 0) << true;
    QTest::newRow("above it") << QPoint(0, -1) << true;
}

void TestVistaButton::leavePollEdgesCountInside()
{
    QFETCH(QPoint, cursor);
    QFETCH(bool, out);
    Probe b;
    b.moveTo(QPointF(10, 10));
    b.ticks(5);
    b.log.clear();
    b.cursor = cursor;
    b.tickLeavePoll();
    QCOMPARE(b.log.contains(u"MouseOut"_qs), out);
    QCOMPARE(b.leavePoll()->isActive(), !out);
    QCOMPARE(b.moveIn()->isActive(), out);
}

void TestVistaButton::moveWithLeftButtonShowsPressedLook_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("look");
    QTest::addColumn<bool>("fades");
    QTest::newRow("left alone") << int(Qt::LeftButton) << u"pc1"_qs << false;
    QTest::newRow("left and right") << int(Qt::LeftButton | Qt::RightButton) << QString() << true;
    QTest::newRow("right alone") << int(Qt::RightButton) << QString() << true;
}

void TestVistaButton::moveWithLeftButtonShowsPressedLook()
{
    QFETCH(int, buttons);
    QFETCH(QString, look);
    QFETCH(bool, fades);
    Probe b;
    b.moveTo(QPointF(10, 10), Qt::MouseButtons(buttons));
    QCOMPARE(b.lastPainted(), look);
    QCOMPARE(b.moveIn()->isActive(), fades);
}

void TestVistaButton::fadeOutEndsOnNormalWhenHighlighted()
{
    Probe b;
    b.setState(1);
    QCOMPARE(b.takePainted(), QStringList{u"pc4"_qs});
    b.moveTo(QPointF(10, 10));
    b.ticks(5);
    b.cursor = QPoint(200, 10);
    b.tickLeavePoll();
    b.ticks(5);
    QVERIFY(!b.moveIn()->isActive());
    QCOMPARE(b.takePainted(), FadeIn + FadeOut);
    b.setState(1);
    QCOMPARE(b.takePainted(), QStringList{u"pc4"_qs});
}

void TestVistaButton::stateChoosesRestingCell_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("look");
    QTest::newRow("0") << QList<int>{0} << u"pc0"_qs;
    QTest::newRow("1") << QList<int>{1} << u"pc4"_qs;
    QTest::newRow("1 then 5 keeps highlighted") << QList<int>{1, 5} << u"pc4"_qs;
    QTest::newRow("0 then 5 keeps normal") << QList<int>{0, 5} << u"pc0"_qs;
    QTest::newRow("1 then 0") << QList<int>{1, 0} << u"pc0"_qs;
    QTest::newRow("1, 5, then -1") << QList<int>{1, 5, -1} << u"pc4"_qs;
}

void TestVistaButton::stateChoosesRestingCell()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, look);
    Probe b;
    for (int s : states)
        b.setState(s);
    QCOMPARE(b.State(), states.last());
    QCOMPARE(b.lastPainted(), look);
}

void TestVistaButton::disabledShowsCellTwoGreyTextNoFade_data()
{
    QTest::addColumn<bool>("throughProperty");
    QTest::newRow("Enabled property") << true;
    QTest::newRow("QWidget::setEnabled") << false;
}

void TestVistaButton::disabledShowsCellTwoGreyTextNoFade()
{
    QFETCH(bool, throughProperty);
    Probe b;
    b.setState(1);
    auto enable = [&](bool on) { throughProperty ? b.setEnabledState(on) : b.setEnabled(on); };

    enable(false);
    QVERIFY(!b.Enabled());
    QCOMPARE(b.lastPainted(), u"pc2"_qs);
    QCOMPARE(labelText(b), qRgb(161, 161, 146));
    b.setState(0);
    QCOMPARE(b.lastPainted(), u"pc2"_qs);

    b.takePainted();
    b.moveTo(QPointF(10, 10));
    b.press(QPointF(10, 10));
    b.release(QPointF(10, 10));
    QVERIFY(b.log.isEmpty());
    QVERIFY(!b.moveIn()->isActive());
    QVERIFY(b.takePainted().isEmpty());

    enable(true);
    QVERIFY(b.Enabled());
    QCOMPARE(b.lastPainted(), u"pc0"_qs);
    QCOMPARE(labelText(b), qRgb(0, 0, 0));
}

void TestVistaButton::disablingStopsARunningFade()
{
    // A fade left running would paint an enabled look over the disabled one.
    Probe b;
    b.moveTo(QPointF(10, 10));
    b.ticks(2);
    b.setEnabled(false);
    QVERIFY(!b.moveIn()->isActive());
    QVERIFY(!b.leavePoll()->isActive());
    b.ticks(3);
    b.tickLeavePoll();
    QCOMPARE(b.lastPainted(), u"pc2"_qs);

    // Enabled again, the next entry fades in afresh.
    b.setEnabled(true);
    b.takePainted();
    b.moveTo(QPointF(10, 10));
    b.ticks(5);
    QCOMPARE(b.takePainted(), FadeIn);
}

void TestVistaButton::handlerThatDisablesKeepsTheDisabledLook_data()
{
    QTest::addColumn<QString>("event");
    for (const char* e : {"Click", "MouseDown", "MouseMove", "MouseUp", "MouseOut"})
        QTest::newRow(e) << QString::fromUtf8(e);
}

void TestVistaButton::handlerThatDisablesKeepsTheDisabledLook()
{
    QFETCH(QString, event);
    Probe b;
    auto disable = [&b] { b.setEnabledState(false); };
    auto disableOnMouse = [&b](qint16&, qint16&, float&, float&) { b.setEnabledState(false); };
    if (event == u"Click")
        connect(&b, &VistaButton::Click, &b, disable);
    else if (event == u"MouseOut")
        connect(&b, &VistaButton::MouseOut, &b, disable);
    else if (event == u"MouseDown")
        connect(&b, &VistaButton::MouseDown, &b, disableOnMouse);
    else if (event == u"MouseMove")
        connect(&b, &VistaButton::MouseMove, &b, disableOnMouse);
    else
        connect(&b, &VistaButton::MouseUp, &b, disableOnMouse);

    b.moveTo(QPointF(10, 10));
    b.ticks(5);
    b.press(QPointF(10, 10));
    b.release(QPointF(10, 10));
    b.cursor = QPoint(200, 10);
    b.tickLeavePoll();
    b.ticks(5);
    QVERIFY(!b.moveIn()->isActive());
    QCOMPARE(b.lastPainted(), u"pc2"_qs);
}

void TestVistaButton::labelCentredAfterCaptionChange_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    QTest::newRow("97 x 25") << QSize(97, 25) << u"Добавить"_qs;
    QTest::newRow("65 x 17") << QSize(65, 17) << u"Печать"_qs;
    QTest::newRow("wider than the button") << QSize(65, 17) << u"Сохранить изменения в каталоге"_qs;
    QTest::newRow("empty") << QSize(18, 21) << QString();
}

void TestVistaButton::labelCentredAfterCaptionChange()
{
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    Probe b;
    b.resize(size);
    b.setCaption(u"x"_qs);
    b.setCaption(caption);
    const QLabel* l = b.label();
    QCOMPARE(b.Caption(), caption);
    QCOMPARE(l->size(), l->sizeHint());
    QCOMPARE(l->x(), static_cast<int>(std::floor((size.width() - l->width()) / 2.0)));
    QCOMPARE(l->y(), static_cast<int>(std::floor((size.height() - l->height()) / 2.0)));

    // A new font re-centres too.
    QFont big = b.Font();
    big.setPointSizeF(big.pointSizeF() * 2);
    b.setButtonFont(big);
    QCOMPARE(l->size(), l->sizeHint());
    QCOMPARE(l->x(), static_cast<int>(std::floor((size.width() - l->width()) / 2.0)));
    QCOMPARE(l->y(), static_cast<int>(std::floor((size.height() - l->height()) / 2.0)));
}

void TestVistaButton::labelTextSetDirectlyIsCentred()
{
    Probe b;
    b.setCaption(u"OK"_qs);
    b.show();
    b.label()->setText(u"Скопировать в буфер"_qs);
    QCoreApplication::sendPostedEvents(&b, QEvent::LayoutRequest);
    const QLabel* l = b.label();
    QCOMPARE(l->size(), l->sizeHint());
    QCOMPARE(l->x(), static_cast<int>(std::floor((97 - l->width()) / 2.0)));
}

void TestVistaButton::faceIsTheStretchedCell_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("18 x 21") << QSize(18, 21);
    QTest::newRow("97 x 25") << QSize(97, 25);
    QTest::newRow("65 x 17") << QSize(65, 17);
}

void TestVistaButton::faceIsTheStretchedCell()
{
    QFETCH(QSize, size);
    VistaButton b;
    b.resize(size);
    b.setCaption(QString());
    const QImage shot = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot, VistaButtonFace::render(pc().cell(0), size));
    if (size == QSize(18, 21))
        QCOMPARE(shot, pc().cell(0));
}

void TestVistaButton::takesFocusAndShowsIt()
{
    QWidget w;
    auto* first = new VistaButton(&w);
    auto* second = new VistaButton(&w);
    second->move(0, 30);
    first->setCaption(QString());
    second->setCaption(QString());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    first->setFocus();
    const QImage unfocused = second->grab().toImage();

    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    const QImage focused = second->grab().toImage();
    // The focus mark is a ring just inside the frame; nothing else changes.
    bool ringDrawn = false;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 97; ++x) {
            const bool onRing =
                ((x == 3 || x == 93) && y >= 3 && y <= 21) || ((y == 3 || y == 21) && x >= 3 && x <= 93);
            if (!onRing)
                QCOMPARE(focused.pixel(x, y), unfocused.pixel(x, y));
            else if (focused.pixel(x, y) != unfocused.pixel(x, y))
                ringDrawn = true;
        }
    QVERIFY(ringDrawn);
}

void TestVistaButton::accessKeyClicks()
{
    QWidget w;
    auto* b = new Probe(&w);
    auto* other = new Probe(&w);
    other->move(0, 30);
    b->setCaption(u"&Open"_qs);
    other->setCaption(u"Close"_qs);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    other->setFocus();

    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(b->log, QStringList{u"Click"_qs});
    QVERIFY(b->hasFocus());
    QCOMPARE(b->label()->text(), u"&Open"_qs);

    b->setEnabled(false);
    b->log.clear();
    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    QVERIFY(b->log.isEmpty());
}

void TestVistaButton::ambiguousAccessKeyOnlyFocuses()
{
    QWidget w;
    auto* a = new Probe(&w);
    auto* b = new Probe(&w);
    b->move(0, 30);
    a->setCaption(u"&Open"_qs);
    b->setCaption(u"&Other"_qs);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    QVERIFY(a->hasFocus() || b->hasFocus());
    QVERIFY(a->log.isEmpty());
    QVERIFY(b->log.isEmpty());
}

void TestVistaButton::qtPropertiesWork()
{
    Probe b;
    QStringList changed;
    connect(&b, &VistaButton::PropertyChanged, &b, [&changed](const QString& n) { changed << n; });
    QVERIFY(b.setProperty("Caption", u"Готово"_qs));
    QVERIFY(b.setProperty("State", 1));
    QVERIFY(b.setProperty("Enabled", false));
    QFont f = VistaButton::defaultFont();
    f.setBold(true);
    QVERIFY(b.setProperty("Font", f));
    QCOMPARE(b.property("Caption").toString(), u"Готово"_qs);
    QCOMPARE(b.property("State").toInt(), 1);
    QCOMPARE(b.property("Enabled").toBool(), false);
    QCOMPARE(b.property("Font").value<QFont>(), f);
    QCOMPARE(b.label()->font(), f);
    QCOMPARE(changed, (QStringList{u"Caption"_qs, u"State"_qs, u"Enabled"_qs, u"Font"_qs}));
}

void TestVistaButton::nothingStoredAtDefaults()
{
    QWidget form;
    auto* b = new VistaButton(&form);
    b->setObjectName(u"cmdOK"_qs);
    b->InitProperties();
    QCOMPARE(b->Caption(), u"cmdOK"_qs);
    QCOMPARE(b->Font(), form.font());
    PropertyBag bag;
    b->WriteProperties(bag);
    QCOMPARE(bag.names(), QStringList{});
}

void TestVistaButton::writesChangedPropertiesInOrder()
{
    QWidget form;
    QFont formFont = form.font();
    formFont.setPointSizeF(12);
    form.setFont(formFont);
    auto* b = new VistaButton(&form);
    b->setObjectName(u"cmdScreen"_qs);
    b->setCaption(u"Просмотр"_qs);
    b->setEnabledState(false);
    b->setState(1);
    PropertyBag bag;
    b->WriteProperties(bag);
    QCOMPARE(bag.names(), (QStringList{u"State"_qs, u"Enabled"_qs, u"Caption"_qs, u"Font"_qs}));
    QCOMPARE(bag.ReadProperty(u"State"_qs, 0).toInt(), 1);
    QCOMPARE(bag.ReadProperty(u"Enabled"_qs, true).toBool(), false);
    QCOMPARE(bag.ReadProperty(u"Caption"_qs, QString()).toString(), u"Просмотр"_qs);
    QCOMPARE(bag.ReadProperty(u"Font"_qs, QFont()).value<QFont>(), VistaButton::defaultFont());

    // Back to the defaults: those entries go.
    b->setState(0);
    b->setEnabledState(true);
    b->WriteProperties(bag);
    QCOMPARE(bag.names(), (QStringList{u"Caption"_qs, u"Font"_qs}));
}

void TestVistaButton::readingEmptyBagGivesDefaults()
{
    QWidget form;
    auto* b = new VistaButton(&form);
    b->setObjectName(u"cmdPrint"_qs);
    b->setState(1);
    b->setEnabledState(false);
    b->ReadProperties(PropertyBag());
    QCOMPARE(b->State(), 0);
    QVERIFY(b->Enabled());
    QCOMPARE(b->Caption(), u"cmdPrint"_qs);
    QCOMPARE(b->Font(), form.font());
    QCOMPARE(labelText(*b), qRgb(0, 0, 0));
}

void TestVistaButton::readingAppliesStoredValues()
{
    QWidget form;
    auto* saved = new VistaButton(&form);
    saved->setObjectName(u"cmdScreen"_qs);
    saved->setCaption(u"Скриншот"_qs);
    saved->setEnabledState(false);
    PropertyBag bag;
    saved->WriteProperties(bag);

    auto* loaded = new Probe(&form);
    loaded->setObjectName(u"cmdScreen"_qs);
    loaded->ReadProperties(bag);
    QCOMPARE(loaded->State(), 0);
    QVERIFY(!loaded->Enabled());
    QCOMPARE(loaded->Caption(), u"Скриншот"_qs);
    QCOMPARE(loaded->Font(), VistaButton::defaultFont());
    QCOMPARE(loaded->lastPainted(), u"pc2"_qs);
    QCOMPARE(labelText(*loaded), qRgb(161, 161, 146));
}

QTEST_MAIN(TestVistaButton)
#include "tst_vistabutton.moc"
