#include "catalogue/TitlePrefixIndex.h"

#include "catalogue/ParallelSort.h"

#include <QStringView>
#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The one character whose lower-case form is longer than itself (İ becomes i and a combining dot).
constexpr char16_t DottedCapitalI = 0x0130;

// Below this many titles a second thread costs more than it saves.
constexpr size_t ParallelFrom = 4096;

// QChar::toLower, with the letters of most titles (Latin and Cyrillic) answered in place.
inline char16_t lowerUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
    if (unit >= 0x0410 && unit <= 0x042F) // А to Я
        return char16_t(unit + 0x20);
    if (unit >= 0x0430 && unit <= 0x045F) // а to я, ѐ to џ
        return unit;
    if (unit >= 0x0400 && unit <= 0x040F) // Ѐ to Џ, Ё among them
        return char16_t(unit + 0x50);
    return char16_t(QChar::toLower(char32_t(unit)));
}

// Reads the lower-cased form of a text's first units, one UTF-16 unit at a time, as QString::toLower
// writes it for a regular text: each code point by its own lower-case mapping.
class LowerUnits {
public:
    LowerUnits(const QString& text, qsizetype units) : m_at(text.constData()), m_end(text.constData() + units) {}

    bool atEnd() const { return m_low == 0 && m_at == m_end; }

    char16_t next()
    {
        if (m_low != 0)
            return std::exchange(m_low, char16_t(0));
        const char16_t unit = (m_at++)->unicode();
        if (QChar::isHighSurrogate(unit) && m_at != m_end && m_at->isLowSurrogate()) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(unit, (m_at++)->unicode()));
            m_low = QChar::lowSurrogate(lower);
            return QChar::highSurrogate(lower);
        }
        return lowerUnit(unit);
    }

private:
    const QChar* m_at;
    const QChar* m_end;
    char16_t m_low = 0; // the second half of a lowered pair, still to come
};

// The place of a lower-cased unit in the order of the search: the unit itself, but for ё, put right
// after е as in the list (whose order the titles arrive in), so that far fewer of them are out of
// place. Any order of units keeps the titles that share a beginning side by side.
inline char16_t weight(char16_t unit)
{
    if (unit == 0x0451) // ё
        return 0x0436;
    if (unit >= 0x0436 && unit < 0x0451) // ж to ѐ
        return char16_t(unit + 1);
    return unit;
}

// Compares the lower-cased forms of a's first aUnits and b's first bUnits, unit by unit.
int compareLower(const QString& a, qsizetype aUnits, const QString& b, qsizetype bUnits)
{
    LowerUnits x(a, aUnits);
    LowerUnits y(b, bUnits);
    while (!x.atEnd() && !y.atEnd()) {
        const char16_t u = weight(x.next());
        const char16_t v = weight(y.next());
        if (u != v)
            return u < v ? -1 : 1;
    }
    return x.atEnd() ? (y.atEnd() ? 0 : -1) : 1;
}

// The first four lower-cased units packed into one number whose order is theirs; most comparisons
// while sorting end here.
quint64 head(const QString& text)
{
    LowerUnits units(text, text.size());
    quint64 packed = 0;
    for (int i = 0; i < 4; ++i)
        packed = (packed << 16) | (units.atEnd() ? 0u : weight(units.next()));
    return packed;
}

enum class Shape {
    Regular,   // lower-cased unit for unit, the same length
    Expanding, // holds İ, otherwise regular
    Other,     // half a surrogate pair, which QString::toLower may rewrite
};

Shape shapeOf(const QString& text)
{
    Shape shape = Shape::Regular;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit == DottedCapitalI) {
            shape = Shape::Expanding;
        } else if (QChar::isHighSurrogate(unit)) {
            if (i + 1 == size || !text.at(i + 1).isLowSurrogate())
                return Shape::Other;
            // A title cut inside a pair keeps the pair's first half as it is; the order by the
            // whole lower-cased title agrees with that only where lowering keeps the first half.
            const char32_t point = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
            const char32_t lower = QChar::toLower(point);
            if (!QChar::requiresSurrogates(lower) || QChar::highSurrogate(lower) != unit)
                return Shape::Other;
            ++i;
        } else if (QChar::isLowSurrogate(unit)) {
            return Shape::Other;
        }
    }
    return shape;
}

} // namespace

bool TitlePrefixIndex::beginsWith(const QString& title, const QString& prefix)
{
    return title.size() >= prefix.size() && title.left(prefix.size()).toLower() == prefix.toLower();
}

void TitlePrefixIndex::rebuild(const QVector<TitleRow>& rows)
{
    struct Entry {
        quint64 head;
        int position;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(rows.size()));
    m_irregular.clear();
    for (int position = 0; position < rows.size(); ++position) {
        const QString& title = rows.at(position).title;
        if (shapeOf(title) == Shape::Regular)
            entries.push_back({head(title), position});
        else
            m_irregular.push_back(position);
    }
    const auto less = [&rows](const Entry& a, const Entry& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const QString& x = rows.at(a.position).title;
        const QString& y = rows.at(b.position).title;
        const int order = compareLower(x, x.size(), y, y.size());
        return order != 0 ? order < 0 : a.position < b.position;
    };
    // The titles come in list order, which mostly agrees with this one (it parts from it at accents
    // and punctuation): merging the runs already in order is far quicker than sorting anew.
    sortMaybeInParallel(entries.begin(), entries.end(), less, entries.size() >= ParallelFrom,
                        [&less](auto from, auto to) { mergeRuns(from, to, less); });

    m_tree.assign(2 * entries.size(), 0);
    const size_t leaves = entries.size();
    for (size_t i = 0; i < leaves; ++i)
        m_tree[leaves + i] = entries[i].position;
    fillInnerNodes();
}

void TitlePrefixIndex::fillInnerNodes()
{
    for (int i = leafCount() - 1; i >= 1; --i)
        m_tree[size_t(i)] = std::min(m_tree[size_t(2 * i)], m_tree[size_t(2 * i + 1)]);
}

void TitlePrefixIndex::shiftPositions(int from, int step)
{
    // Moving every position from `from` on by the same step keeps each inner node the smaller of its
    // two, so the inner nodes move along with the leaves.
    for (int& position : m_tree) {
        if (position >= from)
            position += step;
    }
    for (int& position : m_irregular) {
        if (position >= from)
            position += step;
    }
}

int TitlePrefixIndex::leafLowerBound(const QVector<TitleRow>& rows, const QString& title, int position) const
{
    int low = 0;
    int high = leafCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int at = leaf(middle);
        const QString& other = rows.at(at).title;
        const int order = compareLower(other, other.size(), title, title.size());
        if (order < 0 || (order == 0 && at < position))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void TitlePrefixIndex::inserted(const QVector<TitleRow>& rows, int position)
{
    shiftPositions(position, 1);
    const QString& title = rows.at(position).title;
    if (shapeOf(title) != Shape::Regular) {
        m_irregular.insert(std::lower_bound(m_irregular.begin(), m_irregular.end(), position), position);
        return;
    }
    const int at = leafLowerBound(rows, title, position);
    m_tree.insert(m_tree.begin() + leafCount() + at, position);
    // One leaf more needs one inner node more: the leaves start one place later.
    m_tree.insert(m_tree.begin(), 0);
    fillInnerNodes();
}

void TitlePrefixIndex::removing(const QVector<TitleRow>& rows, int position)
{
    const QString& title = rows.at(position).title;
    const bool regular = shapeOf(title) == Shape::Regular;
    if (regular) {
        const int at = leafLowerBound(rows, title, position);
        m_tree.erase(m_tree.begin() + leafCount() + at);
        m_tree.erase(m_tree.begin());
    } else {
        const auto it = std::lower_bound(m_irregular.begin(), m_irregular.end(), position);
        if (it != m_irregular.end() && *it == position)
            m_irregular.erase(it);
    }
    shiftPositions(position + 1, -1);
    if (regular)
        fillInnerNodes();
}

int TitlePrefixIndex::smallestPosition(int from, int to) const
{
    int smallest = INT_MAX;
    for (int low = from + leafCount(), high = to + leafCount(); low < high; low /= 2, high /= 2) {
        if (low & 1)
            smallest = std::min(smallest, m_tree[size_t(low++)]);
        if (high & 1)
            smallest = std::min(smallest, m_tree[size_t(--high)]);
    }
    return smallest;
}

int TitlePrefixIndex::firstMatch(const QVector<TitleRow>& rows, const QString& prefix) const
{
    if (rows.isEmpty())
        return -1;
    if (prefix.isEmpty())
        return 0;

    const Shape shape = shapeOf(prefix);
    if (shape == Shape::Other) {
        // Text no keyboard types; the plain rule, title by title.
        for (int position = 0; position < rows.size(); ++position) {
            if (beginsWith(rows.at(position).title, prefix))
                return position;
        }
        return -1;
    }

    int best = INT_MAX;
    // A regular title's first n units lower to n units; a prefix holding İ lowers to more.
    if (shape == Shape::Regular) {
        const qsizetype units = prefix.size();
        const auto order = [&](int i) {
            const QString& title = rows.at(leaf(i)).title;
            return compareLower(title, std::min(title.size(), units), prefix, units);
        };
        // The titles that begin with the prefix are the leaves between the first one not below it
        // and the first one above it.
        const auto firstLeaf = [&](int low, bool (*past)(int)) {
            int high = leafCount();
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (past(order(middle)))
                    high = middle;
                else
                    low = middle + 1;
            }
            return low;
        };
        const int from = firstLeaf(0, [](int o) { return o >= 0; });
        const int to = firstLeaf(from, [](int o) { return o > 0; });
        if (from < to)
            best = smallestPosition(from, to);
    }
    for (int position : m_irregular) {
        if (position >= best)
            break;
        if (beginsWith(rows.at(position).title, prefix)) {
            best = position;
            break;
        }
    }
    return best == INT_MAX ? -1 : best;
}
