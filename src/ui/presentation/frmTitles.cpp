#include "ui/presentation/frmTitles.h"

#include "platform/AppContext.h"
#include "platform/WindowServices.h"
#include "ui/presentation/PresentationTexts.h"
#include "widgets/Twips.h"
#include "widgets/WindowKit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int Step = 7;     // twips per tick
constexpr int Margin = 200; // how far above the top the block goes before it starts again

int toTwips(int pixels)
{
    return pixels * Twips::TwipsPerPixel;
}

} // namespace

frmTitles::frmTitles(AppContext& context, QWidget* owner, std::unique_ptr<MusicPlayer> player)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_context(context), m_player(std::move(player))
{
    setObjectName(QStringLiteral("frmTitles"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("О программе"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);

    fraCast = new QWidget(this);
    fraCast->setObjectName(QStringLiteral("fraCast"));
    fraCast->setAutoFillBackground(true);
    QPalette frame = fraCast->palette();
    frame.setColor(QPalette::Window, QColor(6, 0, 0));
    fraCast->setPalette(frame);

    Text1 = new QPlainTextEdit(fraCast);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlainText(PresentationTexts::credits(context.links()));
    Text1->hide();

    lblCast = new QLabel(QStringLiteral("Титры"), fraCast);
    lblCast->setObjectName(QStringLiteral("lblCast"));
    // Opaque, so moving the block is a copy of what is already painted, not a repaint.
    lblCast->setAutoFillBackground(true);
    QPalette cast = lblCast->palette();
    cast.setColor(QPalette::Window, Qt::black);
    cast.setColor(QPalette::WindowText, Qt::white);
    lblCast->setPalette(cast);
    lblCast->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCast->setWordWrap(true);
    QFont font;
    font.setFamilies(
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(18);
    font.setWeight(QFont::Bold);
    lblCast->setFont(font);
    lblCast->installEventFilter(this);
    fraCast->installEventFilter(this);

    tmrCast = new QTimer(this);
    tmrCast->setObjectName(QStringLiteral("tmrCast"));
    tmrCast->setInterval(10);
    tmrCast->setTimerType(Qt::PreciseTimer);
    connect(tmrCast, &QTimer::timeout, this, &frmTitles::tmrCast_Timer);
}

frmTitles::~frmTitles()
{
    if (m_player)
        m_player->stop();
}

frmTitles* frmTitles::open(AppContext& context, QWidget* owner, std::unique_ptr<MusicPlayer> player)
{
    frmTitles* titles = context.window<frmTitles>([&]() -> frmTitles* {
        auto* made = new frmTitles(context, owner, std::move(player));
        made->Form_Load();
        return made;
    });
    return WindowKit::present(titles, {Qt::ApplicationModal, WindowKit::Showing::Place::FullScreen, true, true});
}

void frmTitles::Form_Load()
{
    if (m_player)
        m_player->start();
    WindowServices::MakeTopmost(this);
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    setGeometry(screen);
    lblCast->setText(Text1->toPlainText());
    // The block is laid out once, at the screen's width; the scroll only moves it.
    const int width = screen.width();
    const int height = lblCast->heightForWidth(width);
    fraCast->setGeometry(0, screen.height(), width, height);
    lblCast->setGeometry(0, 0, width, height);
    m_screenHeight = toTwips(screen.height());
    m_top = m_screenHeight;
    m_height = toTwips(height);
    placeBlock();
    tmrCast->start();
}

void frmTitles::tmrCast_Timer()
{
    m_top -= Step;
    if (m_top + m_height < -Margin)
        m_top = m_screenHeight;
    placeBlock();
}

void frmTitles::placeBlock()
{
    fraCast->move(0, qRound(m_top / double(Twips::TwipsPerPixel)));
}

bool frmTitles::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == lblCast || watched == fraCast) && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmTitles::mousePressEvent(QMouseEvent*)
{
    close();
}

void frmTitles::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty())
        close();
    else
        QWidget::keyPressEvent(event);
}

void frmTitles::closeEvent(QCloseEvent* event)
{
    tmrCast->stop();
    if (m_player)
        m_player->stop();
    event->accept();
}
