#include "catalogue/Categories.h"
#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "find/FindIndex.h"
#include "platform/AppContext.h"
#include "ui/find/frmFind.h"
#include "ui/main/frmMain.h"

#include <QComboBox>
#include <QListView>

void frmMain::openFind()
{
    if (!m_find)
        return; // before the window's load step
    frmFind* find = frmFind::open(m_context, this, *m_find);
    connect(find, &frmFind::entryChosen, this, &frmMain::showEntry, Qt::UniqueConnection);
}

void frmMain::findNext()
{
    if (!m_find)
        return;
    frmFind* find = m_context.existingWindow<frmFind>();
    if (find && find->hasResults())
        find->showNext();
    else
        openFind();
}

void frmMain::showEntry(const QString& table, qint64 id)
{
    const Category* category = Categories::byTable(table);
    if (!category)
        return;
    if (m_entries->table() != table)
        Combo1->setCurrentIndex(Combo1->findText(category->display()));
    const int position = m_entries->position(id);
    if (position >= 0) {
        selectTitle(position);
        activateWindow();
        raise();
        List1->setFocus();
        return;
    }
    m_context.dialogs().message(this, QStringLiteral("Запись больше не существует: её удалили или перенесли."),
                                UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
}
