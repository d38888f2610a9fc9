#include "ui/presentation/HiddenLogo.h"

#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

HiddenLogo::HiddenLogo(AppContext& context, QWidget* owner, const Design& design)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_context(context), m_design(design)
{
    setObjectName(QLatin1String(design.name));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(Twips::px(design.widthTwips), Twips::px(design.heightTwips));
}

void HiddenLogo::load()
{
    m_picture = m_design.picture(devicePixelRatioF());
    if (m_design.centred) {
        const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
        move(screen.center() - rect().center());
    }
}

void HiddenLogo::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void HiddenLogo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        clicked();
}
