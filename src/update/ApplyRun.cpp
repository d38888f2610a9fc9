#include "update/ApplyRun.h"

#include <QElapsedTimer>
#include <QFile>

namespace ApplyRun {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Outcome ended(Outcome::End end, const QString& error = QString())
{
    Outcome outcome;
    outcome.end = end;
    outcome.error = error;
    return outcome;
}

// The next batch of the plan from entry `from` on: the entries that read as text, at most BatchRows
// of them or BatchBytes of files.
QVector<std::pair<QString, QString>> nextBatch(const Plan& plan, qsizetype& from, Outcome& outcome,
                                               const Progress& progress)
{
    QVector<std::pair<QString, QString>> batch;
    qint64 bytes = 0;
    for (; from < plan.entries.size() && batch.size() < BatchRows && (batch.isEmpty() || bytes < BatchBytes); ++from) {
        const Entry& entry = plan.entries.at(from);
        if (progress)
            progress(Stage::Insert, from, plan.entries.size(), entry.title);
        const QByteArray file = readAll(entry.file);
        QString text;
        if (!UpdateProtocol::entryText(file, text, plan.encoding)) {
            ++outcome.unreadable;
            continue;
        }
        bytes += file.size();
        batch.append({entry.title, text});
    }
    return batch;
}

// Stores a batch; when it is refused as a whole, row by row up to the one that fails, so that every
// entry before it is kept.
StoreResult store(CatalogueStore& catalogue, const QString& table, const QVector<std::pair<QString, QString>>& batch,
                  QVector<TitleRow>& added)
{
    QVector<qint64> ids;
    StoreResult result = catalogue.insertBatch(table, batch, ids);
    if (result.ok) {
        for (qsizetype i = 0; i < batch.size(); ++i)
            added.append(TitleRow{ids.at(i), batch.at(i).first});
        return result;
    }
    if (!catalogue.inWrite())
        return result; // the whole write is gone: nothing to keep, nothing to retry
    for (const auto& entry : batch) {
        result = catalogue.insertBatch(table, {entry}, ids);
        if (!result.ok)
            return result;
        added.append(TitleRow{ids.constFirst(), entry.first});
    }
    return result;
}

} // namespace

Outcome run(const Plan& plan, const std::atomic<bool>& cancel, const Progress& progress)
{
    CatalogueStore catalogue(plan.catalogue);
    StoreResult result = catalogue.open();
    if (result.ok)
        result = catalogue.checkWritable();
    if (!result.ok)
        return ended(Outcome::End::Failed, result.error);

    result = catalogue.backupTo(plan.backup, [&](qint64 done, qint64 total) {
        if (progress)
            progress(Stage::Backup, done, total, QString());
        return !cancel.load();
    });
    if (cancel.load())
        return ended(Outcome::End::Cancelled);
    if (!result.ok)
        return ended(Outcome::End::Failed, result.error);

    Outcome outcome;
    outcome.backedUp = true;
    result = catalogue.beginWrite();
    if (!result.ok) {
        outcome.end = Outcome::End::Failed;
        outcome.error = result.error;
        return outcome;
    }
    outcome.added.reserve(plan.entries.size());
    for (qsizetype from = 0; from < plan.entries.size();) {
        if (cancel.load()) {
            catalogue.rollbackWrite();
            outcome.added.clear();
            outcome.end = Outcome::End::Cancelled;
            return outcome;
        }
        const QVector<std::pair<QString, QString>> batch = nextBatch(plan, from, outcome, progress);
        if (batch.isEmpty())
            continue;
        result = store(catalogue, plan.table, batch, outcome.added);
        if (!result.ok)
            break;
    }
    const StoreResult kept = catalogue.inWrite() ? catalogue.commitWrite() : result;
    if (!kept.ok) {
        outcome.added.clear();
        result = kept;
    }
    if (!result.ok) {
        outcome.end = Outcome::End::Failed;
        outcome.error = result.error;
    }
    if (progress)
        progress(Stage::Insert, plan.entries.size(), plan.entries.size(), QString());
    return outcome;
}

Worker::Worker(Plan plan, QObject* parent) : QObject(parent), m_plan(std::move(plan))
{
    qRegisterMetaType<ApplyRun::Outcome>();
    qRegisterMetaType<ApplyRun::Stage>();
}

Worker::~Worker()
{
    if (m_thread)
        cancelAndWait();
}

void Worker::start()
{
    if (m_thread)
        return;
    *m_cancel = false;
    m_outcome = std::make_shared<Outcome>(ended(Outcome::End::Cancelled));
    QPointer<Worker> self(this);
    m_thread = QThread::create([self, plan = m_plan, cancel = m_cancel, slot = m_outcome] {
        // Progress goes out a few times a second: a signal per entry would flood the window's queue.
        constexpr qint64 ReportEveryMs = 50;
        QElapsedTimer sinceReport;
        sinceReport.start();
        *slot = run(plan, *cancel, [&](Stage stage, qint64 done, qint64 total, const QString& title) {
            if (done != total && done != 0 && sinceReport.elapsed() < ReportEveryMs)
                return;
            sinceReport.restart();
            QMetaObject::invokeMethod(
                self,
                [self, stage, done, total, title, cancel] {
                    if (self && !cancel->load())
                        emit self->progress(stage, done, total, title);
                },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            self,
            [self, outcome = *slot] {
                if (self && self->m_thread) {
                    self->m_thread->wait();
                    delete self->m_thread.data();
                    emit self->finished(outcome);
                }
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
}

void Worker::cancel()
{
    *m_cancel = true;
}

Outcome Worker::cancelAndWait()
{
    *m_cancel = true;
    QThread* thread = m_thread.data();
    if (!thread)
        return ended(Outcome::End::Cancelled);
    thread->wait();
    delete thread;
    return *m_outcome;
}

bool Worker::isRunning() const
{
    return !m_thread.isNull();
}

} // namespace ApplyRun
