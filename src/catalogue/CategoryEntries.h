#pragma once

#include "catalogue/CatalogueStore.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <utility>

class TitleListModel;

// The outcome of a command on the shown category. refusal says why nothing changed; message is the
// user's words for it.
struct EntryResult {
    enum class Refusal {
        None,
        EmptyField, // a title or a text left empty
        TitleTaken, // the category already has that title (letter case ignored)
        Gone,       // no such row in the shown category
        NoCategory, // no category is shown, or the target is not a category
        Catalogue,  // the catalogue refused: a read-only file, a damaged one, a full disk…
    };
    Refusal refusal = Refusal::None;
    QString message;
    qint64 id = 0; // the row the command left: the new one after add and move

    bool ok() const { return refusal == Refusal::None; }
    static EntryResult success(qint64 row) { return {Refusal::None, QString(), row}; }
    static EntryResult refused(Refusal why, const QString& message) { return {why, message, 0}; }
};

// The shown category: its table, its titles as the list shows them, and the commands that change
// them. Each command changes the catalogue first; the titles follow only when the catalogue took
// the change, so the list always shows what the file holds. Rows are named by their id, never by
// their title: two entries may share one.
class CategoryEntries : public QObject {
    Q_OBJECT
public:
    explicit CategoryEntries(CatalogueStore& store, QObject* parent = nullptr);

    // The category's table; empty until one is shown.
    QString table() const { return m_table; }
    TitleListModel& titles() { return *m_titles; }
    const TitleListModel& titles() const { return *m_titles; }
    // The position of a row in the titles; -1 when it is not listed.
    int position(qint64 id) const;

    // Shows the table's titles. A table the catalogue cannot read is shown empty, with the error.
    EntryResult show(const QString& table);
    // Reads the titles of the shown table again.
    EntryResult reload() { return show(m_table); }
    // The text of a row as stored.
    EntryResult text(qint64 id, QString& out) const;

    EntryResult add(const QString& title, const QString& text);
    // Gives the row a new title and text; another row may already carry that title.
    EntryResult change(qint64 id, const QString& title, const QString& text);
    EntryResult remove(qint64 id);
    // Moves the row, as stored, to the category of toTable, in one step: on any failure it stays here.
    EntryResult move(qint64 id, const QString& toTable);
    // Stores the entries in one step (all or none) and lists them.
    EntryResult addMany(const QVector<std::pair<QString, QString>>& entries);
    // Lists rows that another connection already stored in the shown table.
    void adopt(const QVector<TitleRow>& rows);

signals:
    // The titles were read anew (another category, or the same one again).
    void reloaded();
    // A row the catalogue has just changed, moved or removed is about to leave its place in the list.
    void leaving(qint64 id);
    // A row was listed, changed or taken out of the list.
    void added(qint64 id);
    void changed(qint64 id);
    void removed(qint64 id);
    // Many rows were listed at once.
    void addedMany(int count);

private:
    EntryResult shown(qint64 id, int& at) const;
    static EntryResult fromStore(const StoreResult& result);

    CatalogueStore& m_store;
    TitleListModel* m_titles;
    QString m_table;
};
