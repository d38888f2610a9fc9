#pragma once

#include "widgets/PropertyBag.h"
#include "widgets/VistaButtonStrips.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// The program's push button: a bitmap face stretched over the control, a centred caption label and a fade
// between its looks when the pointer enters, leaves, presses and releases.
class VistaButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
    Q_PROPERTY(qint32 State READ State WRITE setState)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ Font WRITE setButtonFont)

public:
    explicit VistaButton(QWidget* parent = nullptr);
    ~VistaButton() override;

    // The control's own enabled flag; QWidget::setEnabled gives the same look.
    bool Enabled() const;
    void setEnabledState(bool New_Enabled);

    // 0: normal resting look, 1: highlighted (cyan ring); other values keep the resting look as it was.
    qint32 State() const;
    void setState(qint32 vNewValue);

    // The label's text; "&" marks the access key.
    QString Caption() const;
    void setCaption(const QString& vNewCaption);

    QFont Font() const;
    void setButtonFont(const QFont& vNewFont);

    // The font a new button starts with: the application's font at 8.25 points.
    static QFont defaultFont();

    // A new instance placed on a window: enabled, captioned with its object name, in its container's font.
    void InitProperties();
    void ReadProperties(const PropertyBag& PropBag);
    void WriteProperties(PropertyBag& PropBag) const;

    // Where the leave poll reads the pointer (global coordinates); the real cursor unless replaced.
    using CursorSource = std::function<QPoint()>;
    void setCursorSource(CursorSource source);

    // One step of each timer; the timers call these, and tests step them directly.
    void tickMoveIn();
    void tickLeavePoll();

    QSize sizeHint() const override;

signals:
    // The events, in the order windows number them.
    void Click();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseOut();
    void MouseDown(qint16& Button, qint16& Shift, float& x, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& x, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& x, float& Y);

    // A persisted property changed ("State", "Enabled", "Caption", "Font").
    void PropertyChanged(const QString& PropertyName);

protected:
    // Shows an 18 × 21 cell over the whole control by the nine-piece rule.
    virtual void PaintCell(const QImage& picture);
    void DrawCell(int index);
    void Redraw();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    QLabel* lbl;
    QTimer* MoveIn;
    QTimer* Timer1;
    const PictureStrip& pc;
    const PictureStrip& moves;
    const PictureStrip& downs;

private:
    void handleMouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void handleMouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void handleMouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void handleResize();
    void centreLabel();
    void applyEnabledLook();
    QFont ambientFont() const;

    qint16 m_Frame = 0;
    bool m_Forward = false;
    bool m_Pressed = false;
    bool m_Hover = false;
    qint16 m_Cell = 0;
    qint32 m_State = 0;
    QFont m_Font;

    QImage m_shown;            // the cell the face shows now
    bool m_clickArmed = false; // the left button went down on the control
    bool m_spaceDown = false;  // Space is held: pressed look, click on release
    CursorSource m_cursorSource;
};
