#include "platform/Localisation.h"

#include "platform/AppContext.h"
#include "settings/LanguageKeys.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using LanguageKeys::Kind;

QWidget* findWindow(AppContext& context, QWidget* loading, const QString& name)
{
    // The loading window may not be registered yet: it is being made right now.
    if (loading && (QString::fromLatin1(loading->metaObject()->className()) == name || loading->objectName() == name))
        return loading;
    return context.existingWindow(name);
}

void putText(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(text);
    else if (control->metaObject()->indexOfProperty("Caption") >= 0)
        control->setProperty("Caption", text);
}

void putWelcome(QWidget* control, const QString& text)
{
    // The welcome text must never overwrite an entry the user is reading, nor stand in for one
    // whose text is empty.
    if (control->property(EntryShownProperty).toBool())
        return;
    if (auto* pane = qobject_cast<QPlainTextEdit*>(control)) {
        if (pane->document()->isEmpty())
            pane->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        if (rich->document()->isEmpty())
            rich->setPlainText(text);
    }
}

void apply(const LanguageKeys::Row& row, QWidget* window, const QString& text)
{
    if (row.kind == Kind::WindowTitle) {
        window->setWindowTitle(text);
        return;
    }
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(row.control));
    if (!control)
        return;
    switch (row.kind) {
    case Kind::ButtonCaption:
        control->setProperty("Caption", text);
        break;
    case Kind::Text:
        putText(control, text);
        break;
    case Kind::Welcome:
        putWelcome(control, text);
        break;
    case Kind::WindowTitle:
        break;
    }
}

} // namespace

void LoadLanguage(AppContext& context, QWidget* window)
{
    const INI& ini = context.ini();
    const Settings& settings = context.settings();
    const QString repaired = LanguageKeys::russian();

    if (LanguageKeys::classify(settings.text(Option::Lang)) == LanguageKeys::Choice::Invalid) {
        context.dialogs().message(window, QStringLiteral("Invalid language. Trying to correct error."));
        settings.save(Option::Lang, repaired);
    }
    if (LanguageKeys::classify(settings.text(Option::Lang)) != LanguageKeys::Choice::Alternative)
        return;
    if (ini.GetLangText(QStringLiteral("Caption")).isEmpty()) {
        context.dialogs().message(window, QStringLiteral("Language not found. Trying to correct error."));
        settings.save(Option::Lang, repaired);
        return;
    }

    // Windows not made yet get their texts from their own load step.
    for (const LanguageKeys::Row& row : LanguageKeys::table()) {
        QWidget* target = findWindow(context, window, QString::fromLatin1(row.window));
        if (target)
            apply(row, target, ini.GetLangText(QString::fromLatin1(row.key)));
    }
}
