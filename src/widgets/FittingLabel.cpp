#include "widgets/FittingLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace {

// Smaller than this no text is readable; it is cut there after all.
constexpr int SmallestPixels = 6;

} // namespace

QFont FittingLabel::fittedFont() const
{
    QFont fitted = font();
    const qreal room = contentsRect().width() - 2 * margin();
    int pixels = QFontInfo(fitted).pixelSize();
    while (pixels > SmallestPixels && QFontMetricsF(fitted).horizontalAdvance(text()) > room)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void FittingLabel::paintEvent(QPaintEvent* event)
{
    const QFont fitted = fittedFont();
    if (fitted == font() || wordWrap() || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(fitted);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), text(), foregroundRole());
}
