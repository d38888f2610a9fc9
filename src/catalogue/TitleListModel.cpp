#include "catalogue/TitleListModel.h"

#include "catalogue/ParallelSort.h"
#include "catalogue/TitleCollation.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many titles a second thread costs more than it saves.
constexpr qsizetype ParallelFrom = 4096;

unsigned workerCount(qsizetype items)
{
    if (items < ParallelFrom)
        return 1;
    return std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
}

} // namespace

TitleListModel::TitleListModel(QObject* parent) : QAbstractListModel(parent), m_collator(titleCollator())
{
}

int TitleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TitleRow& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return row.title;
    if (role == IdRole)
        return row.id;
    return {};
}

bool TitleListModel::lessThan(const TitleRow& a, const TitleRow& b) const
{
    const int order = m_collator.compare(a.title, b.title);
    if (order != 0)
        return order < 0;
    return a.id < b.id;
}

namespace {

// The rows' positions in list order. The collation keys live only in here, so that they are gone
// before anything else of the load is made.
std::vector<int> collationOrder(const QVector<TitleRow>& rows)
{
    const qsizetype count = rows.size();
    const unsigned workers = workerCount(count);

    // Collation keys turn the sort into byte comparisons. Making them is the costly part of a large
    // load, so each core makes a share with a collator of its own.
    std::vector<std::optional<QCollatorSortKey>> keys(size_t(count), std::nullopt);
    const auto makeKeys = [&](unsigned part) {
        const QCollator collator = titleCollator();
        for (qsizetype i = part; i < count; i += workers)
            keys[size_t(i)].emplace(collator.sortKey(rows.at(i).title));
    };
    // Equal keys (titles that differ only in letter case) keep the order of their rows.
    const auto less = [&](int a, int b) {
        const int c = keys[size_t(a)]->compare(*keys[size_t(b)]);
        return c != 0 ? c < 0 : rows.at(a).id < rows.at(b).id;
    };
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (workers > 1) {
        // A thread the system refuses to start leaves its share to this one.
        std::vector<std::thread> helpers;
        unsigned started = 1;
        try {
            for (; started < workers; ++started)
                helpers.emplace_back(makeKeys, started);
        } catch (const std::system_error&) {
        }
        makeKeys(0);
        for (unsigned part = started; part < workers; ++part)
            makeKeys(part);
        for (std::thread& t : helpers)
            t.join();
    } else {
        makeKeys(0);
    }
    sortMaybeInParallel(order.begin(), order.end(), less, workers > 1,
                        [&less](auto from, auto to) { std::sort(from, to, less); });
    return order;
}

} // namespace

void TitleListModel::setRows(QVector<TitleRow> rows)
{
    beginResetModel();
    // What was shown goes first: a switch between two large categories never holds both.
    m_rows = QVector<TitleRow>();
    m_members.reset();
    m_search.rebuild(m_rows);

    const std::vector<int> order = collationOrder(rows);
    m_rows.reserve(rows.size());
    for (int i : order)
        m_rows.push_back(std::move(rows[i]));
    rows = QVector<TitleRow>();
    m_search.rebuild(m_rows);
    endResetModel();
}

void TitleListModel::clear()
{
    setRows({});
}

int TitleListModel::insert(const TitleRow& row)
{
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                     [this](const TitleRow& a, const TitleRow& b) { return lessThan(a, b); });
    const int position = int(at - m_rows.begin());
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(position, row);
    m_search.inserted(m_rows, position);
    if (m_members)
        ++(*m_members)[memberKey(row.title)];
    endInsertRows();
    return position;
}

void TitleListModel::removeAt(int position)
{
    if (position < 0 || position >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    m_search.removing(m_rows, position);
    if (m_members) {
        const auto it = m_members->find(memberKey(m_rows.at(position).title));
        if (it != m_members->end() && --*it == 0)
            m_members->erase(it);
    }
    m_rows.removeAt(position);
    endRemoveRows();
}

QStringList TitleListModel::titles() const
{
    QStringList out;
    out.reserve(m_rows.size());
    for (const TitleRow& row : m_rows)
        out << row.title;
    return out;
}

QString TitleListModel::memberKey(const QString& title)
{
    return title.toUpper();
}

bool TitleListModel::contains(const QString& title) const
{
    // Made on the first question rather than at every load, which stays as quick as it was; kept in
    // step with every insert and removal from then on.
    if (!m_members) {
        m_members.emplace();
        m_members->reserve(m_rows.size());
        for (const TitleRow& row : m_rows)
            ++(*m_members)[memberKey(row.title)];
    }
    return m_members->contains(memberKey(title));
}
