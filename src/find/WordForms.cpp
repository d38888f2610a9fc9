#include "find/WordForms.h"

#include <QChar>
#include <libstemmer.h>

namespace {

constexpr char32_t Invalid = 0xFFFD;

// Decodes one UTF-8 sequence at pos and moves past it; a broken sequence reads as U+FFFD, one byte.
char32_t decode(std::string_view text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++pos;
        return Invalid;
    }
    if (pos + extra >= text.size()) {
        ++pos;
        return Invalid;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return Invalid;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return c;
}

void encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

enum class Kind { Gap, Letter, Mark };

Kind kindOf(char32_t c)
{
    if (c < 0x80) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return alnum ? Kind::Letter : Kind::Gap;
    }
    if (c >= 0x0410 && c <= 0x044F)
        return Kind::Letter;
    if (c == Invalid || c > 0x10FFFF)
        return Kind::Gap;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing)
        return Kind::Mark;
    return QChar::isLetterOrNumber(c) ? Kind::Letter : Kind::Gap;
}

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0430 && c <= 0x044F)
        return c;
    if (c == 0x0401 || c == 0x0451) // Ё and ё are looked up as е
        return 0x0435;
    return QChar::toCaseFolded(c);
}

} // namespace

bool WordScanner::next(std::string& word, int& start, int& end)
{
    word.clear();
    while (m_pos < m_text.size()) {
        const size_t at = m_pos;
        const char32_t c = decode(m_text, m_pos);
        const Kind kind = kindOf(c);
        if (kind == Kind::Letter) {
            if (word.empty())
                start = static_cast<int>(at);
            encode(fold(c), word);
            end = static_cast<int>(m_pos);
            continue;
        }
        if (kind == Kind::Mark && !word.empty()) {
            // A letter written with a separate accent: и + breve is й; other accents are dropped,
            // е + diaeresis thereby becomes е as Ё does.
            static const std::string i = "\xD0\xB8";
            if (c == 0x0306 && word.size() >= 2 && word.compare(word.size() - 2, 2, i) == 0)
                word.replace(word.size() - 2, 2, "\xD0\xB9");
            end = static_cast<int>(m_pos);
            continue;
        }
        if (!word.empty())
            return true;
    }
    return !word.empty();
}

bool isCyrillicWord(std::string_view word)
{
    for (const char byte : word) {
        const auto lead = static_cast<unsigned char>(byte);
        if (lead == 0xD0 || lead == 0xD1 || lead == 0xD2 || lead == 0xD3)
            return true;
    }
    return false;
}

RussianStems::RussianStems() : m_stemmer(sb_stemmer_new("russian", "UTF_8"))
{
}

RussianStems::~RussianStems()
{
    sb_stemmer_delete(m_stemmer);
}

RussianStems& RussianStems::ofThisThread()
{
    thread_local RussianStems stems;
    return stems;
}

std::string_view RussianStems::stem(const std::string& folded)
{
    // Long words are names and codes rather than Russian words; they stay whole.
    constexpr size_t LongestWord = 64;
    if (!m_stemmer || folded.size() > LongestWord || !isCyrillicWord(folded))
        return folded;
    const auto known = m_known.find(folded);
    if (known != m_known.end())
        return known->second;
    // Bounded: an endless stream of distinct words must not grow the memory without end.
    constexpr size_t MostRemembered = 1 << 18;
    if (m_known.size() >= MostRemembered)
        m_known.clear();
    const sb_symbol* stemmed =
        sb_stemmer_stem(m_stemmer, reinterpret_cast<const sb_symbol*>(folded.data()), static_cast<int>(folded.size()));
    std::string result =
        stemmed ? std::string(reinterpret_cast<const char*>(stemmed), static_cast<size_t>(sb_stemmer_length(m_stemmer)))
                : folded;
    return m_known.emplace(folded, std::move(result)).first->second;
}
