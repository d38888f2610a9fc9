#pragma once

#include "catalogue/CatalogueStore.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QVector>

// The titles of the shown category, sorted alphabetically with letter case ignored (Cyrillic and
// Latin alike; the general collation puts Latin titles before Cyrillic ones). Every item carries its row's id, so commands act on exactly the row shown.
// Built for 100,000 titles: sorting uses collation keys, and the prefix search uses an index of
// lower-cased titles instead of scanning the list.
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

    // The first position whose title begins with prefix, letter case ignored; -1 when none.
    int firstMatch(const QString& prefix) const;

private:
    bool lessThan(const TitleRow& a, const TitleRow& b) const;
    void rebuildIndex();

    QCollator m_collator;
    QVector<TitleRow> m_rows;
    QVector<QString> m_lowered;        // lower-cased title of each row, same order
    QVector<int> m_byLowered;          // positions, ordered by lower-cased title
};
