#pragma once

#include <QStringList>
#include <QWidget>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// The hidden small tool: ends a process by its image name, starts a command line, and "cleans the
// memory" by ending a fixed list of background programs, after which the program ends.
class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1(AppContext& context, QWidget* owner);

    // Makes the single small tool, or raises the open one with its text as the user left it.
    static Form1* open(AppContext& context, QWidget* owner);

    // The programs the memory cleaning ends, in the order in which it ends them.
    static const QStringList& cleaningList();

    void Form_Load();

private:
    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command4;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

    void Command1_Click();
    void Command3_Click();
    void Command4_Click();

    AppContext& m_context;
};
