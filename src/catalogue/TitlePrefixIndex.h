#pragma once

#include "catalogue/CatalogueStore.h"

#include <QString>
#include <QVector>
#include <vector>

// Finds the first title, in list order, that begins with a typed text, letter case ignored: the
// first position whose title's first prefix.size() characters, lower-cased, equal the lower-cased
// prefix. A keystroke costs two binary searches and a range minimum, O(log n), and allocates nothing.
//
// The titles are kept in the order of their lower-cased forms, so those that begin with a prefix lie
// side by side; over that order a minimum tree gives the smallest list position in any stretch. A
// title whose lower-cased form is not one character per character (the Turkish capital dotted I
// becomes two, and a stray half of a surrogate pair is rewritten) cannot take part in that order and
// is checked on its own; catalogues hold few or none of them.
class TitlePrefixIndex {
public:
    // Indexes the titles at their positions in rows.
    void rebuild(const QVector<TitleRow>& rows);
    // Follows a title just inserted at position in rows.
    void inserted(const QVector<TitleRow>& rows, int position);
    // Follows the title at position in rows, about to be removed.
    void removing(const QVector<TitleRow>& rows, int position);

    // The first position whose title begins with prefix, letter case ignored; -1 when none. An
    // empty prefix matches the first title.
    int firstMatch(const QVector<TitleRow>& rows, const QString& prefix) const;

    // The rule firstMatch answers by, for one title.
    static bool beginsWith(const QString& title, const QString& prefix);

private:
    int leafCount() const { return int(m_tree.size() / 2); }
    int leaf(int i) const { return m_tree[size_t(leafCount() + i)]; }
    // The index of the first leaf whose title, in (lower-cased title, position) order, is not below
    // the given one.
    int leafLowerBound(const QVector<TitleRow>& rows, const QString& title, int position) const;
    void shiftPositions(int from, int step);
    void fillInnerNodes();
    int smallestPosition(int from, int to) const;

    // A minimum tree over the regular titles' positions: the leaves, in the second half, in the order
    // of the lower-cased titles (then positions); each inner node i holds the smaller of 2i and 2i+1.
    std::vector<int> m_tree;
    // The positions of the other titles, ascending.
    std::vector<int> m_irregular;
};
