#include "find/FindIndex.h"

#include "find/FindIndexWorker.h"
#include "find/FindQuery.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

FindIndex::FindIndex(QString indexPath, const CatalogueStore& store, QObject* parent)
    : QObject(parent), m_indexPath(std::move(indexPath)), m_cataloguePath(store.path()), m_store(store),
      m_reader(m_indexPath), m_worker(new FindIndexWorker(m_indexPath, m_cataloguePath)),
      m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_thread.setObjectName(QStringLiteral("find index"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &FindIndexWorker::progress, this, &FindIndex::progress);
    connect(m_worker, &FindIndexWorker::built, this, &FindIndex::built);
    connect(m_worker, &FindIndexWorker::broken, this, [this] {
        if (m_state == State::Ready)
            rebuild();
    });
    m_thread.start(QThread::IdlePriority);
}

FindIndex::~FindIndex()
{
    stopThread();
}

void FindIndex::stopThread()
{
    if (!m_thread.isRunning())
        return;
    m_cancel->store(true);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->close(); }, Qt::QueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void FindIndex::start()
{
    m_stamp = CatalogueStamp::of(m_cataloguePath);
    m_dataVersion = m_store.dataVersion();
    QString why;
    if (m_reader.open(m_stamp, why)) {
        m_state = State::Ready;
        emit stateChanged();
        return;
    }
    rebuild();
}

bool FindIndex::changedElsewhere() const
{
    return m_changedBehindOurBack || CatalogueStamp::of(m_cataloguePath) != m_stamp ||
           m_store.dataVersion() != m_dataVersion;
}

void FindIndex::checkCatalogue()
{
    // An index that could not be made is tried again: the disk may have room now.
    if (m_state == State::Unavailable || (m_state == State::Ready && changedElsewhere()))
        rebuild();
}

void FindIndex::rebuild()
{
    if (!m_thread.isRunning())
        return;
    m_changedBehindOurBack = false;
    m_reader.close();
    m_state = State::Building;
    m_problem.clear();
    m_stamp = CatalogueStamp::of(m_cataloguePath);
    m_dataVersion = m_store.dataVersion();
    // Changes waiting to be written are in the new index already.
    m_pending.clear();
    const CatalogueStamp stamp = m_stamp;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, stamp, cancel = m_cancel] { worker->build(stamp, cancel); },
        Qt::QueuedConnection);
    emit stateChanged();
}

void FindIndex::built(bool ok, const QString& error)
{
    if (m_cancel->load())
        return;
    QString why;
    if (ok && m_reader.open(std::nullopt, why)) {
        m_state = State::Ready;
    } else {
        m_state = State::Unavailable;
        m_problem = ok ? why : error;
    }
    emit stateChanged();
}

QVector<FindHit> FindIndex::search(const QString& typed, int limit)
{
    QVector<FindHit> hits;
    if (m_state != State::Ready)
        return hits;
    m_searchError.clear();
    if (!m_reader.search(FindQuery::parse(typed), limit, hits, m_searchError) && m_reader.damaged())
        rebuild();
    return hits;
}

void FindIndex::catalogueAboutToChange()
{
    // A change by another program since our last write would hide behind the stamp of ours.
    if (CatalogueStamp::of(m_cataloguePath) != m_stamp)
        m_changedBehindOurBack = true;
}

void FindIndex::catalogueChanged(const QString& table, const QVector<qint64>& ids)
{
    // Another connection's commit, even one that slipped in while this write waited for the file,
    // shows in the count SQLite keeps of them; the program's own writes leave it as it was.
    const qint64 dataVersion = m_store.dataVersion();
    if (dataVersion != m_dataVersion)
        m_changedBehindOurBack = true;
    m_dataVersion = dataVersion;
    m_stamp = CatalogueStamp::of(m_cataloguePath);
    for (const qint64 id : ids)
        m_pending.append({table, id});
    if (m_changedBehindOurBack && m_state != State::Building) {
        rebuild();
        return;
    }
    // A batch of writes in one turn of the event loop goes to the index in one transaction.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, [this] { flushChanges(); });
    }
}

void FindIndex::flushChanges()
{
    m_flushQueued = false;
    if (m_pending.isEmpty() || !m_thread.isRunning())
        return;
    const QVector<QPair<QString, qint64>> entries = std::exchange(m_pending, {});
    const CatalogueStamp stamp = m_stamp;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, entries, stamp] { worker->refresh(entries, stamp); }, Qt::QueuedConnection);
}

void FindIndex::waitUntilWritten()
{
    flushChanges();
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(
            m_worker, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(this);
}

void FindIndex::catalogueClosing()
{
    flushChanges();
    m_trustedAtClose = m_state == State::Ready && !changedElsewhere();
}

void FindIndex::catalogueClosed()
{
    if (!m_trustedAtClose || m_state != State::Ready) {
        // Not stamped: the next start makes the index again rather than trust it.
        stopThread();
        return;
    }
    // Closing may have written the log into the file; the stamp is taken after it. The call waits
    // for the writes before it too: they are what the stamp stands for.
    m_stamp = CatalogueStamp::of(m_cataloguePath);
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker, stamp = m_stamp] { worker->refresh({}, stamp); },
            Qt::BlockingQueuedConnection);
    m_reader.close();
    stopThread();
}
