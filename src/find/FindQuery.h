#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

class RussianStems;

// A typed query as the index reads it: its words folded, each with its Russian stem, the last one a
// prefix while it is still being typed.
struct FindQuery {
    struct Word {
        std::string exact;
        std::string stem;
        bool prefix = false;
    };
    std::vector<Word> words;

    // A prefix this short matches too many words to look up in the texts while typing: it is looked
    // up in the texts only among the entries the other words found.
    static constexpr int ShortPrefix = 2;
    // A word typed alone this far is looked up in the titles first.
    static constexpr int TitlePrefix = 3;

    static FindQuery parse(const QString& typed);
    bool isEmpty() const { return words.empty(); }
    bool endsInShortPrefix() const;
    bool isTitlePrefix() const;
    // The full-text expression over the indexed stems: every word in any of its forms, the last one
    // also as a prefix. Without the last word when withLast is false.
    std::string expression(bool withLast = true) const;
    // The expression of the i-th word alone.
    std::string wordExpression(size_t i) const;
    // The last word as a prefix of a title word.
    std::string titlePrefixExpression() const;
};

// An entry's title and a snippet of its text with the query's words between FindHit's marks.
struct MarkedEntry {
    QString title;
    QString snippet;
    bool allWords = false;  // every word of the query is there in some form
    bool exactForm = false; // every word of the query is there as typed
};

// Marks the query's words in an entry. Reads the text only as far as it needs to.
MarkedEntry markEntry(const FindQuery& query, std::string_view title, std::string_view text, RussianStems& stems);
