// Any typed query against any entry: the query is always a valid full-text expression, the entry's
// text goes through the index's tokenizer, and the marked title and snippet are the entry's own
// characters with balanced marks around whole words.
#include "find/FindIndexFile.h"
#include "find/FindQuery.h"
#include "find/FindTokenizer.h"
#include "find/WordForms.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>

namespace {

sqlite3* index()
{
    static sqlite3* db = [] {
        sqlite3* made = nullptr;
        if (sqlite3_open(":memory:", &made) != SQLITE_OK || !FindTokenizer::registerOn(made) ||
            sqlite3_exec(made, "CREATE VIRTUAL TABLE entries USING fts5(title, body, tokenize='velquist')", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            abort();
        return made;
    }();
    return db;
}

// The marks open and close in turn; without them the text is the entry's own, on one line, control
// characters shown as spaces.
void checkMarked(const QString& marked, const std::string& original, bool snippet)
{
    bool open = false;
    QString plain;
    for (const QChar c : marked) {
        if (c == FindHit::HitStart || c == FindHit::HitEnd) {
            if ((c == FindHit::HitStart) == open)
                abort();
            open = !open;
        } else {
            plain += c;
        }
    }
    if (open)
        abort();
    std::string flat = original;
    for (char& c : flat) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    const QString own = QString::fromUtf8(flat.data(), static_cast<qsizetype>(flat.size()));
    if (!snippet && plain != own)
        abort();
    QString inner = plain;
    if (snippet && inner.startsWith(QStringLiteral("…")) && !own.startsWith(QStringLiteral("…")))
        inner.remove(0, 1);
    if (snippet && inner.endsWith(QStringLiteral("…")) && !own.endsWith(QStringLiteral("…")))
        inner.chop(1);
    if (snippet && !own.contains(inner))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t firstBreak = input.find('\x1f');
    const size_t secondBreak = firstBreak == std::string::npos ? std::string::npos : input.find('\x1f', firstBreak + 1);
    const std::string typed = input.substr(0, firstBreak);
    const std::string title =
        firstBreak == std::string::npos ? std::string() : input.substr(firstBreak + 1, secondBreak - firstBreak - 1);
    const std::string text = secondBreak == std::string::npos ? std::string() : input.substr(secondBreak + 1);

    const FindQuery query = FindQuery::parse(QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())));
    const MarkedEntry marked = markEntry(query, title, text, RussianStems::ofThisThread());
    checkMarked(marked.title, title, false);
    checkMarked(marked.snippet, text, true);
    if (marked.exactForm && !marked.allWords)
        abort();

    sqlite3* db = index();
    sqlite3_exec(db, "DELETE FROM entries", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries(title, body) VALUES(?1, ?2)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE)
        abort();
    sqlite3_finalize(insert);
    if (query.isEmpty())
        return 0;
    sqlite3_stmt* match = nullptr;
    const std::string expression = query.expression();
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM entries WHERE entries MATCH ?1", -1, &match, nullptr) != SQLITE_OK)
        abort();
    sqlite3_bind_text(match, 1, expression.data(), static_cast<int>(expression.size()), SQLITE_STATIC);
    if (sqlite3_step(match) != SQLITE_ROW)
        abort(); // every typed query makes a valid expression
    // What the index finds, the marking finds too: every word in some form.
    if (sqlite3_column_int(match, 0) == 1 && !marked.allWords)
        abort();
    sqlite3_finalize(match);
    return 0;
}
