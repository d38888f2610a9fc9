#pragma once

#include <QString>

class QWidget;

// Message and input boxes. Windows ask through this interface so tests can answer for the user.
class UserDialogs {
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Exclamation, Information, Question, Critical };
    enum class Answer { Ok, Yes, No };

    virtual ~UserDialogs() = default;

    // A message box; an empty title shows the application title "Velquist".
    virtual Answer message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           const QString& title = QString()) = 0;
    // An input box: the typed text, or the empty text when the user cancels.
    virtual QString input(QWidget* parent, const QString& prompt, const QString& title,
                          const QString& initial = QString()) = 0;

    static QString applicationTitle();
};

class QtUserDialogs : public UserDialogs {
public:
    Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString input(QWidget* parent, const QString& prompt, const QString& title, const QString& initial) override;
};
