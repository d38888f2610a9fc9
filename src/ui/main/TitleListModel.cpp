#include "ui/main/TitleListModel.h"

#include <QLocale>
#include <algorithm>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

TitleListModel::TitleListModel(QObject* parent)
    : QAbstractListModel(parent), m_collator(QLocale(QLocale::English, QLocale::UnitedStates))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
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
    // Collation keys turn the sort into plain byte comparisons. Making them is the costly part of
    // a large load, so it is shared out over the processor's cores (each with its own collator).
    const qsizetype count = rows.size();
    QVector<QCollatorSortKey> keys;
    QVector<QString> lowered(count);
    {
        const unsigned workers = count < 4096 ? 1u : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        std::vector<std::optional<QCollatorSortKey>> made(size_t(count), std::nullopt);
        const auto work = [&](unsigned part) {
            QCollator collator(m_collator);
            for (qsizetype i = part; i < count; i += workers) {
                made[size_t(i)].emplace(collator.sortKey(rows.at(i).title));
                lowered[i] = rows.at(i).title.toLower();
            }
        };
        std::vector<std::thread> threads;
        for (unsigned part = 1; part < workers; ++part)
            threads.emplace_back(work, part);
        work(0);
        for (std::thread& t : threads)
            t.join();
        keys.reserve(count);
        for (auto& key : made)
            keys.push_back(std::move(*key));
    }
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys.at(a).compare(keys.at(b));
        if (c != 0)
            return c < 0;
        return rows.at(a).id < rows.at(b).id;
    });
    m_rows.clear();
    m_rows.reserve(count);
    m_lowered.clear();
    m_lowered.reserve(count);
    for (int i : std::as_const(order)) {
        m_rows.push_back(std::move(rows[i]));
        m_lowered.push_back(std::move(lowered[i]));
    }
    rebuildIndex();
    endResetModel();
}

void TitleListModel::clear()
{
    setRows({});
}

void TitleListModel::rebuildIndex()
{
    m_byLowered.resize(m_rows.size());
    std::iota(m_byLowered.begin(), m_byLowered.end(), 0);
    std::stable_sort(m_byLowered.begin(), m_byLowered.end(),
                     [this](int a, int b) { return m_lowered.at(a) < m_lowered.at(b); });
}

int TitleListModel::insert(const TitleRow& row)
{
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row, [this](const TitleRow& a, const TitleRow& b) {
        return lessThan(a, b);
    });
    const int position = int(at - m_rows.begin());
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(position, row);
    const QString lowered = row.title.toLower();
    m_lowered.insert(position, lowered);
    for (int& p : m_byLowered) {
        if (p >= position)
            ++p;
    }
    const auto slot = std::upper_bound(m_byLowered.begin(), m_byLowered.end(), lowered,
                                       [this](const QString& value, int p) { return value < m_lowered.at(p); });
    m_byLowered.insert(slot, position);
    endInsertRows();
    return position;
}

void TitleListModel::removeAt(int position)
{
    if (position < 0 || position >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    m_rows.removeAt(position);
    m_lowered.removeAt(position);
    m_byLowered.removeOne(position);
    for (int& p : m_byLowered) {
        if (p > position)
            --p;
    }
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

int TitleListModel::firstMatch(const QString& prefix) const
{
    if (m_rows.isEmpty())
        return -1;
    const QString wanted = prefix.toLower();
    if (wanted.isEmpty())
        return 0;
    auto it = std::lower_bound(m_byLowered.begin(), m_byLowered.end(), wanted,
                               [this](int p, const QString& value) { return m_lowered.at(p) < value; });
    int best = -1;
    for (; it != m_byLowered.end() && m_lowered.at(*it).startsWith(wanted); ++it) {
        if (best < 0 || *it < best)
            best = *it;
    }
    return best;
}
