#include "presentation/frmLogo2.h"

#include "platform/AppContext.h"
#include "platform/WindowServices.h"
#include "presentation/PresentationArt.h"
#include "presentation/frmLogo3.h"
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

frmLogo2::frmLogo2(AppContext& context, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_context(context)
{
    setObjectName(QStringLiteral("frmLogo2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(Twips::px(7095), Twips::px(3825));
}

frmLogo2* frmLogo2::open(AppContext& context, QWidget* owner)
{
    frmLogo2* logo = context.window<frmLogo2>([&]() -> frmLogo2* {
        auto* made = new frmLogo2(context, owner);
        made->m_picture = PresentationArt::logo2(made->devicePixelRatioF());
        const QRect screen = (made->screen() ? made->screen() : QGuiApplication::primaryScreen())->geometry();
        made->move(screen.center() - made->rect().center());
        return made;
    });
    logo->show();
    logo->raise();
    return logo;
}

void frmLogo2::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void frmLogo2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    frmLogo3::open(m_context, nullptr);
}
