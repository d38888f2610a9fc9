#include "ui/main/EntryMessages.h"

#include "platform/AppContext.h"

bool EntryMessages::report(AppContext& context, QWidget* parent, const EntryResult& result)
{
    if (result.ok())
        return true;
    // An empty field is the user's slip and says so in the caption; the rest keep the program's name.
    const QString caption = result.refusal == EntryResult::Refusal::EmptyField ? QStringLiteral("Ошибка") : QString();
    context.dialogs().message(parent, result.message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation,
                              caption);
    return false;
}
