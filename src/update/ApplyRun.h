#pragma once

#include "catalogue/CatalogueStore.h"
#include "update/UpdateProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>

// The last step of a catalogue update: a copy of the catalogue taken, then the downloaded entry
// files read and inserted into one category, all as one write. Cancelled, or failing before the
// first batch is in, it leaves the catalogue exactly as it was; a batch that fails keeps the
// batches before it.
namespace ApplyRun {

struct Entry {
    QString title;
    QString file; // the downloaded entry, as the server sent it
};

struct Plan {
    QString catalogue; // the catalogue file
    QString backup;    // where the copy of the catalogue as it was goes
    QString table;
    QVector<Entry> entries;
    UpdateProtocol::TextEncoding encoding = UpdateProtocol::TextEncoding::Cp1251;
};

enum class Stage { Backup, Insert };

struct Outcome {
    enum class End { Done, Cancelled, Failed };
    End end = End::Done;
    QString error;           // the user's words when Failed
    QVector<TitleRow> added; // the rows now in the table, in the plan's order
    int unreadable = 0;      // files that turned out not to be an entry's text
    bool backedUp = false;   // the copy is in place
};

// Told of progress: done of total (pages of the copy, or entries), and the entry under way.
using Progress = std::function<void(Stage stage, qint64 done, qint64 total, const QString& title)>;

// Rows per batch: few enough commits to be quick, and a failure loses no more than one batch's
// worth of work before the row-by-row retry finds the culprit. A batch also ends once its files
// hold BatchBytes, so that large entries never sit in memory all at once.
constexpr int BatchRows = 2000;
constexpr qint64 BatchBytes = 8 * 1024 * 1024;

// Runs the plan on the calling thread with a connection of its own. cancel is looked at between
// steps of the copy and between batches.
Outcome run(const Plan& plan, const std::atomic<bool>& cancel, const Progress& progress);

// The same on a thread of its own; its signals arrive on the thread that made it.
class Worker : public QObject {
    Q_OBJECT
public:
    explicit Worker(Plan plan, QObject* parent = nullptr);
    // Cancels a run under way and waits for it to end.
    ~Worker() override;

    void start();
    // Asks the run to stop at its next step; finished still follows.
    void cancel();
    // Cancels and waits until the run has ended, and gives its outcome (a run that ended just before
    // it may have stored everything); finished is not emitted after this.
    Outcome cancelAndWait();
    bool isRunning() const;

signals:
    // At most a few times a second, and once at the end of each stage.
    void progress(ApplyRun::Stage stage, qint64 done, qint64 total, const QString& title);
    void finished(const ApplyRun::Outcome& outcome);

private:
    Plan m_plan;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Outcome> m_outcome; // written by the run before it ends
    QPointer<QThread> m_thread;
};

} // namespace ApplyRun

Q_DECLARE_METATYPE(ApplyRun::Outcome)
