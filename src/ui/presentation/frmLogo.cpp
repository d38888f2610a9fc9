#include "ui/presentation/frmLogo.h"

#include "platform/AppContext.h"
#include "platform/WindowServices.h"
#include "ui/presentation/PresentationArt.h"
#include "ui/presentation/frmLogo2.h"
#include "widgets/Twips.h"
#include "widgets/WindowKit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int FullWidth = 6000;
constexpr int FullHeight = 3000;
constexpr int WidthStep = 250;
constexpr int HeightStep = 150;

int px(int twips)
{
    return qRound(twips / double(Twips::TwipsPerPixel));
}

} // namespace

frmLogo::frmLogo(AppContext& context) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_context(context)
{
    setObjectName(QStringLiteral("frmLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window takes over as it closes; closing the splash never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Twips::rect(0, 0, FullWidth, FullHeight));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(1920, 840, 2415, 1455));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->raise();
    Image1->installEventFilter(this);
    Label1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmLogo::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &frmLogo::Timer2_Timer);
}

frmLogo* frmLogo::open(AppContext& context)
{
    frmLogo* logo = context.window<frmLogo>([&]() -> frmLogo* {
        auto* made = new frmLogo(context);
        made->Form_Load();
        return made;
    });
    // The splash leaves the keys to whatever window the user is in.
    WindowKit::present(logo, {Qt::NonModal, WindowKit::Showing::Place::AsIs, false});
    logo->Timer1->start();
    return logo;
}

void frmLogo::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    Image1->setPixmap(PresentationArt::splash(devicePixelRatioF()));
    m_width = 0;
    m_height = 0;
    // A window cannot be empty; one pixel stands for nothing until the first tick.
    resize(1, 1);
    GetSettingLogo();
}

void frmLogo::GetSettingLogo()
{
    WindowServices::ApplyWindowSettings(m_context.settings(), this);
}

void frmLogo::Timer1_Timer()
{
    if (m_width != FullWidth)
        m_width += WidthStep;
    if (m_height != FullHeight)
        m_height += HeightStep;
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    const int screenWidth = screen.width() * Twips::TwipsPerPixel;
    const int screenHeight = screen.height() * Twips::TwipsPerPixel;
    setGeometry(screen.left() + px(screenWidth / 2 - m_width / 2), screen.top() + px(screenHeight / 2 - m_height / 2),
                qMax(1, px(m_width)), qMax(1, px(m_height)));
    // Only the first full-size tick starts the countdown; later ticks just keep the window centred.
    if (m_width == FullWidth && m_height == FullHeight && !Timer2->isActive() && !m_finished)
        Timer2->start();
}

void frmLogo::Timer2_Timer()
{
    finish();
}

void frmLogo::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    Timer1->stop();
    Timer2->stop();
    emit handOver();
    close();
}

bool frmLogo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Image1)
            finish();
        else if (watched == Label1)
            frmLogo2::open(m_context, nullptr);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
