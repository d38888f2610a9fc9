#pragma once

#include <QWidget>

class AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class VistaButton;
class frmMain;

// The dialog that adds entries to the category shown in the main window; it stays open for the next
// entry after each add.
class frmAddNewField : public QWidget {
    Q_OBJECT
public:
    frmAddNewField(AppContext& context, frmMain& owner);

    // The load step: icons, settings, then the interface language.
    // Makes (or raises) the single add dialog over the main window, loaded and shown.
    static frmAddNewField* open(AppContext& context, frmMain& owner);
    void Form_Load();
    void GetSettingAddNew();

    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QPlainTextEdit* txtText;
    QLabel* Image1;
    QCheckBox* Check1;
    VistaButton* cmdAdd;
    VistaButton* cmdCancel;

private:
    void cmdAdd_Click();

    AppContext& m_context;
    frmMain& m_owner;
};

// What the two entry dialogs share: their look and their settings step.
namespace EntryDialog {

// Fixed-size tool window over the owner, in the dialogs' background colour, centred on the screen.
void prepare(QWidget* dialog, int widthTwips, int heightTwips);
// Translucency and the topmost band, as the settings say.
void applySettings(AppContext& context, QWidget* dialog);
// The 48 × 48 picture in the corner.
QLabel* picture(QWidget* dialog, int leftTwips, int topTwips);

} // namespace EntryDialog
