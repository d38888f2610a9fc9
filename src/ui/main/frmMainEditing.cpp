#include "catalogue/Categories.h"
#include "catalogue/TitleListModel.h"
#include "platform/AppContext.h"
#include "platform/WindowServices.h"
#include "ui/main/frmAddNewField.h"
#include "ui/main/frmEditItem.h"
#include "ui/main/frmMain.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

// Catalogue editing: the catalogue is changed first; the list, the count and the text pane follow only
// when it took the change, so that they always show what the file holds.

namespace {

QString countText(const QString& wording, int count)
{
    return wording + QString::number(count);
}

} // namespace

bool frmMain::AddEntry(const QString& title, const QString& text)
{
    if (title.isEmpty() || text.isEmpty()) {
        m_context.dialogs().message(this, QStringLiteral("Поля не могут оставатся пустыми!"), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Exclamation, QStringLiteral("Ошибка"));
        return false;
    }
    if (WindowServices::ListHasItem(title, *m_titles)) {
        m_context.dialogs().message(this, QStringLiteral("Такая запись уже существует!"), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Exclamation);
        return false;
    }
    const StoreResult added = m_context.catalogue().add(TableName, title, text);
    if (!added.ok) {
        m_context.dialogs().message(this, added.error, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return false;
    }
    m_titles->insert(TitleRow{added.id, title});
    // The add keeps its own, shorter wording.
    lblCount->setText(countText(QStringLiteral("Количество: "), m_titles->rowCount()));
    return true;
}

bool frmMain::UpdateEntry(const QString& oldTitle, const QString& newTitle, const QString& newText)
{
    if (newTitle.isEmpty() || newText.isEmpty()) {
        m_context.dialogs().message(this, QStringLiteral("Поля не могут оставатся пустыми!"), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Exclamation, QStringLiteral("Ошибка"));
        return false;
    }
    // The selected row, not the first one with that title: two entries may share a title.
    qint64 id = selectedTitle() == oldTitle ? selectedId() : 0;
    for (int i = 0; id == 0 && i < m_titles->rowCount(); ++i) {
        if (m_titles->title(i) == oldTitle)
            id = m_titles->id(i);
    }
    if (id == 0) {
        m_context.dialogs().message(this, QStringLiteral("Запись ") + oldTitle + QStringLiteral(" не найдена."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return false;
    }
    const StoreResult changed = m_context.catalogue().update(TableName, id, newTitle, newText);
    if (!changed.ok) {
        m_context.dialogs().message(this, changed.error, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return false;
    }
    LoadDB();
    setPaneText(QStringLiteral("Запись ") + newTitle + QStringLiteral(" обновлена успешно."), false);
    // Emptying the search box may have selected a title whose text the pane does not show; what is
    // selected must always be what the pane shows.
    List1->selectionModel()->clear();
    return true;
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
    const StoreResult removed = m_context.catalogue().remove(TableName, id);
    if (!removed.ok) {
        m_context.dialogs().message(
            this, QStringLiteral("Запись ") + title + QStringLiteral(" не удалена.\n") + removed.error,
            UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    dropFromList(position);
}

void frmMain::MoveItem(const QString& sText, const QString& sName, const QString& Kuda, const QString& quest)
{
    Q_UNUSED(quest);
    const int position = selectedPosition();
    if (position < 0)
        return;
    const qint64 id = m_titles->id(position);
    // Removal and insertion are one transaction: on failure the entry is still in its category.
    const StoreResult moved = m_context.catalogue().move(TableName, id, Kuda, sName, sText);
    if (!moved.ok) {
        reportMoveRefused(sName, Kuda, moved.error);
        return;
    }
    dropFromList(position);
}

void frmMain::reportMoveRefused(const QString& title, const QString& table, const QString& error)
{
    const Category* target = Categories::byTable(table);
    m_context.dialogs().message(this,
                                QStringLiteral("Запись ") + title + QStringLiteral(" не перенесена в раздел «") +
                                    (target ? target->display() : table) + QStringLiteral("» и осталась на месте.\n") +
                                    error,
                                UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
}

void frmMain::moveSelectedTo(const QString& table, const QString& display)
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    // The entry travels as stored, never as whatever the pane happens to show.
    const QString title = m_titles->title(position);
    QString text;
    const StoreResult read = m_context.catalogue().text(TableName, m_titles->id(position), text);
    if (!read.ok) {
        reportMoveRefused(title, table, read.error);
        return;
    }
    MoveItem(text, title, table, display);
}

void frmMain::dropFromList(int position)
{
    // Unselect first, so that taking the item out does not select and show a neighbour.
    List1->selectionModel()->clear();
    m_titles->removeAt(position);
    txtSearch->setText(QString());
    lblCount->setText(countText(QStringLiteral("Количество записей: "), m_titles->rowCount()));
    setPaneText(QString(), false);
    // Emptying the search box may have selected the first title while the pane is now empty; what
    // is selected must always be what the pane shows.
    List1->selectionModel()->clear();
}

void frmMain::cmdAddItem_Click()
{
    frmAddNewField::open(m_context, *this);
}

void frmMain::mnuEditItem_Click()
{
    // The dialog starts from the entry as stored, whatever the pane shows.
    QString title, text;
    if (!storedEntry(title, text))
        return;
    frmEditItem::open(m_context, *this, title, text);
}
