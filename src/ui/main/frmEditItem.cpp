#include "ui/main/frmEditItem.h"

#include "catalogue/CategoryEntries.h"
#include "platform/AppContext.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "ui/main/EntryMessages.h"
#include "ui/main/frmAddNewField.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

frmEditItem::frmEditItem(AppContext& context, QWidget* owner, CategoryEntries& entries)
    : QWidget(owner), m_context(context), m_entries(entries)
{
    setObjectName(QStringLiteral("frmEditItem"));
    setWindowTitle(QStringLiteral("Редактирование записи"));
    EntryDialog::prepare(this, 7335, 7680);

    Label1 = new QLabel(QStringLiteral("Название:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(120, 120, 3375, 255));

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(Twips::rect(120, 360, 3495, 285));
    txtName->setMaxLength(CatalogueStore::MaxTitleLength);

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setGeometry(Twips::rect(120, 720, 7095, 6375));
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->setTabChangesFocus(true);

    Image1 = EntryDialog::picture(this, 6360, 0);

    Check1 = new QCheckBox(QStringLiteral("Отправить изменение на сайт"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Twips::rect(120, 7200, 2655, 375));
    Check1->setAutoFillBackground(true);

    VistaButton1 = new VistaButton(this);
    VistaButton1->setObjectName(QStringLiteral("VistaButton1"));
    VistaButton1->setCaption(QStringLiteral("Сохранить"));
    VistaButton1->setGeometry(Twips::rect(3720, 7200, 1575, 375));

    VistaButton2 = new VistaButton(this);
    VistaButton2->setObjectName(QStringLiteral("VistaButton2"));
    VistaButton2->setCaption(QStringLiteral("Отмена"));
    VistaButton2->setGeometry(Twips::rect(5400, 7200, 1695, 375));

    setTabOrder(txtName, txtText);
    setTabOrder(txtText, VistaButton1);
    setTabOrder(VistaButton1, VistaButton2);
    setTabOrder(VistaButton2, Check1);

    connect(VistaButton1, &VistaButton::Click, this, &frmEditItem::VistaButton1_Click);
    connect(VistaButton2, &VistaButton::Click, this, &QWidget::close);
}

frmEditItem* frmEditItem::open(AppContext& context, QWidget* owner, CategoryEntries& entries, qint64 id,
                               const QString& title, const QString& text)
{
    auto* dialog = context.window<frmEditItem>([&] {
        auto* made = new frmEditItem(context, owner, entries);
        made->Form_Load();
        return made;
    });
    dialog->setEntry(id, title, text);
    return WindowKit::present(dialog, EntryDialog::showing());
}

void frmEditItem::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    GetSettingEdit();
    LoadLanguage(m_context, this);
}

void frmEditItem::GetSettingEdit()
{
    EntryDialog::applySettings(m_context, this);
}

void frmEditItem::setEntry(qint64 id, const QString& title, const QString& text)
{
    m_id = id;
    m_table = m_entries.table();
    // A longer title from an older catalogue must reach the box whole: cutting it here would rename the
    // entry on save without the user noticing. The store then refuses it with a message.
    txtName->setMaxLength(qMax(CatalogueStore::MaxTitleLength, int(title.size())));
    txtName->setText(title);
    txtText->setPlainText(text);
}

void frmEditItem::VistaButton1_Click()
{
    // The row id names a row of the category the dialog opened in, and of no other.
    const EntryResult changed =
        m_entries.table() == m_table
            ? m_entries.change(m_id, txtName->text(), txtText->toPlainText())
            : EntryResult::refused(EntryResult::Refusal::Gone, QStringLiteral("Запись больше не показана в разделе."));
    if (!EntryMessages::report(m_context, this, changed))
        return;
    if (Check1->isChecked())
        WindowServices::ShellOpen(m_context.shell(), m_context.links().productPage(QStringLiteral(
                                                         "/forum/post.php?action=reply&forum=17&topic=15")));
    close();
}
