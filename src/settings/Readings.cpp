#include "settings/Readings.h"

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal number starting at pos: optional sign, digits, optional fraction. The integer part is
// kept exactly while it can still matter for 16 bits; the fraction only decides the rounding, so it
// is judged digit by digit instead of through a floating-point value that would blur exact halves.
struct Scanned {
    qsizetype end = 0;   // first position after the number
    bool digits = false; // at least one digit was read
    bool negative = false;
    bool tooLarge = false;   // integer part beyond any 16-bit value
    qint64 whole = 0;        // integer part, magnitude
    int fractionVsHalf = -1; // -1 below one half, 0 exactly one half, 1 above
    bool fractionNonZero = false;
};

Scanned scan(const QString& text, qsizetype pos)
{
    Scanned s;
    const qsizetype n = text.size();
    if (pos < n && (text[pos] == u'+' || text[pos] == u'-')) {
        s.negative = text[pos] == u'-';
        ++pos;
    }
    for (; pos < n && isDigit(text[pos]); ++pos) {
        s.digits = true;
        if (!s.tooLarge) {
            s.whole = s.whole * 10 + (text[pos].unicode() - u'0');
            s.tooLarge = s.whole > 100000;
        }
    }
    if (pos < n && text[pos] == u'.' && (s.digits || (pos + 1 < n && isDigit(text[pos + 1])))) {
        ++pos;
        bool first = true;
        for (; pos < n && isDigit(text[pos]); ++pos) {
            s.digits = true;
            const int d = text[pos].unicode() - u'0';
            if (d != 0)
                s.fractionNonZero = true;
            if (first) {
                s.fractionVsHalf = d < 5 ? -1 : (d > 5 ? 1 : 0);
                first = false;
            } else if (s.fractionVsHalf == 0 && d != 0) {
                s.fractionVsHalf = 1;
            }
        }
    }
    s.end = pos;
    return s;
}

qsizetype skipBlanks(const QString& text, qsizetype pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

std::optional<qint16> toInt16(const Scanned& s)
{
    if (!s.digits)
        return qint16(0);
    if (s.tooLarge)
        return std::nullopt;
    qint64 magnitude = s.whole;
    if (s.fractionVsHalf > 0 || (s.fractionVsHalf == 0 && magnitude % 2 == 1))
        ++magnitude;
    const qint64 value = s.negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return qint16(value);
}

} // namespace

namespace Readings {

std::optional<qint16> number(const QString& text)
{
    return toInt16(scan(text, skipBlanks(text, 0)));
}

qint16 numberOr(const QString& text, const QString& fallback)
{
    if (const auto value = number(text))
        return *value;
    return number(fallback).value_or(0);
}

std::optional<bool> boolean(const QString& text)
{
    qsizetype begin = skipBlanks(text, 0);
    qsizetype end = text.size();
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const QStringView word = QStringView(text).mid(begin, end - begin);
    if (word.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    const Scanned s = scan(text, begin);
    if (!s.digits || s.end != end)
        return std::nullopt;
    return s.whole != 0 || s.fractionNonZero;
}

bool booleanOr(const QString& text, const QString& fallback)
{
    if (const auto value = boolean(text))
        return *value;
    return boolean(fallback).value_or(false);
}

} // namespace Readings
