#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The update server's side of the conversation, without any window: where things are, how the
// title list reads, which titles may travel and how a title goes on the wire.
namespace UpdateProtocol {

// How the server's texts are written: Windows-1251, as the update server has always served them, or
// UTF-8 from a server whose files were made on a modern system.
enum class TextEncoding { Cp1251, Utf8 };
// UTF-8 when the bytes begin with its byte order mark, or hold letters beyond ASCII and read as UTF-8
// throughout (Russian text in Windows-1251 practically never does); Windows-1251 otherwise.
TextEncoding detectEncoding(const QByteArray& bytes);
QString decode(const QByteArray& bytes, TextEncoding encoding);

// Every server address is the base address followed by a fixed path, exactly; nothing is added,
// removed or escaped in between.
QString listAddress(const QString& server, const QString& table);
// The entry file is named by the title's bytes in the list's encoding.
QString entryAddress(const QString& server, const QString& table, const QString& title,
                     TextEncoding encoding = TextEncoding::Cp1251);
QString versionAddress(const QString& server);
QString archiveAddress(const QString& server);

// A title as it goes into an address: its Windows-1251 bytes, percent-encoded except the unreserved
// ASCII characters, so that a static web server finds the file named by those bytes.
QString encodeTitle(const QString& title, TextEncoding encoding = TextEncoding::Cp1251);

// The titles of a list file (in the encoding detectEncoding finds). Lines end at CR LF, LF or CR
// alike; empty lines and repeated titles are dropped, the first occurrence keeping its place.
QStringList ToSpiskok(const QByteArray& list);
QStringList ToSpiskok(const QByteArray& list, TextEncoding encoding);

// The largest entry file a client fetches (its text in Windows-1251 and the CR LF); the publisher
// leaves larger entries out.
constexpr qint64 EntryCap = 4 * 1024 * 1024;

enum class TitleFault {
    None,
    Unsafe,  // empty, "." or "..", a character a file name may not hold, a control character, a Windows
             // device name (CON, NUL, COM1, ... also with an extension)
    TooLong, // longer than the catalogue's title field or than a file name can be
};
// Whether a server title may be fetched into the temporary folder and inserted.
TitleFault checkTitle(const QString& title);

// The titles of the server list to fetch: those the category lacks (has answers, letter case
// ignored), each once whatever its letter case, and only those that may travel; the others counted.
// Blanks at either end make no new title: "Тетрис " is the "Тетрис" the category may already have,
// and a title of blanks alone is refused.
struct NewItems {
    QStringList fetch;
    int unsafe = 0;
    int tooLong = 0;
};
NewItems CheckNewItems(const QStringList& list, const std::function<bool(const QString&)>& has);

// The text of an entry file (taken whole, its trailing CR LF included); false for a file that is not
// text (it holds NUL bytes). A list in UTF-8 promises entries in UTF-8, but an entry that does not
// read as UTF-8 is taken as Windows-1251.
bool entryText(const QByteArray& bytes, QString& text, TextEncoding encoding = TextEncoding::Cp1251);

// The version file of the server, read with the program's INI reader.
struct ProgramVersion {
    bool valid = false; // IntVer is a whole number
    qint32 IntVer = 0;
    QString TxtVer;
    QString Sha256; // lower-case hex digits of the archive's checksum, or empty when not given
};
ProgramVersion readProgramVersion(const QString& path);

} // namespace UpdateProtocol
