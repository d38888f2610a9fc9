#include "catalogue/Categories.h"
#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "platform/AppContext.h"
#include "ui/main/EntryMessages.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

// Catalogue editing goes through the shown category (CategoryEntries), which changes the catalogue
// first and the titles after; this window follows its signals, whoever gave the command (this
// window, the add and edit dialogs, the update window), so that it always shows what the file holds.

namespace {

QString countText(const QString& wording, int count)
{
    return wording + QString::number(count);
}

} // namespace

void frmMain::followEntries()
{
    connect(m_entries, &CategoryEntries::added, this, [this] {
        // The add keeps its own, shorter wording.
        lblCount->setText(countText(QStringLiteral("Количество: "), m_titles->rowCount()));
    });
    connect(m_entries, &CategoryEntries::addedMany, this,
            [this] { lblCount->setText(countText(QStringLiteral("Количество записей: "), m_titles->rowCount())); });
    // Unselect first, so that taking the row out does not select and show a neighbour.
    connect(m_entries, &CategoryEntries::leaving, this, [this] {
        m_handlingSelection = true;
        List1->selectionModel()->clear();
    });
    connect(m_entries, &CategoryEntries::removed, this, [this] {
        m_handlingSelection = false;
        txtSearch->setText(QString());
        lblCount->setText(countText(QStringLiteral("Количество записей: "), m_titles->rowCount()));
        setPaneText(QString(), false);
        // Emptying the search box may have selected the first title while the pane is now empty; what
        // is selected must always be what the pane shows.
        List1->selectionModel()->clear();
    });
    connect(m_entries, &CategoryEntries::changed, this, [this](qint64 id) {
        m_handlingSelection = false;
        const int position = m_entries->position(id);
        const QString title = position < 0 ? QString() : m_titles->title(position);
        txtSearch->setText(QString());
        lblCount->setText(countText(QStringLiteral("Количество записей: "), m_titles->rowCount()));
        setPaneText(QStringLiteral("Запись ") + title + QStringLiteral(" обновлена успешно."), false);
        List1->selectionModel()->clear();
    });
}

void frmMain::DeleteEntry()
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    const QString title = m_titles->title(position);
    const qint64 id = m_titles->id(position);
    const auto answer = m_context.dialogs().message(
        this, QStringLiteral("Вы действительно хотите удалить запись ") + title + QStringLiteral(" ?"),
        UserDialogs::Buttons::YesNo, UserDialogs::Icon::Question, QStringLiteral("Velquist"));
    if (answer != UserDialogs::Answer::Yes)
        return;
    const EntryResult removed = m_entries->remove(id);
    if (!removed.ok())
        m_context.dialogs().message(
            this, QStringLiteral("Запись ") + title + QStringLiteral(" не удалена.\n") + removed.message,
            UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
}

void frmMain::MoveItem(qint64 id, const QString& sName, const QString& Kuda)
{
    // Removal and insertion are one transaction: on failure the entry is still in its category.
    const EntryResult moved = m_entries->move(id, Kuda);
    if (moved.ok())
        return;
    const Category* target = Categories::byTable(Kuda);
    m_context.dialogs().message(this,
                                QStringLiteral("Запись ") + sName + QStringLiteral(" не перенесена в раздел «") +
                                    (target ? target->display() : Kuda) + QStringLiteral("» и осталась на месте.\n") +
                                    moved.message,
                                UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
}

void frmMain::moveSelectedTo(const QString& table)
{
    const int position = selectedPosition();
    if (position >= 0)
        MoveItem(m_titles->id(position), m_titles->title(position), table);
}

void frmMain::cmdAddItem_Click()
{
    frmAddNewField::open(m_context, this, *m_entries);
}

void frmMain::mnuEditItem_Click()
{
    // The dialog starts from the entry as stored, whatever the pane shows.
    QString title, text;
    if (!storedEntry(title, text))
        return;
    frmEditItem::open(m_context, this, *m_entries, selectedId(), title, text);
}
