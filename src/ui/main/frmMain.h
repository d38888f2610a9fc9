#pragma once

#include <QFrame>
#include <QVector>
#include <QWidget>
#include <memory>

class AppContext;
class CategoryEntries;
class FindIndex;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class TitleListModel;
struct TitleRow;
class VistaButton;
class ScreenshotStore;
class clsCommonDialog;

// The main window: the category box, the title list, the entry's text, the search box and the
// buttons that open the other windows.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(AppContext& context, QWidget* parent = nullptr);
    ~frmMain() override;

    // The program's single main window: made and loaded on first use, then raised.
    static frmMain* open(AppContext& context);

    // The load step, in its order; the program calls it once before showing the window.
    void Form_Load();

    // Shows the titles of the category whose table is TableName.
    void LoadDB(const QString& TableName);
    void SearchInList();
    void GetSettingsMain();
    void AllMenu();

    // Selects the item at position and runs the list click, as a user's selection would.
    void selectTitle(int position);
    // The selected title and its row id; an empty title and 0 when nothing is selected.
    QString selectedTitle() const;
    qint64 selectedId() const;
    // The title the user last clicked; it stays when the selection goes.
    QString itemName() const { return ItemName; }
    int selectedPosition() const;
    TitleListModel& titles() { return *m_titles; }
    // The shown category: its table, its titles and the commands that change them.
    CategoryEntries& entries() { return *m_entries; }
    AppContext& context() { return m_context; }

    // The move-target item of a category's table.
    QAction* moveItem(const QString& tableName) const;

    // Catalogue editing (frmMainEditing.cpp), through the shown category; a refusal is said in a
    // message box.
    void DeleteEntry();
    // Moves the row sName of the shown category, as stored, to the category of the table Kuda.
    void MoveItem(qint64 id, const QString& sName, const QString& Kuda);
    // The move-target items: moves the selected entry to the table's category.
    void moveSelectedTo(const QString& table);
    void cmdAddItem_Click();
    void mnuEditItem_Click();

    // Commands on the selected entry and the list (frmMainCommands.cpp).
    void ViewScreenshots();
    void AddScreenshot();
    void SaveEntryText();
    void SaveListText();
    void PrintEntry();
    // The one common dialog object the commands share, and the store of the entries' pictures.
    clsCommonDialog& commonDialog();
    ScreenshotStore& screenshots();

    // Find in every entry (frmMainFind.cpp): Ctrl+F opens the find window, F3 shows its next result.
    void openFind();
    void findNext();
    // Shows the entry as a click on its title would: its category, the title selected, its text.
    void showEntry(const QString& table, qint64 id);
    FindIndex& findIndex() { return *m_find; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The main window's part of the program's end (AppContext::shutdown).
    void closeCatalogue();

private:
    // Controls, named as in the window's design (and so named as objects, which is how tests find them).
    QLineEdit* txtSearch;
    QListView* List1;
    QComboBox* Combo1;
    VistaButton* Print_cmd;
    QLabel* Label1;
    QPlainTextEdit* txtText;
    QFrame* Frame1;
    QLabel* Image1;
    VistaButton* cmdAddItem;
    VistaButton* cmdViewScreen;
    VistaButton* cmdConfig;
    VistaButton* cmdUpdate;
    VistaButton* cmdAbout;
    QLabel* lblCount;
    QLabel* Label2;
    QMenu* lstMenu;
    QMenu* mnu_move;

    QAction* mnuScrShot;
    QAction* mnuEditItem;
    QAction* mnuDeleteItem;
    QAction* separator1;
    QAction* mnuSaveItem;
    QAction* mnuSaveList;
    QAction* mnuAddScreenShot;

    void buildControls();
    void buildMenu();
    void connectMenu();
    // The windows this window opens; a button whose window is still to come does nothing.
    void cmdConfig_Click();
    void cmdUpdate_Click();
    void cmdAbout_Click();
    void Combo1_Click();
    void List1_Click();
    void List1_DblClick();
    void txtSearch_Change();
    void Image1_Click();
    void lblCount_Click();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void showEntryText();
    // Puts text into the pane and notes whether it is the selected entry's own text.
    void setPaneText(const QString& text, bool entryShown);
    // The selected row's title and its text as stored; false (after a message for a failed read)
    // when nothing is selected or the text cannot be read.
    bool storedEntry(QString& title, QString& text);
    // The list, the count and the pane follow every change of the shown category.
    void followEntries();
    void updateScreenshotIndication(const QString& title);

    AppContext& m_context;
    CategoryEntries* m_entries;
    TitleListModel* m_titles; // the shown category's titles
    QString ItemName;         // the title last clicked
    bool m_handlingSelection = false;
    bool m_pressOnSelected = false;
    std::unique_ptr<clsCommonDialog> m_commonDialog;
    std::unique_ptr<ScreenshotStore> m_screenshots;
    std::unique_ptr<FindIndex> m_find;
};
