#pragma once

#include "catalogue/CatalogueStore.h"
#include "catalogue/TitlePrefixIndex.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QHash>
#include <QVector>
#include <optional>

// The titles of the shown category, sorted alphabetically with letter case ignored (Cyrillic and
// Latin alike; the general collation puts Latin titles before Cyrillic ones). Every item carries
// its row's id, so commands act on exactly the row shown.
// Built for a million titles: sorting compares collation keys made on all cores, and the prefix
// search is a binary search over the titles in lower-cased order.
class TitleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit TitleListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setRows(QVector<TitleRow> rows);
    void clear();
    // Inserts at the row's sorted place and returns that position.
    int insert(const TitleRow& row);
    void removeAt(int position);

    QString title(int position) const { return m_rows.at(position).title; }
    qint64 id(int position) const { return m_rows.at(position).id; }
    QStringList titles() const;

    // True when a title equal to title, letter case ignored (both upper-cased), is listed. Answers
    // in constant time, so a whole server list can be checked against 100,000 titles.
    bool contains(const QString& title) const;

    // The first position whose title begins with prefix, both lower-cased; -1 when none.
    int firstMatch(const QString& prefix) const { return m_search.firstMatch(m_rows, prefix); }

private:
    static QString memberKey(const QString& title);
    bool lessThan(const TitleRow& a, const TitleRow& b) const;

    QCollator m_collator;
    QVector<TitleRow> m_rows;
    TitlePrefixIndex m_search;
    // Upper-cased titles with the number of rows that carry each; made on first use.
    mutable std::optional<QHash<QString, int>> m_members;
};
