#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

struct sb_stemmer;

// Words as the finder compares them: cut out of UTF-8 text at anything that is not a letter or a
// digit, with letter case folded and Ё written as Е, so that "Ёжик", "ЕЖИК" and "ежик" are one word.
class WordScanner {
public:
    explicit WordScanner(std::string_view text) : m_text(text) {}

    // The next word, folded, with its byte range in the text; false at the end.
    bool next(std::string& word, int& start, int& end);

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// True when the folded word holds a Cyrillic letter, so that the Russian stemmer has work to do.
bool isCyrillicWord(std::string_view word);

// The Russian stem of a folded word ("яйца", "яйцо" and "яйцами" all give "яйц"); other words stay as
// they are. Remembers the words it has seen, since a catalogue repeats a small vocabulary endlessly.
// One instance per thread: the stemmer keeps state between calls.
class RussianStems {
public:
    RussianStems();
    ~RussianStems();
    RussianStems(const RussianStems&) = delete;
    RussianStems& operator=(const RussianStems&) = delete;

    std::string_view stem(const std::string& folded);

    // The calling thread's own instance, shared by everything that stems on that thread.
    static RussianStems& ofThisThread();

private:
    sb_stemmer* m_stemmer;
    std::unordered_map<std::string, std::string> m_known;
};
