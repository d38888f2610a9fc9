#include "ui/presentation/PresentationArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace PresentationArt {

namespace {

// A transparent canvas of the logical size at the given ratio; the painter draws in logical units.
QPixmap canvas(QSize size, qreal dpr)
{
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The hover versions: the same picture with white laid over what is drawn.
QPixmap lighter(QPixmap pixmap)
{
    QPainter p(&pixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), QColor(255, 255, 255, 90));
    return pixmap;
}

QPainterPath egg(const QRectF& box)
{
    const qreal cx = box.center().x();
    const qreal w = box.width();
    const qreal top = box.top();
    const qreal bottom = box.bottom();
    const qreal waist = top + box.height() * 0.6;
    QPainterPath path(QPointF(cx, top));
    path.cubicTo(QPointF(cx + w * 0.42, top), QPointF(cx + w * 0.5, waist - box.height() * 0.22),
                 QPointF(cx + w * 0.5, waist));
    path.cubicTo(QPointF(cx + w * 0.5, bottom + box.height() * 0.02),
                 QPointF(cx - w * 0.5, bottom + box.height() * 0.02), QPointF(cx - w * 0.5, waist));
    path.cubicTo(QPointF(cx - w * 0.5, waist - box.height() * 0.22), QPointF(cx - w * 0.42, top), QPointF(cx, top));
    return path;
}

// A decorated egg with a zig-zag band and dots, the program's emblem.
void paintEgg(QPainter& p, const QRectF& box, const QColor& light, const QColor& dark)
{
    const QPainterPath shape = egg(box);
    QRadialGradient shade(box.left() + box.width() * 0.36, box.top() + box.height() * 0.32, box.width() * 0.75);
    shade.setColorAt(0, light);
    shade.setColorAt(1, dark);
    p.fillPath(shape, shade);
    p.save();
    p.setClipPath(shape);
    const qreal h = box.height();
    const qreal w = box.width();
    QPainterPath zigzag;
    const int teeth = 7;
    zigzag.moveTo(box.left(), box.top() + h * 0.48);
    for (int i = 0; i <= teeth * 2; ++i)
        zigzag.lineTo(box.left() + w * i / (teeth * 2.0), box.top() + h * (i % 2 ? 0.42 : 0.52));
    zigzag.lineTo(box.right(), box.top() + h * 0.62);
    for (int i = teeth * 2; i >= 0; --i)
        zigzag.lineTo(box.left() + w * i / (teeth * 2.0), box.top() + h * (i % 2 ? 0.56 : 0.64));
    zigzag.closeSubpath();
    p.fillPath(zigzag, QColor(255, 255, 255, 215));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 120));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(box.left() + w * (0.18 + 0.16 * i), box.top() + h * 0.76), w * 0.045, w * 0.045);
    p.restore();
    p.setPen(QPen(dark.darker(160), qMax<qreal>(1.0, w / 40.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void paintWeb(QPainter& p, QSizeF s)
{
    const QRectF globe(4, 1.5, s.height() - 3, s.height() - 3);
    QRadialGradient sea(globe.left() + globe.width() * 0.35, globe.top() + globe.height() * 0.3, globe.width() * 0.7);
    sea.setColorAt(0, QColor(140, 200, 255));
    sea.setColorAt(1, QColor(20, 80, 170));
    p.setPen(QPen(QColor(10, 40, 100), 1.2));
    p.setBrush(sea);
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(210, 235, 255, 200), 1));
    p.drawEllipse(globe.adjusted(globe.width() * 0.3, 0, -globe.width() * 0.3, 0));
    p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    for (qreal k : {0.27, 0.73})
        p.drawLine(QPointF(globe.left() + globe.width() * 0.07, globe.top() + globe.height() * k),
                   QPointF(globe.right() - globe.width() * 0.07, globe.top() + globe.height() * k));
    // The arrow, pointing out of the globe to the right.
    QPainterPath arrow;
    const qreal y = s.height() * 0.55;
    arrow.moveTo(s.width() * 0.45, y - 3.5);
    arrow.lineTo(s.width() - 12, y - 3.5);
    arrow.lineTo(s.width() - 12, y - 9);
    arrow.lineTo(s.width() - 1.5, y);
    arrow.lineTo(s.width() - 12, y + 9);
    arrow.lineTo(s.width() - 12, y + 3.5);
    arrow.lineTo(s.width() * 0.45, y + 3.5);
    arrow.closeSubpath();
    QLinearGradient green(0, y - 9, 0, y + 9);
    green.setColorAt(0, QColor(150, 235, 110));
    green.setColorAt(1, QColor(40, 150, 30));
    p.setPen(QPen(QColor(20, 90, 20), 1));
    p.setBrush(green);
    p.drawPath(arrow);
}

void paintMail(QPainter& p, QSizeF s)
{
    const QRectF body(2, s.height() * 0.2, s.width() - 4, s.height() * 0.6);
    QLinearGradient paper(0, body.top(), 0, body.bottom());
    paper.setColorAt(0, QColor(255, 252, 236));
    paper.setColorAt(1, QColor(222, 210, 170));
    p.setPen(QPen(QColor(120, 100, 60), 1.2));
    p.setBrush(paper);
    p.drawRoundedRect(body, 2, 2);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + body.height() * 0.58);
    flap.lineTo(body.topRight());
    p.setBrush(QColor(240, 228, 190));
    p.drawPath(flap);
    p.drawLine(body.bottomLeft(), QPointF(body.left() + body.width() * 0.38, body.top() + body.height() * 0.45));
    p.drawLine(body.bottomRight(), QPointF(body.right() - body.width() * 0.38, body.top() + body.height() * 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40));
    p.drawEllipse(QPointF(body.center().x(), body.top() + body.height() * 0.55), 4, 4);
}

void paintFigure(QPainter& p, QPointF head, qreal r, const QColor& colour)
{
    QRadialGradient shade(head.x() - r * 0.3, head.y() - r * 0.3, r * 2);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(200), 1));
    p.setBrush(shade);
    p.drawEllipse(head, r, r);
    QPainterPath body;
    body.moveTo(head.x() - r * 1.6, head.y() + r * 3.1);
    body.cubicTo(QPointF(head.x() - r * 1.6, head.y() + r * 1.0), QPointF(head.x() + r * 1.6, head.y() + r * 1.0),
                 QPointF(head.x() + r * 1.6, head.y() + r * 3.1));
    body.closeSubpath();
    p.drawPath(body);
}

void paintMessenger(QPainter& p, QSizeF s)
{
    const qreal r = s.height() * 0.17;
    paintFigure(p, QPointF(s.width() * 0.34, s.height() * 0.26), r, QColor(60, 170, 60));
    paintFigure(p, QPointF(s.width() * 0.64, s.height() * 0.34), r, QColor(230, 140, 30));
    // A small flower-like badge: the "online" mark of a messenger list.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 60, 50));
    for (int i = 0; i < 6; ++i) {
        const qreal a = i * M_PI / 3;
        p.drawEllipse(QPointF(s.width() - 7 + 3.2 * qCos(a), 7 + 3.2 * qSin(a)), 2.2, 2.2);
    }
    p.setBrush(QColor(255, 230, 80));
    p.drawEllipse(QPointF(s.width() - 7, 7), 2.2, 2.2);
}

void paintForum(QPainter& p, QSizeF s)
{
    const qreal r = s.height() * 0.16;
    paintFigure(p, QPointF(s.width() * 0.22, s.height() * 0.4), r, QColor(70, 110, 200));
    paintFigure(p, QPointF(s.width() * 0.78, s.height() * 0.4), r, QColor(170, 70, 160));
    // Speech bubbles between them.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(s.width() * 0.34, 1.5, s.width() * 0.32, s.height() * 0.28), 4, 4);
    p.drawRoundedRect(QRectF(s.width() * 0.38, s.height() * 0.36, s.width() * 0.26, s.height() * 0.24), 4, 4);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < 2; ++i)
        p.drawLine(QPointF(s.width() * 0.39, 5.5 + i * 4), QPointF(s.width() * 0.61, 5.5 + i * 4));
}

void paintTitle(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(pixelSize));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(box.translated(2, 2), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// A night sky of the given size with scattered stars, the same every time.
void paintSky(QPainter& p, QSizeF s, const QColor& top, const QColor& bottom)
{
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(QRectF(QPointF(0, 0), s), sky);
    quint32 seed = 20090621;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const qreal x = (seed >> 8) % 10000 / 10000.0 * s.width();
        seed = seed * 1664525u + 1013904223u;
        const qreal y = (seed >> 8) % 10000 / 10000.0 * s.height();
        p.setBrush(QColor(255, 255, 255, 80 + int(seed % 150)));
        p.drawEllipse(QPointF(x, y), 0.8 + (seed % 3) * 0.4, 0.8 + (seed % 3) * 0.4);
    }
}

} // namespace

QPixmap aboutLogo(bool hover, qreal dpr)
{
    QPixmap pixmap = canvas(QSize(116, 116), dpr);
    QPainter p(&pixmap);
    prepare(p);
    paintEgg(p, QRectF(20, 6, 76, 100), QColor(255, 226, 150), QColor(190, 60, 30));
    paintTitle(p, QRectF(0, 92, 116, 22), QStringLiteral("Velquist"), 15, QColor(230, 230, 230));
    p.end();
    return hover ? lighter(pixmap) : pixmap;
}

QSize contactSize(Contact kind)
{
    switch (kind) {
    case Contact::Web:
        return {47, 35};
    case Contact::Mail:
        return {50, 50};
    case Contact::Messenger:
        return {51, 43};
    case Contact::Forum:
        return {52, 43};
    }
    return {};
}

QPixmap contact(Contact kind, bool hover, qreal dpr)
{
    const QSize size = contactSize(kind);
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    prepare(p);
    switch (kind) {
    case Contact::Web:
        paintWeb(p, size);
        break;
    case Contact::Mail:
        paintMail(p, size);
        break;
    case Contact::Messenger:
        paintMessenger(p, size);
        break;
    case Contact::Forum:
        paintForum(p, size);
        break;
    }
    p.end();
    return hover ? lighter(pixmap) : pixmap;
}

QPixmap splash(qreal dpr)
{
    QPixmap pixmap = canvas(QSize(400, 200), dpr);
    QPainter p(&pixmap);
    prepare(p);
    paintSky(p, QSizeF(400, 200), QColor(14, 24, 70), QColor(70, 30, 90));
    paintEgg(p, QRectF(28, 34, 100, 132), QColor(255, 226, 150), QColor(190, 60, 30));
    paintTitle(p, QRectF(140, 40, 250, 64), QStringLiteral("Velquist"), 48, QColor(255, 214, 90));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(15);
    p.setFont(small);
    p.setPen(QColor(220, 225, 245));
    p.drawText(QRectF(140, 104, 250, 24), Qt::AlignCenter, QStringLiteral("каталог пасхалок"));
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(170, 175, 210));
    p.drawText(QRectF(140, 150, 250, 20), Qt::AlignCenter, QStringLiteral("версия 5.0"));
    p.setPen(QPen(QColor(255, 214, 90), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 398, 198));
    return pixmap;
}

QPixmap logo2(qreal dpr)
{
    QPixmap pixmap = canvas(QSize(475, 257), dpr);
    QPainter p(&pixmap);
    prepare(p);
    paintSky(p, QSizeF(475, 257), QColor(10, 50, 40), QColor(20, 20, 30));
    for (int i = 0; i < 3; ++i) {
        const QColor light[] = {QColor(190, 255, 190), QColor(190, 220, 255), QColor(255, 200, 230)};
        const QColor dark[] = {QColor(30, 130, 60), QColor(40, 70, 170), QColor(170, 40, 110)};
        paintEgg(p, QRectF(40 + i * 145, 40, 100, 132), light[i], dark[i]);
    }
    paintTitle(p, QRectF(0, 186, 475, 50), QStringLiteral("Нашёл! Нажми ещё раз"), 30, QColor(240, 240, 200));
    return pixmap;
}

QPixmap logo3(qreal dpr)
{
    QPixmap pixmap = canvas(QSize(474, 317), dpr);
    QPainter p(&pixmap);
    prepare(p);
    paintSky(p, QSizeF(474, 317), QColor(60, 20, 10), QColor(10, 10, 30));
    // A cracked egg, opened at last.
    paintEgg(p, QRectF(167, 60, 140, 186), QColor(255, 240, 190), QColor(200, 120, 30));
    QPainterPath crack;
    crack.moveTo(167, 140);
    for (int i = 1; i <= 10; ++i)
        crack.lineTo(167 + 14 * i, 140 + (i % 2 ? -12 : 8));
    p.setPen(QPen(QColor(60, 30, 10), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(crack);
    paintTitle(p, QRectF(0, 8, 474, 48), QStringLiteral("Velquist 5.0"), 34, QColor(255, 220, 120));
    paintTitle(p, QRectF(0, 254, 474, 50), QStringLiteral("Все пасхалки найдены"), 26, QColor(240, 240, 240));
    return pixmap;
}

} // namespace PresentationArt
