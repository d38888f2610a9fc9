#include "ui/options/frmOptions.h"

#include "platform/AppContext.h"
#include "platform/InterfaceFont.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "settings/LanguageKeys.h"
#include "settings/Readings.h"
#include "settings/Settings.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <optional>

namespace {

constexpr int LowestLevel = 125;
constexpr int HighestLevel = 255;

const QString AlternativeItem = QStringLiteral("Русский_падонак");

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* control = new QCheckBox(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// A check box writes its key the moment it changes, also when the load step sets it.
void storeOnToggle(QCheckBox* box, const Settings& settings, Option::Key key)
{
    QObject::connect(box, &QCheckBox::toggled, box,
                     [&settings, key](bool checked) { settings.saveFlag(key, checked); });
}

} // namespace

frmOptions::frmOptions(AppContext& context, QWidget* owner) : QWidget(owner), m_context(context)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Настройка программы"));
    // A plain dialog frame: tool windows lose activation and focus on some desktops.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Closing unloads the window: the next opening reads everything again.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(interfaceFont());
    setFixedSize(Twips::px(5310), Twips::px(2325));

    Label1 = WindowKit::label(this, "Label1", QStringLiteral("Уровень прозрачности (125-255):"),
                              Twips::rect(120, 240, 3255, 255));

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(Twips::rect(120, 480, 4335, 255));
    HScroll1->setRange(LowestLevel, HighestLevel);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setValue(LowestLevel);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(4560, 480, 615, 285));

    chkRunsCount =
        checkBox(this, "chkRunsCount", QStringLiteral("Показывать счётчик запусков"), Twips::rect(120, 840, 2655, 255));
    chkSplash = checkBox(this, "chkSplash", QStringLiteral("Показывать заставку"), Twips::rect(120, 1200, 2055, 255));
    Check1 =
        checkBox(this, "Check1", QStringLiteral("Убрать рекламу при запуске."), Twips::rect(2400, 1200, 2775, 255));
    chkOnTop = checkBox(this, "chkOnTop", QStringLiteral("Поверх всех окон"), Twips::rect(120, 1560, 2415, 255));

    Label2 = WindowKit::label(this, "Label2", QStringLiteral("Язык"), Twips::rect(120, 1920, 615, 255));
    Label2->hide();
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(Twips::rect(840, 1860, 2175, 315));
    Combo1->addItems({LanguageKeys::russian(), AlternativeItem});
    Combo1->setCurrentIndex(-1);
    Combo1->hide();

    VistaButton3 = new VistaButton(this);
    VistaButton3->setObjectName(QStringLiteral("VistaButton3"));
    VistaButton3->setCaption(QStringLiteral("OK"));
    VistaButton3->setGeometry(Twips::rect(3840, 1800, 1335, 375));

    // Hidden below the client area: never seen, but its key is kept.
    Taskkill_c = checkBox(this, "Taskkill_c", QStringLiteral("Выход через taskkill (если вылетает ошибка)"),
                          Twips::rect(120, 2400, 3735, 255));
    Taskkill_c->hide();

    const Settings& settings = m_context.settings();
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmOptions::HScroll1_Change);
    connect(Text1, &QLineEdit::textChanged, this, &frmOptions::Text1_Change);
    storeOnToggle(chkRunsCount, settings, Option::ShowRun);
    storeOnToggle(chkSplash, settings, Option::SplashScreen);
    storeOnToggle(Check1, settings, Option::Adds);
    storeOnToggle(Taskkill_c, settings, Option::TaskKill);
    connect(chkOnTop, &QCheckBox::toggled, this, &frmOptions::chkOnTop_Click);
    // Only a person's pick changes the language; the load step's choice of the shown item does not.
    connect(Combo1, &QComboBox::textActivated, this, &frmOptions::Combo1_Click);
    connect(VistaButton3, &VistaButton::Click, this, &QWidget::close);
}

frmOptions* frmOptions::open(AppContext& context, QWidget* owner)
{
    return WindowKit::present(context.window<frmOptions>([&] {
        auto* made = new frmOptions(context, owner);
        made->Form_Load();
        return made;
    }),
                              {Qt::ApplicationModal, WindowKit::Showing::Place::Centre});
}

void frmOptions::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    GetSettingOptions();

    const Settings& settings = m_context.settings();
    const QString lang = settings.text(Option::Lang);
    if (lang.isEmpty() || lang == LanguageKeys::russian())
        Combo1->setCurrentText(LanguageKeys::russian());
    if (lang == LanguageKeys::alternative()) {
        Combo1->setCurrentText(AlternativeItem);
        Combo1->show();
        Label2->show();
    }
    const QString taskkill = settings.text(Option::TaskKill);
    if (taskkill == QStringLiteral("0") || taskkill.isEmpty())
        Taskkill_c->setChecked(false);
    if (settings.text(Option::Adds) == QStringLiteral("1"))
        Check1->setChecked(true);
    if (taskkill == QStringLiteral("1"))
        Taskkill_c->setChecked(true);
    LoadLanguage(m_context, this);
}

void frmOptions::GetSettingOptions()
{
    const Settings& settings = m_context.settings();
    WindowServices::ApplyWindowSettings(settings, this);
    // Each box that differs from the design writes back what was just read, so nothing changes.
    chkSplash->setChecked(settings.flag(Option::SplashScreen));
    chkRunsCount->setChecked(settings.flag(Option::ShowRun));
    chkOnTop->setChecked(settings.flag(Option::OnTop));

    const std::optional<qint16> stored = Readings::number(settings.text(Option::TraspLevel));
    if (stored && *stored >= LowestLevel && *stored <= HighestLevel) {
        HScroll1->setValue(*stored);
    } else {
        // A level the scroll bar cannot show is shown as the windows use it, and stays stored as it
        // is until the user picks a level.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setValue(qBound(LowestLevel, int(settings.number(Option::TraspLevel)), HighestLevel));
    }
    const QSignalBlocker quiet(Text1);
    Text1->setText(QString::number(HScroll1->value()));
}

void frmOptions::HScroll1_Change(int value)
{
    const QString level = QString::number(value);
    if (Text1->text() != level)
        Text1->setText(level);
    // The windows follow every step; the file is written once the level settles.
    m_context.settings().saveSettled(Option::TraspLevel, level);
    qint16 applied = qint16(value);
    WindowServices::SetTransparency(this, applied);
    // Where the windowing system cannot show translucent windows the level only waits for a
    // desktop that can.
    if (!WindowServices::translucencySupported()) {
        HScroll1->setEnabled(false);
        Text1->setEnabled(false);
    }
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    m_context.settings().flush();
    QWidget::closeEvent(event);
}

void frmOptions::Text1_Change(const QString& text)
{
    // Partial numbers while a level is typed ("2", "20") are not levels yet.
    bool isNumber = false;
    const int level = text.trimmed().toInt(&isNumber);
    if (isNumber && level >= LowestLevel && level <= HighestLevel)
        HScroll1->setValue(level);
}

void frmOptions::chkOnTop_Click(bool checked)
{
    // The main window follows the stored value; this window, modal above it, moves last.
    m_context.settings().saveFlag(Option::OnTop, checked);
    if (checked)
        WindowServices::MakeTopmost(this);
    else
        WindowServices::MakeNotTopmost(this);
    raise();
}

void frmOptions::Combo1_Click(const QString& text)
{
    if (text == LanguageKeys::russian()) {
        m_context.settings().save(Option::Lang, LanguageKeys::russian());
        LoadLanguage(m_context, this);
    } else if (text == AlternativeItem) {
        m_context.settings().save(Option::Lang, LanguageKeys::alternative());
        LoadLanguage(m_context, this);
    }
}
