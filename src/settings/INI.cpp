#include "settings/INI.h"

#include "settings/Cp1251.h"
#include "settings/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <vector>

namespace {

constexpr int kOptionChars = 254;   // what a 255-character buffer holds
constexpr int kLanguageChars = 998; // what a 999-character buffer holds

const QByteArray kBom("\xEF\xBB\xBF", 3);

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasHighBytes(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// Strict check: no overlong forms, no encoded surrogates, nothing past U+10FFFF. Only text that
// passes decodes and encodes back to the very same bytes.
bool isUtf8(const QByteArray& bytes, qsizetype from = 0)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = from; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

struct Line {
    QString text;
    QString eol; // "\r\n", "\n", "\r" or empty for a last line without one
};

struct Document {
    bool utf8 = false;
    bool bom = false;
    std::vector<Line> lines;
};

Document parse(const QByteArray& bytes)
{
    Document doc;
    doc.bom = bytes.startsWith(kBom);
    const qsizetype start = doc.bom ? kBom.size() : 0;
    // A BOM before bytes that are not UTF-8 is kept as a BOM and the rest read as Windows-1251, so that
    // nothing is replaced by U+FFFD and lost on the next write.
    doc.utf8 = isUtf8(bytes, start) && (doc.bom || hasHighBytes(bytes));
    const QByteArray body = bytes.mid(start);
    // A second BOM is text of the file like any other and must survive a rewrite.
    QString text;
    if (doc.utf8) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        text = utf8.decode(body);
    } else {
        text = Cp1251::decode(body);
    }

    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const qsizetype eolLength = (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        doc.lines.push_back({text.mid(lineStart, i - lineStart), text.mid(i, eolLength)});
        i += eolLength - 1;
        lineStart = i + 1;
    }
    if (lineStart < text.size())
        doc.lines.push_back({text.mid(lineStart), QString()});
    return doc;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QStringView name;
    qsizetype valueStart = 0; // for a key: position after its '='
};

Parsed classify(const QString& line)
{
    Parsed p;
    const QStringView trimmed = trimBlanks(line);
    if (trimmed.isEmpty() || trimmed.front() == u';')
        return p;
    if (trimmed.front() == u'[') {
        QStringView inner = trimmed.mid(1);
        const qsizetype close = inner.indexOf(u']');
        if (close >= 0)
            inner = inner.left(close);
        p.kind = Kind::Section;
        p.name = trimBlanks(inner);
        return p;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return p;
    p.kind = Kind::Key;
    p.name = trimBlanks(QStringView(line).left(eq));
    p.valueStart = eq + 1;
    return p;
}

struct Found {
    int keyLine = -1;     // first matching key in any matching section, in file order
    int sectionLast = -1; // last non-blank line of the first matching section
};

Found find(const Document& doc, QStringView section, QStringView key)
{
    Found f;
    bool inSection = false;
    bool inFirstSection = false;
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const QString& text = doc.lines[size_t(i)].text;
        const Parsed p = classify(text);
        if (p.kind == Kind::Section) {
            inSection = sameName(p.name, section);
            inFirstSection = inSection && f.sectionLast < 0;
            if (inFirstSection)
                f.sectionLast = i;
            continue;
        }
        if (inFirstSection && !trimBlanks(text).isEmpty())
            f.sectionLast = i;
        if (inSection && p.kind == Kind::Key && sameName(p.name, key)) {
            f.keyLine = i;
            return f;
        }
    }
    return f;
}

// Cut like a fixed buffer would, without splitting a surrogate pair.
QString cut(QString text, int maxChars)
{
    if (maxChars < 0 || text.size() <= maxChars)
        return text;
    qsizetype n = maxChars;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    text.truncate(n);
    return text;
}

// A line break inside a name or value would start a line of its own in the file.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QByteArray encodeFile(const Document& doc, const QString& text)
{
    const QByteArray bom = doc.bom ? kBom : QByteArray();
    if (doc.utf8)
        return bom + text.toUtf8();
    if (Cp1251::canEncode(text)) {
        const QByteArray bytes = Cp1251::encode(text);
        // Bytes that also read as UTF-8 would come back as other characters; UTF-8 keeps them.
        if (!hasHighBytes(bytes) || !isUtf8(bytes))
            return bom + bytes;
    }
    return bom + text.toUtf8();
}

// Settings files are small text files. Anything else under their name (a pipe that would block the
// start for ever, a link to a device that never ends, a huge file) is not read.
constexpr qint64 MaxSettingsFileBytes = 4 * 1024 * 1024;

enum class Source { Missing, Read, Refused };

Source readSettingsFile(const QString& path, QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.exists()) // a dangling link counts as missing too
        return info.isSymLink() ? Source::Refused : Source::Missing;
    if (!info.isFile() || info.size() > MaxSettingsFileBytes)
        return Source::Refused;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Source::Refused;
    bytes = file.read(MaxSettingsFileBytes + 1);
    return bytes.size() > MaxSettingsFileBytes ? Source::Refused : Source::Read;
}

QString besideProgram(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

namespace IniFile {

QString read(const QString& path, const QString& section, const QString& key, const QString& fallback, int maxChars)
{
    QByteArray bytes;
    if (key.isEmpty() || readSettingsFile(path, bytes) != Source::Read)
        return cut(fallback, maxChars);
    const Document doc = parse(bytes);
    // Names are looked up as the writer stores them: a line break in a name is a blank.
    const QString sectionName = oneLine(section);
    const QString keyName = oneLine(key);
    const Found f = find(doc, trimBlanks(sectionName), trimBlanks(keyName));
    if (f.keyLine < 0)
        return cut(fallback, maxChars);
    const QString& line = doc.lines[size_t(f.keyLine)].text;
    const Parsed p = classify(line);
    return cut(trimBlanks(QStringView(line).mid(p.valueStart)).toString(), maxChars);
}

bool write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = trimBlanks(oneLine(section)).toString();
    const QString keyName = trimBlanks(oneLine(key)).toString();
    const QString safeValue = oneLine(value);
    // Names that the reader would take for something else could never be read back.
    if (sectionName.isEmpty() || sectionName.contains(u']') || keyName.isEmpty() || keyName.contains(u'=') ||
        keyName.startsWith(u'[') || keyName.startsWith(u';'))
        return false;

    Document doc;
    QByteArray bytes;
    switch (readSettingsFile(path, bytes)) {
    case Source::Missing:
        break;
    case Source::Read:
        doc = parse(bytes);
        break;
    case Source::Refused:
        // A file that exists but cannot be read must not be replaced by one holding only this key.
        return false;
    }

    QString eol = QStringLiteral("\r\n");
    for (const Line& line : doc.lines) {
        if (!line.eol.isEmpty()) {
            eol = line.eol;
            break;
        }
    }
    const auto endLine = [&](int index) {
        if (doc.lines[size_t(index)].eol.isEmpty())
            doc.lines[size_t(index)].eol = eol;
    };

    const Found f = find(doc, sectionName, keyName);
    if (f.keyLine >= 0) {
        // Keep the key as written and the blanks after '='; only the value changes.
        QString& text = doc.lines[size_t(f.keyLine)].text;
        qsizetype valueAt = classify(text).valueStart;
        while (valueAt < text.size() && isBlank(text[valueAt]))
            ++valueAt;
        // Leading blanks of a value never read back (the reader trims them); writing them would
        // only add blanks at every rewrite.
        qsizetype firstChar = 0;
        while (firstChar < safeValue.size() && isBlank(safeValue[firstChar]))
            ++firstChar;
        text = text.left(valueAt) + safeValue.mid(firstChar);
    } else if (f.sectionLast >= 0) {
        endLine(f.sectionLast);
        doc.lines.insert(doc.lines.begin() + f.sectionLast + 1, Line{keyName + u'=' + safeValue, eol});
    } else {
        if (!doc.lines.empty()) {
            endLine(int(doc.lines.size()) - 1);
            if (!trimBlanks(doc.lines.back().text).isEmpty())
                doc.lines.push_back({QString(), eol});
        }
        doc.lines.push_back({u'[' + sectionName + u']', eol});
        doc.lines.push_back({keyName + u'=' + safeValue, eol});
    }

    QString text;
    for (const Line& line : doc.lines)
        text += line.text + line.eol;

    return writeFileSafely(path, encodeFile(doc, text));
}

} // namespace IniFile

INI::INI(QString programFolder) : m_folder(std::move(programFolder))
{
}

QString INI::optionsPath() const
{
    return besideProgram(m_folder, QStringLiteral("Options.ini"));
}

QString INI::languagePath() const
{
    return besideProgram(m_folder, QStringLiteral("Language.ini"));
}

QString INI::GetOption(const QString& key, const QString& fallback) const
{
    return IniFile::read(optionsPath(), QStringLiteral("Main"), key, fallback, kOptionChars);
}

bool INI::SaveOption(const QString& key, const QString& value) const
{
    return IniFile::write(optionsPath(), QStringLiteral("Main"), key, value);
}

QString INI::GetLangText(const QString& key, const QString& fallback) const
{
    return IniFile::read(languagePath(), QStringLiteral("Падонак"), key, fallback, kLanguageChars);
}

QString INI::GetIniValue(const QString& fileName, const QString& section, const QString& key,
                         const QString& fallback) const
{
    return IniFile::read(fileName, section, key, fallback, kOptionChars);
}
