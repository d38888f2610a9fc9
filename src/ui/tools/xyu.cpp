#include "ui/tools/xyu.h"

#include "platform/AppContext.h"
#include "platform/InterfaceFont.h"
#include "platform/WindowServices.h"
#include "widgets/Twips.h"
#include "widgets/WindowKit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// The picture lives in this library's resources, which a static library must register itself.
static QPixmap jokePicture()
{
    Q_INIT_RESOURCE(tools);
    return QPixmap(QStringLiteral(":/tools/xyu.jpg"));
}

xyu::xyu() : QWidget(nullptr), m_picture(jokePicture())
{
    setObjectName(QStringLiteral("xyu"));
    setWindowTitle(QStringLiteral("xyu"));
    // Borderless and kept out of the task bar; it lives on its own after the small tool closes.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(interfaceFont());
    setFixedSize(Twips::px(2325), Twips::px(6180));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Согласно правилам лицензионного соглашения, т.к. запрещается просматривать "
                                       "исходный код программы, то этот рисунок никто не сможет увидеть, т.к. нет "
                                       "документированной процедуры его вызова."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(0, 4560, 2295, 1575));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->installEventFilter(this);
}

xyu* xyu::open(AppContext& context)
{
    return WindowKit::present(context.window<xyu>([&] {
        auto* made = new xyu;
        made->Form_Load();
        return made;
    }),
                              {Qt::NonModal, WindowKit::Showing::Place::Centre});
}

void xyu::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
}

bool xyu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void xyu::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (rect().contains(event->position().toPoint()))
        close();
}

void xyu::paintEvent(QPaintEvent* /*event*/)
{
    // The picture is the window's background, at its top-left corner.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
