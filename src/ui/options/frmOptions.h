#pragma once

#include <QWidget>

class AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class VistaButton;

// The program's settings: translucency, run counter, splash, banner, topmost band and, once
// unlocked, the language. Every change is written at once; the main window follows the settings'
// change notice for what it shows.
class frmOptions : public QWidget {
    Q_OBJECT
public:
    frmOptions(AppContext& context, QWidget* owner);

    // Makes (or raises) the single options window, modal over owner, loaded and shown.
    static frmOptions* open(AppContext& context, QWidget* owner);

    // The load step, in its order.
    void Form_Load();
    void GetSettingOptions();

protected:
    // A level still settling is written as the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Label1;
    QScrollBar* HScroll1;
    QLineEdit* Text1;
    QCheckBox* chkRunsCount;
    QCheckBox* chkSplash;
    QCheckBox* Check1;
    QCheckBox* chkOnTop;
    QLabel* Label2;
    QComboBox* Combo1;
    VistaButton* VistaButton3;
    QCheckBox* Taskkill_c;

    void HScroll1_Change(int value);
    void Text1_Change(const QString& text);
    void chkOnTop_Click(bool checked);
    void Combo1_Click(const QString& text);

    AppContext& m_context;
};
