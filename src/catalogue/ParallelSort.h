#pragma once

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

// Sorts by merging the runs already in order, pair by pair: close to linear for a range that is
// mostly in order, no worse than a merge sort otherwise.
template <typename Iterator, typename Less> void mergeRuns(Iterator begin, Iterator end, Less less)
{
    std::vector<Iterator> runs{begin};
    for (Iterator it = begin; it != end && it + 1 != end; ++it) {
        if (less(*(it + 1), *it))
            runs.push_back(it + 1);
    }
    runs.push_back(end);
    while (runs.size() > 2) {
        std::vector<Iterator> merged;
        for (size_t k = 0; k + 1 < runs.size(); k += 2) {
            merged.push_back(runs[k]);
            if (k + 2 < runs.size())
                std::inplace_merge(runs[k], runs[k + 1], runs[k + 2], less);
        }
        merged.push_back(end);
        runs.swap(merged);
    }
}

// Sorts the range with sortPart(begin, end); with parallel set, the two halves on two threads side
// by side, then merged. A thread the system refuses to start leaves its half to this one. The result
// is the same either way.
template <typename Iterator, typename Less, typename SortPart>
void sortMaybeInParallel(Iterator begin, Iterator end, Less less, bool parallel, SortPart sortPart)
{
    if (!parallel) {
        sortPart(begin, end);
        return;
    }
    const Iterator middle = begin + (end - begin) / 2;
    const auto sortSecondHalf = [&] { sortPart(middle, end); };
    std::thread second;
    try {
        second = std::thread(sortSecondHalf);
    } catch (const std::system_error&) {
        sortSecondHalf();
    }
    sortPart(begin, middle);
    if (second.joinable())
        second.join();
    std::inplace_merge(begin, middle, end, less);
}
