#include "find/FindTokenizer.h"

#include "find/WordForms.h"

#include <new>
#include <sqlite3.h>

namespace {

struct Tokenizer {
    RussianStems stems;
    std::string word;
};

int create(void*, const char**, int, Fts5Tokenizer** out)
{
    auto* made = new (std::nothrow) Tokenizer;
    *out = reinterpret_cast<Fts5Tokenizer*>(made);
    return made ? SQLITE_OK : SQLITE_NOMEM;
}

void destroy(Fts5Tokenizer* tokenizer)
{
    delete reinterpret_cast<Tokenizer*>(tokenizer);
}

int tokenize(Fts5Tokenizer* handle, void* context, int flags, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int))
{
    auto* tokenizer = reinterpret_cast<Tokenizer*>(handle);
    const std::string_view input(text ? text : "", text ? static_cast<size_t>(length) : 0);
    const bool query = (flags & FTS5_TOKENIZE_QUERY) != 0;
    WordScanner scanner(input);
    int start = 0;
    int end = 0;
    std::string& word = tokenizer->word;
    while (scanner.next(word, start, end)) {
        const std::string_view indexed = query ? std::string_view(word) : tokenizer->stems.stem(word);
        const int rc = token(context, 0, indexed.data(), static_cast<int>(indexed.size()), start, end);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

fts5_api* fts5Of(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

} // namespace

namespace FindTokenizer {

bool registerOn(sqlite3* db)
{
    fts5_api* api = fts5Of(db);
    if (!api || api->iVersion < 2)
        return false;
    static fts5_tokenizer methods{create, destroy, tokenize};
    return api->xCreateTokenizer(api, Name, nullptr, &methods, nullptr) == SQLITE_OK;
}

} // namespace FindTokenizer
