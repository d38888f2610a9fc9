#include "find/FindQuery.h"

#include "find/FindIndexFile.h"
#include "find/WordForms.h"

#include <deque>

namespace {

constexpr size_t MostWords = 16;  // more narrow nothing further and only slow the query down
constexpr size_t WordsBefore = 5; // context before the first match in a snippet
constexpr size_t SnippetWords = 20;

std::string quotedToken(const std::string& token)
{
    std::string quoted = "\"";
    for (const char c : token) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

size_t characters(const std::string& utf8)
{
    size_t count = 0;
    for (const char byte : utf8)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// Which of the query's words a word of the entry is, as typed (exact) or in another form.
class WordMatcher {
public:
    WordMatcher(const FindQuery& query, RussianStems& stems) : m_query(query), m_stems(stems) {}

    // Bits of the words the entry's word matches in any form; exact gets those matched as typed.
    unsigned match(const std::string& word, unsigned& exact)
    {
        unsigned any = 0;
        exact = 0;
        for (size_t i = 0; i < m_query.words.size(); ++i) {
            const FindQuery::Word& wanted = m_query.words[i];
            const bool asTyped =
                wanted.prefix ? word.compare(0, wanted.exact.size(), wanted.exact) == 0 : word == wanted.exact;
            if (asTyped) {
                exact |= 1u << i;
                any |= 1u << i;
                continue;
            }
            // A stem is the start of its word, so most words are ruled out without stemming them.
            if (word.compare(0, wanted.stem.size(), wanted.stem) == 0 && m_stems.stem(word) == wanted.stem)
                any |= 1u << i;
        }
        return any;
    }

private:
    const FindQuery& m_query;
    RussianStems& m_stems;
};

// Copies text[from, to) into out with the marked ranges between the marks, on one line.
void appendMarked(std::string& out, std::string_view text, size_t from, size_t to,
                  const std::vector<std::pair<int, int>>& marks)
{
    auto mark = marks.begin();
    for (size_t at = from; at < to; ++at) {
        while (mark != marks.end() && static_cast<size_t>(mark->second) <= at)
            ++mark;
        if (mark != marks.end() && static_cast<size_t>(mark->first) == at)
            out += '\x02';
        // Control characters (line breaks, and any that would read as a mark) show as spaces.
        const char c = text[at];
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        if (mark != marks.end() && static_cast<size_t>(mark->second) == at + 1)
            out += '\x03';
    }
}

} // namespace

FindQuery FindQuery::parse(const QString& typed)
{
    RussianStems& stems = RussianStems::ofThisThread();
    FindQuery query;
    const std::string text = typed.toStdString();
    WordScanner scanner(text);
    std::string word;
    int start = 0;
    int end = 0;
    int lastEnd = 0;
    while (query.words.size() < MostWords && scanner.next(word, start, end)) {
        query.words.push_back({word, std::string(stems.stem(word)), false});
        lastEnd = end;
    }
    // The last word is still being typed until something follows it.
    if (!query.words.empty() && static_cast<size_t>(lastEnd) == text.size())
        query.words.back().prefix = true;
    return query;
}

bool FindQuery::endsInShortPrefix() const
{
    return !words.empty() && words.back().prefix && characters(words.back().exact) <= ShortPrefix;
}

bool FindQuery::isTitlePrefix() const
{
    return words.size() == 1 && words.front().prefix && characters(words.front().exact) <= TitlePrefix;
}

std::string FindQuery::wordExpression(size_t i) const
{
    const Word& word = words.at(i);
    if (!word.prefix)
        return quotedToken(word.stem);
    // A stem is the start of its word: a word typed so far is the start of its stem, or has the
    // stem of the whole word already.
    if (word.stem == word.exact)
        return quotedToken(word.exact) + "*";
    return "(" + quotedToken(word.exact) + "* OR " + quotedToken(word.stem) + ")";
}

std::string FindQuery::expression(bool withLast) const
{
    std::string expression;
    const size_t count = withLast ? words.size() : words.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            expression += " AND ";
        expression += wordExpression(i);
    }
    return expression;
}

std::string FindQuery::titlePrefixExpression() const
{
    return words.empty() ? std::string() : quotedToken(words.back().exact) + "*";
}

MarkedEntry markEntry(const FindQuery& query, std::string_view title, std::string_view text, RussianStems& stems)
{
    MarkedEntry entry;
    WordMatcher matcher(query, stems);
    const unsigned all = query.words.size() >= 32 ? ~0u : (1u << query.words.size()) - 1;
    unsigned found = 0;
    unsigned foundExact = 0;
    std::string word;
    int start = 0;
    int end = 0;

    std::vector<std::pair<int, int>> marks;
    {
        WordScanner scanner(title);
        while (scanner.next(word, start, end)) {
            unsigned exact = 0;
            const unsigned any = matcher.match(word, exact);
            found |= any;
            foundExact |= exact;
            if (any)
                marks.emplace_back(start, end);
        }
        std::string marked;
        appendMarked(marked, title, 0, title.size(), marks);
        entry.title = QString::fromUtf8(marked.data(), static_cast<qsizetype>(marked.size()));
    }

    // The snippet: a few words before the first match and the words after it; the text's opening
    // words when only the title matched.
    struct Span {
        int start;
        int end;
        bool match;
    };
    std::vector<Span> window;
    std::deque<Span> before;
    bool matchSeen = false;
    int firstStart = -1;
    int lastStart = -1;
    bool textEnded = true;
    WordScanner scanner(text);
    while (scanner.next(word, start, end)) {
        if (firstStart < 0)
            firstStart = start;
        lastStart = start;
        const bool windowFull = matchSeen && window.size() >= SnippetWords;
        // Past the snippet, the text is read on only to learn whether every word is there as typed.
        if (windowFull && foundExact == all) {
            textEnded = false;
            break;
        }
        unsigned exact = 0;
        const unsigned any = matcher.match(word, exact);
        found |= any;
        foundExact |= exact;
        if (windowFull)
            continue;
        const Span span{start, end, any != 0};
        if (!matchSeen && any) {
            matchSeen = true;
            window.assign(before.begin(), before.end());
        }
        if (matchSeen) {
            window.push_back(span);
        } else {
            before.push_back(span);
            if (before.size() > WordsBefore)
                before.pop_front();
            if (window.size() < SnippetWords)
                window.push_back(span); // the opening, in case nothing in the text matches
        }
    }
    marks.clear();
    for (const Span& span : window) {
        if (span.match)
            marks.emplace_back(span.start, span.end);
    }
    // A snippet that holds the text's first or last word takes the punctuation around it too.
    size_t snippetFrom = window.empty() ? 0 : static_cast<size_t>(window.front().start);
    size_t snippetTo = window.empty() ? 0 : static_cast<size_t>(window.back().end);
    if (!window.empty() && window.front().start == firstStart)
        snippetFrom = 0;
    if (!window.empty() && textEnded && window.back().start == lastStart)
        snippetTo = text.size();
    std::string snippet;
    if (snippetFrom > 0)
        snippet += "…";
    appendMarked(snippet, text, snippetFrom, snippetTo, marks);
    if (snippetTo < text.size() && snippetTo > snippetFrom)
        snippet += "…";
    entry.snippet = QString::fromUtf8(snippet.data(), static_cast<qsizetype>(snippet.size()));
    entry.allWords = found == all;
    entry.exactForm = foundExact == all;
    return entry;
}
