#include "ui/tools/Form1.h"

#include "platform/AppContext.h"
#include "platform/InterfaceFont.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "ui/tools/xyu.h"
#include "widgets/Twips.h"
#include "widgets/WindowKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* control = new QPushButton(caption, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setAutoDefault(false);
    return control;
}

const QColor LightGrey(224, 224, 224);

// A standard button whose caption wraps onto further lines, as the tall cleaning button's does.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(inside, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                             QPalette::ButtonText);
    }
};

} // namespace

Form1::Form1(AppContext& context, QWidget* owner) : QWidget(owner), m_context(context)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Small tool"));
    // A plain dialog frame (tool windows lose activation on some desktops), but modeless.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Closing unloads it: the next opening starts with the design's text.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(interfaceFont());
    setFixedSize(Twips::px(4935), Twips::px(960));

    Label1 = new QLabel(QStringLiteral("Введите название"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(120, 120, 1455, 255));
    WindowKit::paintBackground(Label1, LightGrey);

    Text1 = new QLineEdit(QStringLiteral("explorer.exe"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(1560, 120, 2055, 255));
    WindowKit::paintBackground(Text1, LightGrey);

    Command4 = new WrappingButton(QStringLiteral("Очистить лишние процессы"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(Twips::rect(3720, 120, 1095, 735));
    Command4->setAutoDefault(false);
    Command1 = button(this, "Command1", QStringLiteral("Закрыть"), Twips::rect(120, 480, 1095, 375));
    Command3 = button(this, "Command3", QStringLiteral("Открыть"), Twips::rect(1320, 480, 1095, 375));
    Command2 = button(this, "Command2", QStringLiteral("Выход"), Twips::rect(2520, 480, 1095, 375));

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Text1, &QLineEdit::returnPressed, this, [this] { m_context.shell().startCommand(Text1->text()); });
}

Form1* Form1::open(AppContext& context, QWidget* owner)
{
    return WindowKit::present(context.window<Form1>([&] {
        auto* made = new Form1(context, owner);
        made->Form_Load();
        return made;
    }),
                              {Qt::NonModal, WindowKit::Showing::Place::Centre});
}

const QStringList& Form1::cleaningList()
{
    static const QStringList names = {
        QStringLiteral("dllhost.exe"),
        QStringLiteral("jusched.exe"),
        QStringLiteral("mdm.exe"),
        QStringLiteral("wmiprvse.exe"),
        QStringLiteral("NMIndexingService.exe"),
        QStringLiteral("NMIndexStoreSvr.exe"),
        QStringLiteral("NMBgMonitor.exe"),
        QStringLiteral("mDNSResponder.exe"),
        QStringLiteral("MDM.EXE"),
        QStringLiteral("conime.exe"),
        QStringLiteral("mim.exe"),
        QStringLiteral("MMDiag.exe"),
        QStringLiteral("UnlockerAssistant.exe"),
    };
    return names;
}

void Form1::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    LoadLanguage(m_context, this);
}

void Form1::Command1_Click()
{
    // Without a name there is nothing to end; an end command without one would be a bare
    // "end everything" request on some platforms.
    const QString imageName = Text1->text().trimmed();
    if (!imageName.isEmpty())
        m_context.shell().endProcesses(imageName);
}

void Form1::Command3_Click()
{
    const QString text = Text1->text();
    if (text == QStringLiteral("xyu"))
        xyu::open(m_context);
    m_context.shell().startCommand(text);
}

void Form1::Command4_Click()
{
    for (const QString& name : cleaningList())
        m_context.shell().endProcesses(name);
    m_context.dialogs().message(this, QStringLiteral("Оперативная память компьютера очищена"));
    m_context.shell().startCommand(QStringLiteral("Velquist 3.9.exe"));
    // The program's one way to end: nothing of the catalogue or its index is left half-written.
    m_context.shutdown(0);
}
