#include "catalogue/CategoryEntries.h"

#include "catalogue/Categories.h"
#include "catalogue/TitleListModel.h"

namespace {

// Beyond this many, one re-sort of the whole list is far quicker than finding each place in turn
// (each insertion shifts every position after it); the list ends up the same.
constexpr int OneByOneLimit = 200;

EntryResult emptyField()
{
    return EntryResult::refused(EntryResult::Refusal::EmptyField, QStringLiteral("Поля не могут оставатся пустыми!"));
}

EntryResult notListed()
{
    return EntryResult::refused(EntryResult::Refusal::Gone,
                                QStringLiteral("Запись не найдена в разделе. Возможно, она уже удалена."));
}

} // namespace

CategoryEntries::CategoryEntries(CatalogueStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_titles(new TitleListModel(this))
{
}

EntryResult CategoryEntries::fromStore(const StoreResult& result)
{
    return result.ok ? EntryResult::success(result.id)
                     : EntryResult::refused(EntryResult::Refusal::Catalogue, result.error);
}

int CategoryEntries::position(qint64 id) const
{
    for (int i = 0; i < m_titles->rowCount(); ++i) {
        if (m_titles->id(i) == id)
            return i;
    }
    return -1;
}

EntryResult CategoryEntries::shown(qint64 id, int& at) const
{
    at = position(id);
    return at < 0 ? notListed() : EntryResult::success(id);
}

EntryResult CategoryEntries::show(const QString& table)
{
    m_table = table;
    QVector<TitleRow> rows;
    const StoreResult read = m_store.titles(table, rows);
    if (!read.ok)
        rows.clear();
    m_titles->setRows(std::move(rows));
    emit reloaded();
    return fromStore(read);
}

EntryResult CategoryEntries::text(qint64 id, QString& out) const
{
    out.clear();
    return fromStore(m_store.text(m_table, id, out));
}

EntryResult CategoryEntries::add(const QString& title, const QString& text)
{
    if (title.isEmpty() || text.isEmpty())
        return emptyField();
    if (m_titles->contains(title))
        return EntryResult::refused(EntryResult::Refusal::TitleTaken, QStringLiteral("Такая запись уже существует!"));
    const EntryResult added = fromStore(m_store.add(m_table, title, text));
    if (!added.ok())
        return added;
    m_titles->insert(TitleRow{added.id, title});
    emit this->added(added.id);
    return added;
}

EntryResult CategoryEntries::change(qint64 id, const QString& title, const QString& text)
{
    if (title.isEmpty() || text.isEmpty())
        return emptyField();
    int at = -1;
    EntryResult result = shown(id, at);
    if (result.ok())
        result = fromStore(m_store.update(m_table, id, title, text));
    if (!result.ok())
        return result;
    // The row takes its new title's place in the sorted list.
    emit leaving(id);
    m_titles->removeAt(at);
    m_titles->insert(TitleRow{id, title});
    emit changed(id);
    return EntryResult::success(id);
}

EntryResult CategoryEntries::remove(qint64 id)
{
    int at = -1;
    EntryResult result = shown(id, at);
    if (result.ok())
        result = fromStore(m_store.remove(m_table, id));
    if (!result.ok())
        return result;
    emit leaving(id);
    m_titles->removeAt(at);
    emit removed(id);
    return EntryResult::success(id);
}

EntryResult CategoryEntries::move(qint64 id, const QString& toTable)
{
    if (!Categories::byTable(toTable) || toTable == m_table || m_table.isEmpty())
        return EntryResult::refused(EntryResult::Refusal::NoCategory,
                                    QStringLiteral("Раздел «%1» не подходит для переноса.").arg(toTable));
    int at = -1;
    EntryResult result = shown(id, at);
    // The entry travels as stored, never as whatever a window happens to show.
    QString text;
    if (result.ok())
        result = this->text(id, text);
    if (result.ok())
        result = fromStore(m_store.move(m_table, id, toTable, m_titles->title(at), text));
    if (!result.ok())
        return result;
    emit leaving(id);
    m_titles->removeAt(at);
    emit removed(id);
    return result;
}

EntryResult CategoryEntries::addMany(const QVector<std::pair<QString, QString>>& entries)
{
    for (const auto& [title, text] : entries) {
        if (title.isEmpty() || text.isEmpty())
            return emptyField();
    }
    QVector<qint64> ids;
    const EntryResult stored = fromStore(m_store.insertBatch(m_table, entries, ids));
    if (!stored.ok())
        return stored;
    QVector<TitleRow> rows;
    rows.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        rows.append(TitleRow{ids.at(i), entries.at(i).first});
    adopt(rows);
    return EntryResult::success(ids.isEmpty() ? 0 : ids.last());
}

void CategoryEntries::adopt(const QVector<TitleRow>& rows)
{
    if (rows.isEmpty())
        return;
    if (rows.size() <= OneByOneLimit) {
        for (const TitleRow& row : rows)
            m_titles->insert(row);
    } else {
        QVector<TitleRow> all;
        all.reserve(m_titles->rowCount() + rows.size());
        for (int i = 0; i < m_titles->rowCount(); ++i)
            all.append(TitleRow{m_titles->id(i), m_titles->title(i)});
        all += rows;
        m_titles->setRows(std::move(all));
    }
    emit addedMany(int(rows.size()));
}
