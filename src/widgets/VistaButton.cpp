/*
 * Shows one cell of a picture strip stretched to the widget's size, with a child label centred on
 * top for the caption. Qt mouse and key events become numeric codes that are re-emitted as signals
 * with reference arguments. After each input signal a QPointer check stops work if a handler
 * deleted the button, and the mouse paths also stop if it was disabled. MoveIn steps five-frame
 * fades forward on hover and release and backward on leave, while Timer1 polls the pointer to
 * notice leaving. Redraw, DrawCell and PaintCell pick and store the cell that paintEvent draws.
 */
#include "widgets/VistaButton.h"

#include "widgets/KeyCodes.h"
#include "widgets/VistaButtonFace.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

const QColor EnabledText(0, 0, 0);
const QColor DisabledText(161, 161, 146);

} // namespace

// The three strip references bind to function-local statics, so every button shares one set of
// pictures; the cursor source starts as the real pointer.
VistaButton::VistaButton(QWidget* parent)
    : QWidget(parent), lbl(new QLabel(QStringLiteral("Vista Button"), this)), MoveIn(new QTimer(this)),
      Timer1(new QTimer(this)), pc(VistaButtonStrips::restingLooks()), moves(VistaButtonStrips::hoverFade()),
      downs(VistaButtonStrips::releaseFade()), m_cursorSource([] { return QCursor::pos(); })
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the nine pieces cover the whole surface
    setMouseTracking(true);                // hover starts on a move without buttons
    setFocusPolicy(Qt::StrongFocus);

    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setAlignment(Qt::AlignCenter);
    // Pointer input over the text belongs to the button, in the button's own coordinates.
    lbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With a buddy the label shows "&" as the access key and grabs it; the filter turns it into a click.
    lbl->setBuddy(this);
    lbl->installEventFilter(this);

    MoveIn->setObjectName(QStringLiteral("MoveIn"));
    // One fade frame per 100 ms tick: a five-frame fade paints its last cell on the fifth tick,
    // about half a second after it starts.
    MoveIn->setInterval(100);
    connect(MoveIn, &QTimer::timeout, this, &VistaButton::tickMoveIn);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // While this runs the pointer is sampled every 10 ms; leaving is noticed only by this poll,
    // not by a leave event.
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &VistaButton::tickLeavePoll);

    // Sized first so the handleResize inside setButtonFont centres the label on the 97 × 25
    // surface.
    resize(sizeHint());
    setButtonFont(defaultFont());
}

VistaButton::~VistaButton() = default;

QFont VistaButton::defaultFont()
{
    QFont f = QApplication::font();
    f.setPointSizeF(8.25);
    f.setWeight(QFont::Normal);
    return f;
}

QSize VistaButton::sizeHint() const
{
    return {97, 25};
}

// ---- properties ----

bool VistaButton::Enabled() const
{
    return !testAttribute(Qt::WA_Disabled);
}

void VistaButton::setEnabledState(bool New_Enabled)
{
    const bool before = isEnabled();
    // QWidget::setEnabled sends EnabledChange, and with it changeEvent's applyEnabledLook, only on
    // a real change; PropertyChanged fires either way, e.g. when ReadProperties restores an
    // already enabled button.
    QWidget::setEnabled(New_Enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
    if (isEnabled() == before) // otherwise the EnabledChange event has applied the look
        applyEnabledLook();
}

void VistaButton::applyEnabledLook()
{
    // Clearing these makes the first move over the re-enabled button start a fresh hover fade, and
    // a Space held now no longer clicks on release.
    if (!isEnabled()) {
        // A fade or leave poll left running would paint an enabled look over the disabled one.
        MoveIn->stop();
        Timer1->stop();
        m_Hover = false;
        m_Pressed = false;
        m_clickArmed = false;
        m_spaceDown = false;
    }
    Redraw();
    QPalette pal = lbl->palette();
    pal.setColor(QPalette::WindowText, isEnabled() ? EnabledText : DisabledText);
    lbl->setPalette(pal);
}

qint32 VistaButton::State() const
{
    return m_State;
}

void VistaButton::setState(qint32 vNewValue)
{
    // Only 0 and 1 move m_Cell in Redraw; e.g. State 7 is stored and persisted but redraws the
    // last resting cell.
    m_State = vNewValue;
    emit PropertyChanged(QStringLiteral("State"));
    Redraw();
}

QString VistaButton::Caption() const
{
    return lbl->text();
}

void VistaButton::setCaption(const QString& vNewCaption)
{
    lbl->setText(vNewCaption);
    // The label is fitted to the new text before handleResize centres it; with its old size it
    // would sit off centre.
    lbl->adjustSize();
    handleResize();
    emit PropertyChanged(QStringLiteral("Caption"));
}

QFont VistaButton::Font() const
{
    return m_Font;
}

void VistaButton::setButtonFont(const QFont& vNewFont)
{
    m_Font = vNewFont;
    setFont(vNewFont);
    lbl->setFont(vNewFont);
    lbl->adjustSize();
    handleResize();
    emit PropertyChanged(QStringLiteral("Font"));
}

// ---- persistence ----

QFont VistaButton::ambientFont() const
{
    // With no parent the application font stands in, so persistence always has a font default to
    // compare with.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void VistaButton::InitProperties()
{
    setEnabledState(true);
    setCaption(objectName());
    setButtonFont(ambientFont());
}

void VistaButton::ReadProperties(const PropertyBag& PropBag)
{
    // State is assigned without setState, so no State signal fires; the setters below redraw with
    // it. Each default matches WriteProperties, so an entry it left out reads back as the same
    // value.
    m_State = PropBag.ReadProperty(QStringLiteral("State"), 0).toInt();
    setEnabledState(PropBag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setCaption(PropBag.ReadProperty(QStringLiteral("Caption"), objectName()).toString());
    setButtonFont(PropBag.ReadProperty(QStringLiteral("Font"), ambientFont()).value<QFont>());
}

void VistaButton::WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("State"), m_State, 0);
    PropBag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("Caption"), Caption(), objectName());
    PropBag.WriteProperty(QStringLiteral("Font"), m_Font, ambientFont());
}

// ---- painting ----

void VistaButton::PaintCell(const QImage& picture)
{
    m_shown = picture;
    update();
}

void VistaButton::DrawCell(int index)
{
    PaintCell(pc.cell(index));
}

void VistaButton::Redraw()
{
    // E.g. State 1 picks cell 4 (highlighted) and State 0 cell 0; a disabled button shows cell 2
    // but keeps m_Cell for when it is enabled again.
    if (m_State == 1)
        m_Cell = 4;
    else if (m_State == 0)
        m_Cell = 0;
    DrawCell(isEnabled() ? m_Cell : 2);
}

void VistaButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Build the face in device pixels so a scaled screen shows it sharp: the frame grows by whole pixels.
    const qreal dpr = devicePixelRatioF();
    // E.g. 97 × 25 at a ratio of 1.5 gives a 146 × 38 face with scale 2, so the cell's 3-pixel
    // frame is drawn 6 device pixels wide.
    const QSize device(qRound(width() * dpr), qRound(height() * dpr));
    QImage face = VistaButtonFace::render(m_shown, device, qMax(1, qRound(dpr)));
    face.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(0, 0), face);

    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPen pen(QColor(0, 0, 0), 0, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(3, 3, width() - 7, height() - 7)); // one pixel inside the 3-pixel frame
    }
}

// ---- host notifications ----

void VistaButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    handleResize();
}

void VistaButton::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    lbl->adjustSize(); // the caption may have been changed directly while hidden
    centreLabel();
    Redraw();
}

void VistaButton::handleResize()
{
    Redraw();
    centreLabel();
}

void VistaButton::centreLabel()
{
    // Halves are floored: a label 60 wide on 97 gets x 18, and one 100 wide gets -2, overhanging
    // both sides.
    lbl->move(static_cast<int>(std::floor((width() - lbl->width()) / 2.0)),
              static_cast<int>(std::floor((height() - lbl->height()) / 2.0)));
}

void VistaButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        applyEnabledLook();
    QWidget::changeEvent(e);
}

bool VistaButton::event(QEvent* e)
{
    // A caption set on the label directly reaches us as a layout request; follow its new size.
    if (e->type() == QEvent::LayoutRequest) {
        const QSize before = lbl->size();
        lbl->adjustSize();
        if (lbl->size() != before)
            handleResize();
    }
    return QWidget::event(e);
}

bool VistaButton::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lbl && e->type() == QEvent::Shortcut) {
        // The access key: focus the button; click it unless another control shares the key.
        const auto* se = static_cast<QShortcutEvent*>(e);
        setFocus(Qt::ShortcutFocusReason);
        if (!se->isAmbiguous())
            emit Click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// ---- mouse ----

void VistaButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_clickArmed = true;
    const QPointF pos = e->position();
    handleMouseDown(KeyCodes::buttonCode(e->button()), KeyCodes::shiftCode(e->modifiers()), static_cast<float>(pos.x()),
                    static_cast<float>(pos.y()));
}

void VistaButton::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    handleMouseMove(KeyCodes::buttonCode(e->buttons()), KeyCodes::shiftCode(e->modifiers()),
                    static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void VistaButton::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    // Worked out before the MouseUp handlers run: it needs a left press on the control and a left
    // release inside it, so dragging out and releasing outside gives no Click.
    const bool click = m_clickArmed && e->button() == Qt::LeftButton && rect().contains(pos.toPoint());
    if (e->button() == Qt::LeftButton)
        m_clickArmed = false;
    // A MouseUp handler may delete the button; self is null then and Click is not emitted.
    QPointer<VistaButton> self(this);
    handleMouseUp(KeyCodes::buttonCode(e->button()), KeyCodes::shiftCode(e->modifiers()), static_cast<float>(pos.x()),
                  static_cast<float>(pos.y()));
    if (self && click)
        emit Click();
}

void VistaButton::handleMouseDown(qint16 Button, qint16 Shift, float X, float Y)
{
    QPointer<VistaButton> self(this);
    emit MouseDown(Button, Shift, X, Y);
    if (!self || !isEnabled()) // a handler may have disabled us: keep the disabled look
        return;
    if (MoveIn->isActive())
        MoveIn->stop();
    DrawCell(1);
}

void VistaButton::handleMouseMove(qint16 Button, qint16 Shift, float X, float Y)
{
    // Restarted on every move, even outside the bounds, so the leave poll runs after any move seen
    // here.
    Timer1->start();
    // Moves outside, which Qt keeps sending while a button pressed here is held, are neither
    // emitted nor drawn; X equal to width() still counts as inside.
    if (X < 0 || Y < 0 || X > width() || Y > height())
        return;
    // Handlers may change the arguments; the button acts on what the input said.
    const qint16 button = Button;
    QPointer<VistaButton> self(this);
    emit MouseMove(Button, Shift, X, Y);
    if (!self || !isEnabled())
        return;
    if (button == 1) {
        DrawCell(1);
    } else if (!m_Hover) {
        m_Hover = true;
        m_Frame = 0;
        m_Pressed = false;
        m_Forward = true;
        MoveIn->start();
    }
}

void VistaButton::handleMouseUp(qint16 Button, qint16 Shift, float X, float Y)
{
    QPointer<VistaButton> self(this);
    emit MouseUp(Button, Shift, X, Y);
    if (!self || !isEnabled())
        return;
    // A fade still running at release is cut short to the hover cell; otherwise the release fade
    // plays from the pressed look to the hover look.
    if (MoveIn->isActive()) {
        m_Pressed = false;
        MoveIn->stop();
        DrawCell(3);
    } else {
        m_Frame = 0;
        m_Pressed = true;
        m_Forward = true;
        MoveIn->start();
    }
}

// ---- timers ----

void VistaButton::tickMoveIn()
{
    if (!MoveIn->isActive())
        return;
    if (!isEnabled()) {
        MoveIn->stop();
        return;
    }
    PaintCell((m_Pressed ? downs : moves).cell(m_Frame));
    m_Frame = static_cast<qint16>(m_Frame + (m_Forward ? 1 : -1));
    // Forward runs paint frames 0 to 4 and stop at 5; the leave run starts at 4 and stops at -1,
    // ending on the normal look.
    if (m_Frame == 5 || m_Frame == -1) {
        if (m_Pressed)
            m_Pressed = false;
        MoveIn->stop();
    }
}

void VistaButton::setCursorSource(CursorSource source)
{
    // An empty function is replaced by the real cursor, so the poll never calls an empty source.
    m_cursorSource = source ? std::move(source) : CursorSource([] { return QCursor::pos(); });
}

void VistaButton::tickLeavePoll()
{
    if (!Timer1->isActive())
        return;
    const QPoint p = mapFromGlobal(m_cursorSource());
    // The right and bottom edges still count as inside.
    if (p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height())
        return;
    Timer1->stop();
    QPointer<VistaButton> self(this);
    emit MouseOut();
    if (!self || !isEnabled())
        return;
    m_Hover = false;
    m_Pressed = false;
    // Backward through the hover fade; clearing m_Pressed means even a leave during a release fade
    // fades from hover to normal.
    m_Frame = 4;
    m_Forward = false;
    MoveIn->start();
}

// ---- keyboard ----

void VistaButton::keyPressEvent(QKeyEvent* e)
{
    QPointer<VistaButton> self(this);
    // Handlers get references to these copies, but the switch below reads e->key(), so a handler
    // changing the code does not change what the button does.
    qint16 code = KeyCodes::keyCode(e->key());
    qint16 shift = KeyCodes::shiftCode(e->modifiers());
    emit KeyDown(code, shift);
    if (!self)
        return;
    if (!e->text().isEmpty()) {
        qint16 ascii = static_cast<qint16>(e->text().at(0).unicode());
        emit KeyPress(ascii);
        if (!self)
            return;
    }
    switch (e->key()) {
    case Qt::Key_Space:
        // Auto-repeat is ignored, so a held Space shows the pressed cell once and clicks once, on
        // release.
        if (!e->isAutoRepeat()) {
            m_spaceDown = true;
            DrawCell(1);
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!e->isAutoRepeat())
            emit Click();
        break;
    default:
        QWidget::keyPressEvent(e); // unhandled keys go on to the window (Escape closes a dialog)
    }
}

void VistaButton::keyReleaseEvent(QKeyEvent* e)
{
    QPointer<VistaButton> self(this);
    qint16 code = KeyCodes::keyCode(e->key());
    qint16 shift = KeyCodes::shiftCode(e->modifiers());
    emit KeyUp(code, shift);
    if (!self)
        return;
    // Only a Space whose press was seen here clicks, so one pressed elsewhere and released on the
    // button does not.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && m_spaceDown) {
        m_spaceDown = false;
        Redraw();
        emit Click();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void VistaButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void VistaButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // Losing focus with Space held cancels without a click and restores the resting cell.
    if (m_spaceDown) {
        m_spaceDown = false;
        Redraw();
    }
    update();
}
