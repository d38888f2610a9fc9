#pragma once

#include <QString>
#include <QStringList>

struct WebLinks;

// The texts of the About and credits windows that name the team, the music and the contacts.
namespace PresentationTexts {

QString authorLine();
QString programmersLine();
QString makerLine();
// The two messages of the logo's double click, lines separated by CR.
QStringList doubleClickMessages();
// The clipboard text of a messenger list: "ICQ", then one line per contact, CR LF between lines.
QString messengerClipboard(const QStringList& contacts);
// The credit block of the credits window: lines ending with CR LF.
QString credits(const WebLinks& links);

} // namespace PresentationTexts
