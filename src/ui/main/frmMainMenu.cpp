#include "catalogue/Categories.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

// The context menu of the title list: commands on the selected entry and the "move to" submenu.
void frmMain::buildMenu()
{
    lstMenu = new QMenu(QStringLiteral("ListMenu"), this);
    lstMenu->setObjectName(QStringLiteral("lstMenu"));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* action = lstMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuScrShot = item("mnuScrShot", QStringLiteral("Просмотр скриншота"));
    mnuScrShot->setEnabled(false);
    mnuEditItem = item("mnuEditItem", QStringLiteral("Редактировать запись..."));
    mnuDeleteItem = item("mnuDeleteItem", QStringLiteral("Удалить запись"));
    separator1 = lstMenu->addSeparator();
    separator1->setObjectName(QStringLiteral("separator1"));
    mnuSaveItem = item("mnuSaveItem", QStringLiteral("Сохранить запись..."));
    mnuSaveList = item("mnuSaveList", QStringLiteral("Сохранить список..."));
    mnuAddScreenShot = item("mnuAddScreenShot", QStringLiteral("Добавить скриншот..."));
    mnu_move = lstMenu->addMenu(QStringLiteral("Перенести в раздел:"));
    mnu_move->setObjectName(QStringLiteral("mnu_move"));
    mnu_move->menuAction()->setObjectName(QStringLiteral("mnu_move"));
    for (const Category& category : Categories::all()) {
        QAction* target = mnu_move->addAction(category.display());
        target->setObjectName(category.menuItem());
    }
}

void frmMain::connectMenu()
{
    connect(mnuScrShot, &QAction::triggered, this, &frmMain::ViewScreenshots);
    connect(mnuEditItem, &QAction::triggered, this, &frmMain::mnuEditItem_Click);
    connect(mnuDeleteItem, &QAction::triggered, this, &frmMain::DeleteEntry);
    connect(mnuSaveItem, &QAction::triggered, this, &frmMain::SaveEntryText);
    connect(mnuSaveList, &QAction::triggered, this, &frmMain::SaveListText);
    connect(mnuAddScreenShot, &QAction::triggered, this, &frmMain::AddScreenshot);
    for (const Category& category : Categories::all()) {
        const QString table = category.table();
        connect(moveItem(table), &QAction::triggered, this, [this, table] { moveSelectedTo(table); });
    }
}
