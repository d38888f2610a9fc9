#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <utility>

// One row of a category table as the title list needs it: SQLite's rowid and the title.
struct TitleRow {
    qint64 id = 0;
    QString title;
};

// The outcome of a store operation. ok is false with a message for the user otherwise.
struct StoreResult {
    bool ok = true;
    QString error;
    qint64 id = 0; // the new row's id after add and move

    static StoreResult failure(const QString& message) { return {false, message, 0}; }
    static StoreResult success(qint64 newId = 0) { return {true, QString(), newId}; }
};

// Told of every write the store makes, so that what is kept beside the catalogue can follow it.
class CatalogueWatcher {
public:
    virtual ~CatalogueWatcher() = default;
    // Before a write: until now the file is as the store's last write left it, unless another
    // program changed it.
    virtual void catalogueAboutToChange() = 0;
    // After a write, done or refused, that may have touched these rows of the table.
    virtual void catalogueChanged(const QString& table, const QVector<qint64>& ids) = 0;
};

// The catalogue file Velquist.dat: nine tables with the fields Name (title, at most 50 characters)
// and Ref (the entry's text). Owns its SQLite connection; values are always bound, and table names
// are accepted only from the category table.
class CatalogueStore {
public:
    static constexpr int MaxTitleLength = 50;

    explicit CatalogueStore(QString path);
    ~CatalogueStore();
    CatalogueStore(const CatalogueStore&) = delete;
    CatalogueStore& operator=(const CatalogueStore&) = delete;

    // Makes a new, empty catalogue with the nine tables. Refuses to touch an existing file.
    static StoreResult CreateCatalogue(const QString& path);

    // Opens the file and checks that it is a usable catalogue; adds any of the nine tables that are
    // missing and touches nothing else. A file that is not a catalogue is never changed.
    // The whole file is checked with SQLite's quick check only when it may have changed since the
    // store last closed it cleanly; a damaged file is refused with the same message either way.
    StoreResult open();
    // True when the last successful open checked the whole file.
    bool checkedWhole() const;
    bool isOpen() const;
    // True when the file could be opened only for reading.
    bool isReadOnly() const;
    void close();
    QString path() const;

    // Every row of the table with its title, in stored order. Rows without a title are left out.
    StoreResult titles(const QString& table, QVector<TitleRow>& out) const;
    // The text of one row; false with an error when the row is gone.
    StoreResult text(const QString& table, qint64 id, QString& out) const;

    StoreResult add(const QString& table, const QString& title, const QString& text);
    StoreResult update(const QString& table, qint64 id, const QString& title, const QString& text);
    StoreResult remove(const QString& table, qint64 id);
    // Moves the row to another table with the given title and text, in one transaction: on any
    // failure the entry stays where it was.
    StoreResult move(const QString& fromTable, qint64 id, const QString& toTable, const QString& title,
                     const QString& text);
    // Inserts many entries in one transaction: all or none.
    StoreResult insertBatch(const QString& table, const QVector<std::pair<QString, QString>>& entries);
    // Inserts entries in one transaction, all or none, and gives the new rows' ids in their order.
    StoreResult insertBatch(const QString& table, const QVector<std::pair<QString, QString>>& entries,
                            QVector<qint64>& ids);
    // A long write of many batches that counts as one: after beginWrite, each insertBatch is still all
    // or none, and the file stays as it was (byte for byte) until commitWrite; rollbackWrite gives up
    // every batch since beginWrite. A failure after which SQLite gave the whole write up ends it:
    // inWrite turns false, and nothing of it was stored.
    StoreResult beginWrite();
    StoreResult commitWrite();
    void rollbackWrite();
    bool inWrite() const { return m_inWrite; }

    // Whether a write would go through now, checked without changing anything: the file opened for
    // writing, its folder writable (SQLite keeps its journal there, backups lie beside it) and no
    // other program holding the file for its own write.
    StoreResult checkWritable() const;
    // Told of a copy's progress in pages; answers false to give the copy up.
    using CopyProgress = std::function<bool(qint64 done, qint64 total)>;
    // Copies the whole catalogue, consistently, into the file at path (replaced when it exists), with
    // SQLite's online backup, a few pages at a time, so a copy taken while we hold the file open is
    // still whole. The old file at path stays until the new copy is complete, and is then replaced in
    // one step; a copy given up leaves it as it was.
    StoreResult backupTo(const QString& path, const CopyProgress& progress = {}) const;

    // SQLite's count of the commits other connections made to the file since this one opened it;
    // -1 when it cannot be read. The store's own writes leave it as it is.
    qint64 dataVersion() const;

    // The one watcher told of writes, or nullptr.
    void setWatcher(CatalogueWatcher* watcher) { m_watcher = watcher; }

    // Writes that another connection of this program makes to the file (the update's worker): the
    // watcher hears of them before and after as of the store's own, and their commits count as ours
    // in dataVersion, so that they are not taken for another program's.
    void outsideWriteBegins();
    void outsideWriteEnded(const QString& table, const QVector<qint64>& ids);

private:
    // Opens the connection; immutable reads the file as it stands, touching nothing beside it.
    StoreResult connect(bool readOnly, bool immutable);
    // whole: SQLite's quick check of every page; otherwise a read of the schema alone.
    StoreResult checkIntegrity(bool whole) const;
    qint64 rawDataVersion() const;
    StoreResult addMissingTables();
    // The checks every reading, and every writing, operation starts with.
    StoreResult readable(const QString& table) const;
    StoreResult writable(const QString& table) const;

    QString m_path;
    QString m_connection;
    bool m_readOnly = false;
    bool m_sound = false; // opened and found a catalogue
    bool m_checkedWhole = false;
    // The file as opened: which file it is, and SQLite's count of other connections' commits.
    QByteArray m_openedIdentity;
    qint64 m_openedVersion = -1;
    CatalogueWatcher* m_watcher = nullptr;
    bool m_inWrite = false;
    // The raw count before and after the last outside write: reading the latter means "as before".
    qint64 m_versionBeforeOutside = -1;
    qint64 m_versionAfterOutside = -1;
};
