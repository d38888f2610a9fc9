#include "platform/UserDialogs.h"

#include <QInputDialog>
#include <QMessageBox>

QString UserDialogs::applicationTitle()
{
    return QStringLiteral("Velquist");
}

UserDialogs::Answer QtUserDialogs::message(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                           const QString& title)
{
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    // The texts may carry a lone carriage return as their line break.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

QString QtUserDialogs::input(QWidget* parent, const QString& prompt, const QString& title, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title.isEmpty() ? applicationTitle() : title, prompt,
                                               QLineEdit::Normal, initial, &ok);
    return ok ? text : QString();
}
