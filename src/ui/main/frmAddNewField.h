#pragma once

#include "widgets/WindowKit.h"

#include <QWidget>

class AppContext;
class CategoryEntries;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class VistaButton;

// The dialog that adds entries to the shown category; it stays open for the next entry after each add.
class frmAddNewField : public QWidget {
    Q_OBJECT
public:
    // entries: the shown category, which new entries go to.
    frmAddNewField(AppContext& context, QWidget* owner, CategoryEntries& entries);

    // Makes (or raises) the single add dialog over owner, loaded and shown.
    static frmAddNewField* open(AppContext& context, QWidget* owner, CategoryEntries& entries);
    // The load step: icons, settings, then the interface language.
    void Form_Load();
    void GetSettingAddNew();

private:
    // Controls, named as in the window's design.
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QPlainTextEdit* txtText;
    QLabel* Image1;
    QCheckBox* Check1;
    VistaButton* cmdAdd;
    VistaButton* cmdCancel;
    void cmdAdd_Click();

    AppContext& m_context;
    CategoryEntries& m_entries;
};

// What the two entry dialogs share: their look and their settings step.
namespace EntryDialog {

// Fixed-size dialog over the owner, in the dialogs' background colour.
void prepare(QWidget* dialog, int widthTwips, int heightTwips);
// Modal, centred on the screen.
WindowKit::Showing showing();
// Translucency and the topmost band, as the settings say.
void applySettings(AppContext& context, QWidget* dialog);
// The 48 × 48 picture in the corner.
QLabel* picture(QWidget* dialog, int leftTwips, int topTwips);

} // namespace EntryDialog
