#pragma once

#include "find/CatalogueStamp.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

struct FindQuery;
struct sqlite3;

// One entry found. title and snippet carry the matched words between HitStart and HitEnd.
struct FindHit {
    static constexpr QChar HitStart = QChar(0x02);
    static constexpr QChar HitEnd = QChar(0x03);

    QString table;
    qint64 id = 0;
    QString title;
    QString snippet;
    bool exactForm = true; // false when only another form of a word matched
};

// The find index file: a full-text index of every entry's title and text, beside the catalogue and
// made from it. The catalogue is only ever read. One object is one connection, for one thread.
class FindIndexFile {
public:
    explicit FindIndexFile(QString indexPath);
    ~FindIndexFile();
    FindIndexFile(const FindIndexFile&) = delete;
    FindIndexFile& operator=(const FindIndexFile&) = delete;

    // Opens the index; false with the reason when it is missing, damaged, of another format or, when
    // expected is given, made from another state of the catalogue.
    bool open(const std::optional<CatalogueStamp>& expected, QString& why);
    bool isOpen() const { return m_db != nullptr; }
    void close();
    // True after a failure that showed the file is damaged: the index must be made anew.
    bool damaged() const { return m_damaged; }

    // progress(done, total) is told along the way; it returns false to stop the build.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Makes the index afresh from the catalogue in a file beside it, then puts it in place. Reads the
    // catalogue in short steps so that the program can write it meanwhile.
    static bool build(const QString& indexPath, const QString& cataloguePath, const CatalogueStamp& stamp,
                      const Progress& progress, QString& error);

    // Brings the index in step with the catalogue for these entries (each re-read, or dropped when it
    // is gone) and records the catalogue's stamp, in one transaction.
    bool refresh(const QString& cataloguePath, const QVector<QPair<QString, qint64>>& entries,
                 const CatalogueStamp& stamp, QString& error);

    // Entries whose title or text holds every word in some form, best first, those with every word
    // as typed before the others.
    bool search(const FindQuery& query, int limit, QVector<FindHit>& out, QString& error);

    // The format written into every index; an index of another format is made anew.
    static const char* format();

private:
    // True when every word of the query is in so many entries that ranking them all would be slow.
    bool isCommon(const FindQuery& query);
    bool fail(const QString& what, QString& error);

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_damaged = false;
};
