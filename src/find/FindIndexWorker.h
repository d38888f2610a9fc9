#pragma once

#include "find/CatalogueStamp.h"
#include "find/FindIndexFile.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <atomic>
#include <memory>

// Writes the index: builds it and applies the program's changes, in the order they were asked for.
class FindIndexWorker : public QObject {
    Q_OBJECT
public:
    FindIndexWorker(QString indexPath, QString cataloguePath)
        : m_indexPath(std::move(indexPath)), m_cataloguePath(std::move(cataloguePath)), m_writer(m_indexPath)
    {
    }

    void build(const CatalogueStamp& stamp, const std::shared_ptr<std::atomic<bool>>& cancel)
    {
        m_writer.close();
        // Until the new index is in place no change is written anywhere: the old index is gone.
        m_untrusted = true;
        QString error;
        qint64 shown = -1;
        const bool ok = FindIndexFile::build(
            m_indexPath, m_cataloguePath, stamp,
            [&](qint64 done, qint64 total) {
                // A hundred steps at most, so that the window is not flooded with updates.
                const qint64 step = total / 100 + 1;
                if (done / step != shown || done == total) {
                    shown = done / step;
                    emit progress(done, total);
                }
                return !cancel->load();
            },
            error);
        m_untrusted = !ok || cancel->load();
        emit built(!m_untrusted, error);
    }

    void refresh(const QVector<QPair<QString, qint64>>& entries, const CatalogueStamp& stamp)
    {
        // An index that missed a change must not be stamped as in step by a later one.
        if (m_untrusted)
            return;
        QString error;
        if ((!m_writer.isOpen() && !m_writer.open(std::nullopt, error)) ||
            !m_writer.refresh(m_cataloguePath, entries, stamp, error)) {
            m_untrusted = true;
            m_writer.close();
            emit broken(error);
        }
    }

    void close() { m_writer.close(); }

signals:
    void progress(qint64 done, qint64 total);
    void built(bool ok, const QString& error);
    // The index could not follow a change: it must be made anew.
    void broken(const QString& error);

private:
    QString m_indexPath;
    QString m_cataloguePath;
    FindIndexFile m_writer;
    bool m_untrusted = false;
};
