// The id-to-index lookup of a table's rows, built once for a pass over many
// ids: the first and the last row with an id, and every row with it.
#pragma once

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

class IdIndex {
public:
    IdIndex() = default;
    template <class Row>
    IdIndex(const Row* rows, int count)
    {
        build(rows, count);
    }
    template <class Row>
    explicit IdIndex(const std::vector<Row>& rows) : IdIndex(rows.data(), static_cast<int>(rows.size()))
    {
    }

    // Rows keyed by their id, or by what "key" reads from a row.
    template <class Row>
    void build(const Row* rows, int count)
    {
        build(rows, count, [](const Row& row) { return row.id; });
    }
    template <class Row, class Key>
    void build(const Row* rows, int count, Key key)
    {
        entries_.clear();
        entries_.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            entries_.push_back({key(rows[i]), i});
        }
        // By id, and rows of one id in table order.
        std::sort(entries_.begin(), entries_.end());
    }

    // The (id, index) entries of the rows with the id, in table order.
    std::span<const std::pair<int, int>> matches(int id) const
    {
        const auto begin = std::lower_bound(entries_.begin(), entries_.end(), std::pair<int, int>{id, INT_MIN_INDEX});
        auto end = begin;
        while (end != entries_.end() && end->first == id) {
            ++end;
        }
        return {begin, end};
    }
    // Index of the first row with the id, or -1.
    int first(int id) const
    {
        const auto m = matches(id);
        return m.empty() ? -1 : m.front().second;
    }
    // Index of the last row with the id, or -1.
    int last(int id) const
    {
        const auto m = matches(id);
        return m.empty() ? -1 : m.back().second;
    }
    bool has(int id) const { return !matches(id).empty(); }

private:
    static constexpr int INT_MIN_INDEX = -1;  // below every index
    std::vector<std::pair<int, int>> entries_;
};
