#include "platform/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Artwork {

namespace {

QPainterPath eggPath(const QRectF& box)
{
    // An egg: a narrower top half over a rounder bottom half.
    const qreal cx = box.center().x();
    const qreal w = box.width() * 0.8;
    const qreal top = box.top() + box.height() * 0.03;
    const qreal bottom = box.bottom() - box.height() * 0.03;
    const qreal waist = top + (bottom - top) * 0.58;
    QPainterPath path(QPointF(cx, top));
    path.cubicTo(QPointF(cx + w * 0.42, top), QPointF(cx + w * 0.5, waist - (bottom - top) * 0.2),
                 QPointF(cx + w * 0.5, waist));
    path.cubicTo(QPointF(cx + w * 0.5, bottom), QPointF(cx - w * 0.5, bottom), QPointF(cx - w * 0.5, waist));
    path.cubicTo(QPointF(cx - w * 0.5, waist - (bottom - top) * 0.2), QPointF(cx - w * 0.42, top), QPointF(cx, top));
    return path;
}

void paintEgg(QPainter& p, const QRectF& box)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath egg = eggPath(box);
    QRadialGradient shade(box.left() + box.width() * 0.38, box.top() + box.height() * 0.35, box.width() * 0.7);
    shade.setColorAt(0, QColor(255, 246, 214));
    shade.setColorAt(0.55, QColor(250, 196, 70));
    shade.setColorAt(1, QColor(196, 112, 24));
    p.fillPath(egg, shade);

    // Painted bands, as on a decorated Easter egg.
    p.save();
    p.setClipPath(egg);
    const qreal h = box.height();
    p.fillRect(QRectF(box.left(), box.top() + h * 0.40, box.width(), h * 0.10), QColor(200, 40, 50));
    p.fillRect(QRectF(box.left(), box.top() + h * 0.62, box.width(), h * 0.07), QColor(40, 90, 180));
    if (box.width() >= 24) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        const qreal r = box.width() * 0.045;
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(box.left() + box.width() * (0.2 + 0.15 * i), box.top() + h * 0.56), r, r);
    }
    p.restore();

    p.setPen(QPen(QColor(120, 60, 10), qMax<qreal>(1.0, box.width() / 32.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(egg);
}

} // namespace

QPixmap eggPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintEgg(p, QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return pixmap;
}

QIcon icon(const QString& name)
{
    if (name != QStringLiteral("AAA"))
        return QIcon();
    QIcon result;
    for (int size : {16, 24, 32, 48})
        result.addPixmap(eggPicture(size));
    return result;
}

QPixmap banner(const QString& partnerDomain)
{
    QPixmap pixmap(338, 94);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 94);
    sky.setColorAt(0, QColor(52, 98, 170));
    sky.setColorAt(1, QColor(18, 42, 92));
    p.fillRect(pixmap.rect(), sky);
    paintEgg(p, QRectF(10, 9, 60, 76));

    QFont heading = p.font();
    heading.setPixelSize(19);
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(QColor(255, 236, 150));
    p.drawText(QRect(82, 10, 250, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Секреты и пасхалки"));

    QFont body = p.font();
    body.setPixelSize(12);
    body.setBold(false);
    p.setFont(body);
    p.setPen(QColor(230, 236, 248));
    p.drawText(QRect(82, 38, 250, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Новые находки каждый день"));
    body.setBold(true);
    body.setUnderline(true);
    p.setFont(body);
    p.setPen(Qt::white);
    p.drawText(QRect(82, 62, 250, 22), Qt::AlignLeft | Qt::AlignVCenter, partnerDomain);

    p.setPen(QColor(10, 20, 50));
    p.setBrush(Qt::NoBrush);
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace Artwork
