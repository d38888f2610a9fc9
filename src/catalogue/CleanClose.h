#pragma once

#include <QByteArray>
#include <QString>

// The note the store leaves beside the catalogue when it closes the file cleanly ("Velquist.dat-closed"):
// what the file looked like at that moment. Opening removes it, so a program that ends without closing
// (killed, crashed, a power cut) leaves none. A file that still looks as noted, with no journal or log
// beside it, has not been written since a clean close, and need not be checked whole again.
namespace CleanClose {

QString notePath(const QString& catalogue);
// True when the note is there and the file is just as it says, with no journal or log beside it.
bool untouchedSince(const QString& catalogue);
// What names the file itself (its device and inode): another file put in its place has another.
QByteArray identity(const QString& catalogue);
// Removes the note; a store that opens the file for writing does this first.
void forget(const QString& catalogue);
// Writes the note for the file as it is now; a failure only costs the next open a whole check.
void note(const QString& catalogue);

} // namespace CleanClose
