#include "update/UpdateProtocol.h"

#include "catalogue/CatalogueStore.h"
#include "settings/Cp1251.h"
#include "settings/INI.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace UpdateProtocol {

namespace {

// Most file systems hold at most 255 bytes in one name; a title is stored in UTF-8 here and served
// by its Windows-1251 bytes there.
constexpr int MaxFileNameBytes = 255;

QString folder(const QString& server)
{
    return server + QStringLiteral("/vq_upd/");
}

bool forbiddenInFileName(QChar c)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || forbidden.contains(c);
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes); // decoding happens here, not in decode()
    return !decoder.hasError();
}

// Windows opens a device instead of a file for these names, whatever the letter case, the extension
// and the blanks and dots at the end ("con.txt", "NUL "), so a client there could never store them.
// COM0 and LPT0 are ordinary names.
bool windowsDeviceName(const QString& title)
{
    static const QStringList bare = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                     QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    static const QString digits = QStringLiteral("123456789\u00B9\u00B2\u00B3");
    QString stem = title.left(title.indexOf(QLatin1Char('.')));
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    stem = stem.toUpper();
    if (bare.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QStringLiteral("COM")) || stem.startsWith(QStringLiteral("LPT"))) &&
           digits.contains(stem.at(3));
}

} // namespace

TextEncoding detectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    return beyondAscii && validUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
}

QString decode(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Cp1251)
        return Cp1251::decode(bytes);
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

QString listAddress(const QString& server, const QString& table)
{
    return folder(server) + table + QStringLiteral("/spisok.txt");
}

QString entryAddress(const QString& server, const QString& table, const QString& title, TextEncoding encoding)
{
    return folder(server) + table + QStringLiteral("/base/") + encodeTitle(title, encoding);
}

QString versionAddress(const QString& server)
{
    return folder(server) + QStringLiteral("ProgVer.ini");
}

QString archiveAddress(const QString& server)
{
    return folder(server) + QStringLiteral("update.rar");
}

QString encodeTitle(const QString& title, TextEncoding encoding)
{
    const QByteArray bytes = encoding == TextEncoding::Utf8 ? title.toUtf8() : Cp1251::encode(title);
    return QString::fromLatin1(bytes.toPercentEncoding());
}

QStringList ToSpiskok(const QByteArray& list)
{
    return ToSpiskok(list, detectEncoding(list));
}

QStringList ToSpiskok(const QByteArray& list, TextEncoding encoding)
{
    const QString text = decode(list, encoding);
    QStringList titles;
    QSet<QString> seen;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        const bool end = i == size;
        const QChar c = end ? QChar() : text.at(i);
        if (!end && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        if (i > start) {
            const QString title = text.mid(start, i - start);
            if (!seen.contains(title)) {
                seen.insert(title);
                titles.append(title);
            }
        }
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return titles;
}

TitleFault checkTitle(const QString& title)
{
    if (title.isEmpty() || title == QStringLiteral(".") || title == QStringLiteral("..") || windowsDeviceName(title))
        return TitleFault::Unsafe;
    for (const QChar c : title) {
        if (forbiddenInFileName(c))
            return TitleFault::Unsafe;
    }
    // A title the code page cannot carry could not have come from the list, and would be mangled.
    if (!Cp1251::canEncode(title))
        return TitleFault::Unsafe;
    if (title.size() > CatalogueStore::MaxTitleLength || title.toUtf8().size() > MaxFileNameBytes)
        return TitleFault::TooLong;
    return TitleFault::None;
}

NewItems CheckNewItems(const QStringList& list, const std::function<bool(const QString&)>& has)
{
    NewItems items;
    QSet<QString> taken;
    for (const QString& title : list) {
        const QString trimmed = title.trimmed();
        if (trimmed.isEmpty()) {
            ++items.unsafe;
            continue;
        }
        if (has(title) || (trimmed != title && has(trimmed)))
            continue;
        const QString key = trimmed.toUpper();
        if (taken.contains(key))
            continue;
        taken.insert(key);
        switch (checkTitle(title)) {
        case TitleFault::None:
            items.fetch.append(title);
            break;
        case TitleFault::Unsafe:
            ++items.unsafe;
            break;
        case TitleFault::TooLong:
            ++items.tooLong;
            break;
        }
    }
    return items;
}

bool entryText(const QByteArray& bytes, QString& text, TextEncoding encoding)
{
    if (bytes.contains('\0'))
        return false;
    const bool utf8 = encoding == TextEncoding::Utf8 && (bytes.startsWith("\xEF\xBB\xBF") || validUtf8(bytes));
    text = decode(bytes, utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1251);
    return true;
}

ProgramVersion readProgramVersion(const QString& path)
{
    ProgramVersion version;
    const QString section = QStringLiteral("Update");
    const QString number = IniFile::read(path, section, QStringLiteral("IntVer"), QString(), 255);
    version.TxtVer = IniFile::read(path, section, QStringLiteral("TxtVer"), QString(), 255);
    version.Sha256 = IniFile::read(path, section, QStringLiteral("Sha256"), QString(), 255).toLower();
    bool ok = false;
    const qint32 value = number.trimmed().toInt(&ok);
    version.valid = ok;
    version.IntVer = ok ? value : 0;
    return version;
}

} // namespace UpdateProtocol
