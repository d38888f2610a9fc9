#include "find/FindIndexFile.h"
#include "find/FindQuery.h"
#include "find/IndexSql.h"
#include "find/WordForms.h"

#include <QDir>
#include <QSet>

using namespace IndexSql;

namespace {

QString unsearchable(const QString& path)
{
    return QStringLiteral("в файле %1 не удаётся искать").arg(QDir::toNativeSeparators(path));
}

} // namespace

bool FindIndexFile::isCommon(const FindQuery& query)
{
    // Ranking this many entries takes a few milliseconds; counting stops there.
    constexpr int CommonWord = 5000;
    Statement count(m_db, "SELECT count(*) FROM (SELECT 1 FROM entries WHERE entries MATCH ?1 LIMIT ?2)");
    if (!count.ok())
        return false;
    for (size_t i = 0; i < query.words.size(); ++i) {
        count.reset();
        count.bind(1, query.wordExpression(i));
        count.bind(2, CommonWord + 1);
        if (count.step() != SQLITE_ROW || sqlite3_column_int(count.get(), 0) <= CommonWord)
            return false;
    }
    return true;
}

bool FindIndexFile::search(const FindQuery& query, int limit, QVector<FindHit>& out, QString& error)
{
    out.clear();
    if (!m_db) {
        error = QStringLiteral("указатель не открыт");
        return false;
    }
    if (query.isEmpty() || limit <= 0)
        return true;

    // The best candidates by rank, a few more than asked for, so that those with every word as typed
    // can go first and a short prefix can be checked in the text.
    const int candidates = limit + limit / 2;
    QVector<qint64> found;
    QSet<qint64> seen;
    const auto collect = [&](const char* sql, const std::string& expression) {
        Statement ranked(m_db, sql);
        if (!ranked.ok())
            return false;
        ranked.bind(1, expression);
        ranked.bind(2, candidates);
        int rc = SQLITE_DONE;
        while (found.size() < candidates && (rc = ranked.step()) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(ranked.get(), 0);
            if (!seen.contains(rowid)) {
                seen.insert(rowid);
                found.append(rowid);
            }
        }
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    constexpr const char* InEntries = "SELECT rowid FROM entries WHERE entries MATCH ?1 ORDER BY rank LIMIT ?2";
    constexpr const char* InTitles = "SELECT rowid FROM titles WHERE titles MATCH ?1 ORDER BY rank LIMIT ?2";
    constexpr const char* Unranked = "SELECT rowid FROM entries WHERE entries MATCH ?1 LIMIT ?2";
    const bool shortPrefix = query.endsInShortPrefix();
    // Every word in the texts, ranked; words in most entries say little about which entry is meant,
    // and ranking most of the catalogue would take long: for them, the entries with the words in the
    // title first, then the others as stored.
    const auto collectTexts = [&] {
        if (isCommon(query))
            return collect(InTitles, query.expression()) && collect(Unranked, query.expression());
        return collect(InEntries, query.expression());
    };
    bool ok = true;
    if (query.isTitlePrefix()) {
        // The first letters of a word: titles that have a word so starting, then, when they are
        // few, texts.
        ok = collect(InTitles, query.titlePrefixExpression());
        if (ok && found.size() < limit)
            ok = collectTexts();
    } else if (shortPrefix) {
        // The other words choose the entries; the prefix is checked in their words below.
        ok = collect(InEntries, query.expression(false));
    } else {
        ok = collectTexts();
    }
    if (!ok)
        return fail(unsearchable(m_path), error);

    RussianStems& stems = RussianStems::ofThisThread();
    Statement entry(m_db, "SELECT title, body FROM entries WHERE rowid = ?1");
    if (!entry.ok())
        return fail(unsearchable(m_path), error);
    QVector<FindHit> otherForms;
    for (const qint64 rowid : found) {
        entry.reset();
        entry.bind(1, rowid);
        const int rc = entry.step();
        if (rc != SQLITE_ROW) {
            if (rc == SQLITE_DONE)
                continue;
            return fail(unsearchable(m_path), error);
        }
        const auto column = [&](int i) {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(entry.get(), i)),
                                    static_cast<size_t>(sqlite3_column_bytes(entry.get(), i)));
        };
        const MarkedEntry marked = markEntry(query, column(0), column(1), stems);
        const QString table = tableOf(rowid);
        if ((shortPrefix && !marked.allWords) || table.isEmpty())
            continue;
        FindHit hit;
        hit.table = table;
        hit.id = idOf(rowid);
        hit.title = marked.title;
        hit.snippet = marked.snippet;
        hit.exactForm = marked.exactForm;
        (hit.exactForm ? out : otherForms).append(hit);
    }
    out += otherForms;
    if (out.size() > limit)
        out.resize(limit);
    return true;
}
