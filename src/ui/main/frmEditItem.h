#pragma once

#include <QWidget>

class AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class VistaButton;
class frmMain;

// The dialog that changes the title and text of the entry selected in the main window; one save
// closes it.
class frmEditItem : public QWidget {
    Q_OBJECT
public:
    frmEditItem(AppContext& context, frmMain& owner);

    // The load step: icons, settings, then the interface language.
    // Makes (or raises) the single edit dialog over the main window with the entry to change.
    static frmEditItem* open(AppContext& context, frmMain& owner, const QString& title, const QString& text);
    void Form_Load();
    void GetSettingEdit();
    // Fills the boxes with the entry to change.
    void setEntry(const QString& title, const QString& text);

    QLabel* Label1;
    QLineEdit* txtName;
    QPlainTextEdit* txtText;
    QLabel* Image1;
    QCheckBox* Check1;
    VistaButton* VistaButton1;
    VistaButton* VistaButton2;

private:
    void VistaButton1_Click();

    AppContext& m_context;
    frmMain& m_owner;
};
