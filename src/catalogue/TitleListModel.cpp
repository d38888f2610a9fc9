#include "catalogue/TitleListModel.h"

#include "catalogue/TitleCollation.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

quint32 firstKey(const QString& text)
{
    return text.at(0).toLower().unicode();
}

quint32 firstTwoKey(const QString& text)
{
    return (quint32(text.at(0).toLower().unicode()) << 16) | text.at(1).toLower().unicode();
}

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

void TitleListModel::setRows(QVector<TitleRow> rows)
{
    beginResetModel();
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
        // Two halves sorted side by side, then merged.
        const auto middle = order.begin() + count / 2;
        const auto sortSecondHalf = [&] { std::sort(middle, order.end(), less); };
        std::thread second;
        try {
            second = std::thread(sortSecondHalf);
        } catch (const std::system_error&) {
            sortSecondHalf();
        }
        std::sort(order.begin(), middle, less);
        if (second.joinable())
            second.join();
        std::inplace_merge(order.begin(), middle, order.end(), less);
    } else {
        makeKeys(0);
        std::sort(order.begin(), order.end(), less);
    }

    m_rows.clear();
    m_rows.reserve(count);
    for (int i : order)
        m_rows.push_back(std::move(rows[i]));
    rebuildIndex();
    m_members.reset();
    endResetModel();
}

void TitleListModel::clear()
{
    setRows({});
}

void TitleListModel::rebuildIndex()
{
    m_byFirst.clear();
    m_byFirstTwo.clear();
    for (int position = 0; position < m_rows.size(); ++position)
        addToIndex(position);
}

void TitleListModel::addToIndex(int position)
{
    const QString& title = m_rows.at(position).title;
    if (title.isEmpty())
        return;
    // Positions are kept ascending; while rebuilding they arrive in order and simply append.
    const auto place = [position](QVector<int>& positions) {
        if (positions.isEmpty() || positions.constLast() < position)
            positions.push_back(position);
        else
            positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
    };
    place(m_byFirst[firstKey(title)]);
    if (title.size() >= 2)
        place(m_byFirstTwo[firstTwoKey(title)]);
}

void TitleListModel::removeFromIndex(int position)
{
    const QString& title = m_rows.at(position).title;
    if (title.isEmpty())
        return;
    const auto drop = [position](QHash<quint32, QVector<int>>& index, quint32 key) {
        auto it = index.find(key);
        if (it == index.end())
            return;
        const auto at = std::lower_bound(it->begin(), it->end(), position);
        if (at != it->end() && *at == position)
            it->erase(at);
        if (it->isEmpty())
            index.erase(it);
    };
    drop(m_byFirst, firstKey(title));
    if (title.size() >= 2)
        drop(m_byFirstTwo, firstTwoKey(title));
}

namespace {

// Every position from `from` on moves by step.
void shiftPositions(QHash<quint32, QVector<int>>& index, int from, int step)
{
    for (QVector<int>& positions : index) {
        for (auto it = std::lower_bound(positions.begin(), positions.end(), from); it != positions.end(); ++it)
            *it += step;
    }
}

} // namespace

int TitleListModel::insert(const TitleRow& row)
{
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                     [this](const TitleRow& a, const TitleRow& b) { return lessThan(a, b); });
    const int position = int(at - m_rows.begin());
    beginInsertRows(QModelIndex(), position, position);
    shiftPositions(m_byFirst, position, 1);
    shiftPositions(m_byFirstTwo, position, 1);
    m_rows.insert(position, row);
    addToIndex(position);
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
    removeFromIndex(position);
    if (m_members) {
        const auto it = m_members->find(memberKey(m_rows.at(position).title));
        if (it != m_members->end() && --*it == 0)
            m_members->erase(it);
    }
    m_rows.removeAt(position);
    shiftPositions(m_byFirst, position + 1, -1);
    shiftPositions(m_byFirstTwo, position + 1, -1);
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

int TitleListModel::firstMatch(const QString& prefix) const
{
    if (m_rows.isEmpty())
        return -1;
    if (prefix.isEmpty())
        return 0;
    const QString wanted = prefix.toLower();
    const QHash<quint32, QVector<int>>& index = prefix.size() >= 2 ? m_byFirstTwo : m_byFirst;
    const auto candidates = index.constFind(prefix.size() >= 2 ? firstTwoKey(prefix) : firstKey(prefix));
    if (candidates == index.constEnd())
        return -1;
    for (int position : *candidates) {
        const QString& title = m_rows.at(position).title;
        if (title.size() >= prefix.size() && title.left(prefix.size()).toLower() == wanted)
            return position;
    }
    return -1;
}
