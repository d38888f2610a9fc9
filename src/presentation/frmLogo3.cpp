#include "presentation/frmLogo3.h"

#include "platform/AppContext.h"
#include "platform/WindowServices.h"
#include "presentation/PresentationArt.h"
#include "presentation/frmLogo2.h"
#include "widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

frmLogo3::frmLogo3(AppContext& context, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_context(context)
{
    setObjectName(QStringLiteral("frmLogo3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(Twips::px(7125), Twips::px(4770));
}

frmLogo3* frmLogo3::open(AppContext& context, QWidget* owner)
{
    frmLogo3* logo = context.window<frmLogo3>([&]() -> frmLogo3* {
        auto* made = new frmLogo3(context, owner);
        made->m_picture = PresentationArt::logo3(made->devicePixelRatioF());
        return made;
    });
    logo->show();
    logo->raise();
    return logo;
}

void frmLogo3::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void frmLogo3::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    if (auto* first = m_context.existingWindow<frmLogo2>())
        first->close();
    close();
}
