#pragma once

#include <QWidget>

class AppContext;
class CategoryEntries;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class VistaButton;

// The dialog that changes the title and text of one entry of the shown category; one save closes it.
class frmEditItem : public QWidget {
    Q_OBJECT
public:
    frmEditItem(AppContext& context, QWidget* owner, CategoryEntries& entries);

    // Makes (or raises) the single edit dialog over owner with the entry to change: the row id of the
    // shown category, its title and text as stored.
    static frmEditItem* open(AppContext& context, QWidget* owner, CategoryEntries& entries, qint64 id,
                             const QString& title, const QString& text);
    // The load step: icons, settings, then the interface language.
    void Form_Load();
    void GetSettingEdit();
    // Fills the boxes with the entry to change.
    void setEntry(qint64 id, const QString& title, const QString& text);

private:
    // Controls, named as in the window's design.
    QLabel* Label1;
    QLineEdit* txtName;
    QPlainTextEdit* txtText;
    QLabel* Image1;
    QCheckBox* Check1;
    VistaButton* VistaButton1;
    VistaButton* VistaButton2;
    void VistaButton1_Click();

    AppContext& m_context;
    CategoryEntries& m_entries;
    qint64 m_id = 0;
    QString m_table; // the category the entry was in when the dialog opened
};
