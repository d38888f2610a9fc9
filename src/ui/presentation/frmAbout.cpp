#include "ui/presentation/frmAbout.h"

#include "music/ModulePlayer.h"
#include "platform/AppContext.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "ui/presentation/PresentationArt.h"
#include "ui/presentation/PresentationTexts.h"
#include "ui/presentation/frmTitles.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

const QColor Silver(192, 192, 192);
const QColor DarkGrey(64, 64, 64);
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Navy(0, 0, 128);
const QColor Grey(128, 128, 128);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);

constexpr int LogoLeft = 0;
constexpr int LogoTop = 120;
constexpr int LogoSize = 1740;
constexpr int LogoStep = 250;

void setColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

// The fonts of the layout: Arial for the icon captions, the program's bold face for the links.
QFont arial()
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(8.25);
    return font;
}

QFont boldSans()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

// The icon captions were laid out with runs of blanks that push each word onto a line of its own in
// the narrow box, the first line left empty; Qt's wrapping drops such blanks, so the lines are
// made here.
QString wrappedLikeDesigned(const QString& caption)
{
    return QLatin1Char('\n') + caption.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

// Twips to pixels for positions that may go above the window's top (the lifted logo).
QRect twipsRect(int left, int top, int width, int height)
{
    const auto px = [](int twips) { return qRound(twips / double(Twips::TwipsPerPixel)); };
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace

frmAbout::frmAbout(AppContext& context, QWidget* owner, MusicPlayerFactory players)
    : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_context(context), m_players(std::move(players))
{
    if (!m_players)
        m_players = [] { return std::make_unique<ModulePlayer>(); };
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Velquist 5.X"));
    setFixedSize(Twips::px(6720), Twips::px(3510));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Black);
    setPalette(palette);
    setMouseTracking(true);
    buildControls();
}

frmAbout* frmAbout::open(AppContext& context, QWidget* owner, MusicPlayerFactory players)
{
    frmAbout* about =
        context.window<frmAbout>([&]() -> frmAbout* { return new frmAbout(context, owner, std::move(players)); });
    if (!about->isVisible())
        about->Form_Load();
    return WindowKit::present(about, {Qt::ApplicationModal});
}

void frmAbout::buildControls()
{
    const auto label = [this](QLabel*& control, const char* name, const QRect& place, const QString& text,
                              QWidget* parent = nullptr) {
        control = new QLabel(text, parent ? parent : this);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(place);
        control->setWordWrap(true);
        control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control->setAttribute(Qt::WA_TranslucentBackground);
        setColour(control, Silver);
        m_controls << control;
    };
    label(Image1, "Image1", Twips::rect(LogoLeft, LogoTop, LogoSize, LogoSize), QString());
    label(Label1, "Label1", Twips::rect(1800, 120, 2415, 255), QStringLiteral("Velquist 5.X"));
    label(Label2, "Label2", Twips::rect(1800, 360, 3255, 375), PresentationTexts::authorLine());
    label(Label3, "Label3", Twips::rect(1800, 600, 2895, 495), PresentationTexts::programmersLine());
    label(bd, "bd", Twips::rect(4200, 120, 2535, 255), QStringLiteral("Сборка от 21 июня 2009"));
    label(cmdWeb, "cmdWeb", Twips::rect(1845, 1080, 705, 525), QString());
    label(Image2, "Image2", Twips::rect(2685, 1035, 750, 750), QString());
    label(Image3, "Image3", Twips::rect(3495, 1080, 765, 645), QString());
    label(Image4, "Image4", Twips::rect(4395, 1080, 780, 645), QString());
    cmdWeb->setToolTip(QStringLiteral("Сайт программы в интернете"));
    Image2->setToolTip(QStringLiteral("Написать письмо автору"));
    Image3->setToolTip(QStringLiteral("Скопировать номера ICQ в буфер обмена"));
    Image4->setToolTip(QStringLiteral("Форум программы"));

    label(Label5, "Label5", Twips::rect(1905, 1620, 630, 450),
          QStringLiteral("                 Сайт                   ICQ           Форум"));
    label(Label9, "Label9", Twips::rect(2680, 1620, 615, 375), QStringLiteral("           Почта"));
    label(Label10, "Label10", Twips::rect(3600, 1620, 495, 495), QStringLiteral("       ICQ"));
    label(Label11, "Label11", Twips::rect(4440, 1620, 615, 495), QStringLiteral("     Форум"));
    for (QLabel* caption : {Label5, Label9, Label10, Label11}) {
        caption->setFont(arial());
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setText(wrappedLikeDesigned(caption->text()));
    }
    label(Label8, "Label8", Twips::rect(5640, 1080, 975, 495), QStringLiteral("Прислать пасхалку"));
    label(Label4, "Label4", Twips::rect(5400, 1800, 1335, 495), PresentationTexts::makerLine());
    Label8->setFont(boldSans());
    Label4->setFont(boldSans());
    Label8->setCursor(Qt::PointingHandCursor);

    Frame1 = new QGroupBox(QStringLiteral("Реклама:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::rect(120, 2400, 6495, 975));
    Frame1->setFlat(false);
    setColour(Frame1, Grey);
    m_controls << Frame1;
    label(Label6, "Label6", Twips::rect(120, 240, 6015, 495),
          m_context.links().partnerDomain() +
              QStringLiteral(" - Мультимедийный портал, содержащий видео, софт, музыку, игры. Только проверенные "
                             "версии софта без вирусов и рекламы."),
          Frame1);
    setColour(Label6, Grey);
    Label6->setCursor(Qt::PointingHandCursor);

    VistaButton1 = new VistaButton(this);
    VistaButton1->setObjectName(QStringLiteral("VistaButton1"));
    VistaButton1->setGeometry(Twips::rect(4800, 480, 1815, 375));
    VistaButton1->setCaption(QStringLiteral("Команда Velquist"));
    connect(VistaButton1, &VistaButton::Click, this, &frmAbout::VistaButton1_Click);
    connect(VistaButton1, &VistaButton::MouseMove, this, [this](qint16&, qint16&, float&, float&) { reset(); });

    for (QWidget* control : std::as_const(m_controls)) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
}

void frmAbout::drawPictures()
{
    using PresentationArt::Contact;
    const qreal dpr = devicePixelRatioF();
    Image9 = PresentationArt::contact(Contact::Web, false, dpr);
    Image7 = PresentationArt::contact(Contact::Web, true, dpr);
    Image10 = PresentationArt::contact(Contact::Mail, false, dpr);
    Image6 = PresentationArt::contact(Contact::Mail, true, dpr);
    Image11 = PresentationArt::contact(Contact::Messenger, false, dpr);
    Image8 = PresentationArt::contact(Contact::Messenger, true, dpr);
    Image12 = PresentationArt::contact(Contact::Forum, false, dpr);
    Image5 = PresentationArt::contact(Contact::Forum, true, dpr);
    Image14 = PresentationArt::aboutLogo(false, dpr);
    Image13 = PresentationArt::aboutLogo(true, dpr);
}

void frmAbout::Form_Load()
{
    // Each showing starts from the design layout and looks; only the game's counters go on.
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), false);
    GetSettingAbout();
    drawPictures();
    m_logoTop = LogoTop;
    Image1->setGeometry(Twips::rect(LogoLeft, LogoTop, LogoSize, LogoSize));
    Image1->setPixmap(Image14);
    cmdWeb->setPixmap(Image9);
    Image2->setPixmap(Image10);
    Image3->setPixmap(Image11);
    Image4->setPixmap(Image12);
    for (QLabel* caption : {Label5, Label9, Label10, Label11})
        setColour(caption, DarkGrey);
    setColour(Label8, Red);
    setColour(Label4, Navy);
    Label1->setText(QStringLiteral("Velquist ") + m_context.FullVersion);
    setWindowTitle(QStringLiteral("Velquist ") + m_context.ProgVersion);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    LoadLanguage(m_context, this);
}

void frmAbout::GetSettingAbout()
{
    WindowServices::ApplyWindowSettings(m_context.settings(), this);
}

void frmAbout::reset()
{
    cmdWeb->setPixmap(Image9);
    Image1->setPixmap(Image14);
    Image2->setPixmap(Image10);
    Image3->setPixmap(Image11);
    Image4->setPixmap(Image12);
    setColour(Label8, Red);
    setColour(Label4, Navy);
    for (QLabel* caption : {Label5, Label9, Label10, Label11})
        setColour(caption, Black);
}

void frmAbout::hover(QObject* control)
{
    if (control == cmdWeb || control == Label5) {
        reset();
        cmdWeb->setPixmap(Image7);
        setColour(Label5, White);
    } else if (control == Image4 || control == Label11) {
        reset();
        Image4->setPixmap(Image5);
        setColour(Label11, White);
    } else if (control == Image2 || control == Label9) {
        Image2->setPixmap(Image6);
        setColour(Label9, White);
    } else if (control == Image3 || control == Label10) {
        Image3->setPixmap(Image8);
        setColour(Label10, White);
    } else if (control == Image1) {
        Image1->setPixmap(Image13);
    } else if (control == Label4) {
        reset();
        setColour(Label4, White);
    } else if (control == Label8) {
        reset();
        setColour(Label8, Green);
    } else if (control == Label2 || control == Label3) {
        reset();
    }
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || !m_controls.contains(control))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        hover(watched);
        // Moves over a control never reach the window background, whose move resets everything.
        return true;
    case QEvent::MouseButtonPress:
        if (watched == Label1)
            reset();
        else if (watched == Label8)
            setColour(Label8, Green);
        return true;
    case QEvent::MouseButtonDblClick:
        m_doubleClicked = true;
        if (watched == Image1)
            Image1_DblClick();
        return true;
    case QEvent::MouseButtonRelease: {
        if (watched == Label8)
            setColour(Label8, Green);
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool secondOfDouble = m_doubleClicked;
        m_doubleClicked = false;
        if (mouse->button() == Qt::LeftButton && control->rect().contains(mouse->position().toPoint()) &&
            !secondOfDouble)
            clicked(watched);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmAbout::mouseMoveEvent(QMouseEvent* event)
{
    reset();
    QWidget::mouseMoveEvent(event);
}

void frmAbout::clicked(QObject* control)
{
    const WebLinks& links = m_context.links();
    if (control == cmdWeb || control == Label5)
        openLink(links.productSite);
    else if (control == Image2 || control == Label9)
        openLink(QStringLiteral("mailto:") + links.authorMail);
    else if (control == Image4 || control == Label11)
        openLink(links.productPage(QStringLiteral("/forum")));
    else if (control == Label4)
        openLink(links.productPage(QStringLiteral("/")));
    else if (control == Label8)
        openLink(links.productPage(QStringLiteral("/forum/post.php?action=reply&forum=17&topic=13")));
    else if (control == Label6)
        openLink(links.partnerHome());
    else if (control == Image3 || control == Label10) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(PresentationTexts::messengerClipboard(links.messengers(control == Image3 ? 1 : 2)));
    } else if (control == Image1)
        Image1_Click();
}

void frmAbout::openLink(const QString& address)
{
    WindowServices::ShellOpen(m_context.shell(), address);
}

void frmAbout::Image1_Click()
{
    clicksUp += 1;
    if (clicksUp > 5) {
        m_logoTop += LogoStep;
        clicksDown += 1;
        if (clicksDown > 5)
            m_logoTop -= LogoStep;
    } else {
        m_logoTop -= LogoStep;
    }
    Image1->setGeometry(twipsRect(LogoLeft, m_logoTop, LogoSize, LogoSize));
}

void frmAbout::Image1_DblClick()
{
    for (const QString& text : PresentationTexts::doubleClickMessages())
        m_context.dialogs().message(this, text, UserDialogs::Buttons::Ok);
    for (const QString& count : {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")})
        m_context.dialogs().message(this, count, UserDialogs::Buttons::Ok);
    close();
}

void frmAbout::VistaButton1_Click()
{
    frmTitles::open(m_context, this, m_players());
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // The credits never outlive the window that opened them, nor does their music.
    if (auto* titles = m_context.existingWindow<frmTitles>())
        titles->close();
    QWidget::closeEvent(event);
}
