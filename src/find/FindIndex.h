#pragma once

#include "catalogue/CatalogueStore.h"
#include "find/FindIndexFile.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

class FindIndexWorker;

// The find index as the program uses it: opened at start when it is in step with the catalogue,
// made anew in the background otherwise, and kept in step with every write the program makes to
// the catalogue. Searching happens here, on the caller's thread; writing the index on a thread of
// its own.
class FindIndex : public QObject, public CatalogueWatcher {
    Q_OBJECT
public:
    enum class State { Building, Ready, Unavailable };

    // Follows the catalogue of store; set it as the store's watcher to follow the program's writes.
    FindIndex(QString indexPath, const CatalogueStore& store, QObject* parent = nullptr);
    ~FindIndex() override;

    // Opens the index or starts making it.
    void start();
    // Makes the index anew when the catalogue has changed behind the program's back, or tries again
    // to make one that could not be made.
    void checkCatalogue();
    State state() const { return m_state; }
    // Why the index cannot be used, while Unavailable.
    QString problem() const { return m_problem; }

    // Entries holding every word of typed, best first; none while the index is not ready.
    QVector<FindHit> search(const QString& typed, int limit);
    // Why the last search failed; empty when it did not.
    QString searchError() const { return m_searchError; }

    // The program is about to close the catalogue: notes whether the index is still in step with it.
    void catalogueClosing();
    // The catalogue has been closed: stamps the index with the file as closing left it, so that the
    // next start trusts it, when it was in step; then stops the index's thread.
    void catalogueClosed();

    void catalogueAboutToChange() override;
    void catalogueChanged(const QString& table, const QVector<qint64>& ids) override;

    // Waits until the index has written everything it was given (for tests).
    void waitUntilWritten();

signals:
    void stateChanged();
    void progress(qint64 done, qint64 total);

private:
    // True when someone else changed the catalogue since the index last followed it.
    bool changedElsewhere() const;
    void rebuild();
    void built(bool ok, const QString& error);
    void flushChanges();
    void stopThread();

    QString m_indexPath;
    QString m_cataloguePath;
    const CatalogueStore& m_store;
    qint64 m_dataVersion = -1;
    bool m_trustedAtClose = false;
    QString m_searchError;
    State m_state = State::Unavailable;
    QString m_problem;
    CatalogueStamp m_stamp;
    bool m_changedBehindOurBack = false;
    FindIndexFile m_reader;
    QThread m_thread;
    FindIndexWorker* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QVector<QPair<QString, qint64>> m_pending;
    bool m_flushQueued = false;
};
