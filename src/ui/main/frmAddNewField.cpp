#include "ui/main/frmAddNewField.h"

#include "platform/AppContext.h"
#include "platform/Artwork.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "ui/main/EntryMessages.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

namespace EntryDialog {

void prepare(QWidget* dialog, int widthTwips, int heightTwips)
{
    // A plain dialog frame: tool windows lose activation and focus on some desktops.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing unloads the window: the next showing starts empty.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedSize(Twips::px(widthTwips), Twips::px(heightTwips));

    QPalette palette = dialog->palette();
    const QColor background = WindowKit::Background;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

WindowKit::Showing showing()
{
    return {Qt::ApplicationModal, WindowKit::Showing::Place::Centre};
}

void applySettings(AppContext& context, QWidget* dialog)
{
    WindowServices::ApplyWindowSettings(context.settings(), dialog);
}

QLabel* picture(QWidget* dialog, int leftTwips, int topTwips)
{
    auto* image = new QLabel(dialog);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(Twips::rect(leftTwips, topTwips, 720, 720));
    image->setPixmap(Artwork::eggPicture(48));
    return image;
}

} // namespace EntryDialog

namespace {

VistaButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* control = new VistaButton(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setCaption(caption);
    control->setGeometry(geometry);
    return control;
}

} // namespace

frmAddNewField::frmAddNewField(AppContext& context, QWidget* owner, CategoryEntries& entries)
    : QWidget(owner), m_context(context), m_entries(entries)
{
    setObjectName(QStringLiteral("frmAddNewField"));
    setWindowTitle(QStringLiteral("Добавление новой записи"));
    EntryDialog::prepare(this, 5295, 5940);

    Label1 = WindowKit::label(this, "Label1", QStringLiteral("Имя:"), Twips::rect(120, 120, 3375, 255));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(120, 360, 3855, 285));
    // The catalogue keeps at most this many characters of a title.
    Text1->setMaxLength(CatalogueStore::MaxTitleLength);

    Label2 = WindowKit::label(this, "Label2", QStringLiteral("Данные:"), Twips::rect(120, 840, 3495, 255));

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setGeometry(Twips::rect(120, 1200, 5055, 4215));
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->setTabChangesFocus(true);

    Image1 = EntryDialog::picture(this, 4440, 240);

    Check1 = new QCheckBox(QStringLiteral("Отправить на сайт"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Twips::rect(120, 5520, 1815, 375));
    Check1->setAutoFillBackground(true);

    cmdAdd = button(this, "cmdAdd", QStringLiteral("Добавить"), Twips::rect(2160, 5520, 1455, 375));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Отмена"), Twips::rect(3720, 5520, 1455, 375));

    // Labels take no focus; the rest follows the design's order.
    setTabOrder(Text1, txtText);
    setTabOrder(txtText, cmdAdd);
    setTabOrder(cmdAdd, cmdCancel);
    setTabOrder(cmdCancel, Check1);

    connect(cmdAdd, &VistaButton::Click, this, &frmAddNewField::cmdAdd_Click);
    connect(cmdCancel, &VistaButton::Click, this, &QWidget::close);
}

frmAddNewField* frmAddNewField::open(AppContext& context, QWidget* owner, CategoryEntries& entries)
{
    auto* dialog = context.window<frmAddNewField>([&] {
        auto* made = new frmAddNewField(context, owner, entries);
        made->Form_Load();
        return made;
    });
    return WindowKit::present(dialog, EntryDialog::showing());
}

void frmAddNewField::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    GetSettingAddNew();
    LoadLanguage(m_context, this);
}

void frmAddNewField::GetSettingAddNew()
{
    EntryDialog::applySettings(m_context, this);
}

void frmAddNewField::cmdAdd_Click()
{
    // A refused add keeps both boxes as they are, so nothing typed is lost.
    if (!EntryMessages::report(m_context, this, m_entries.add(Text1->text(), txtText->toPlainText())))
        return;
    Text1->clear();
    txtText->clear();
    Text1->setFocus();
    if (Check1->isChecked())
        WindowServices::ShellOpen(m_context.shell(), m_context.links().productPage(QStringLiteral(
                                                         "/forum/post.php?action=reply&forum=17&topic=13")));
}
