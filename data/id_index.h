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
        starts_.clear();
        entries_.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            entries_.push_back({key(rows[i]), i});
        }
        if (entries_.empty()) {
            return;
        }
        const auto [low, high] = std::minmax_element(entries_.begin(), entries_.end());
        const long long range = static_cast<long long>(high->first) - low->first + 1;
        if (range > 4LL * count + kDenseSlack) {
            // By id, and rows of one id in table order.
            std::sort(entries_.begin(), entries_.end());
            return;
        }
        // Ids close together: the rows of each id counted into place, in table
        // order, and each id's run found by its offset from the lowest.
        lowest_ = low->first;
        starts_.assign(static_cast<std::size_t>(range) + 2, 0);
        for (const auto& e : entries_) {
            ++starts_[static_cast<std::size_t>(e.first - lowest_) + 2];
        }
        for (std::size_t i = 1; i < starts_.size(); ++i) {
            starts_[i] += starts_[i - 1];
        }
        std::vector<std::pair<int, int>> placed(entries_.size());
        for (const auto& e : entries_) {
            placed[static_cast<std::size_t>(starts_[static_cast<std::size_t>(e.first - lowest_) + 1]++)] = e;
        }
        entries_ = std::move(placed);
    }

    // The (id, index) entries of the rows with the id, in table order.
    std::span<const std::pair<int, int>> matches(int id) const
    {
        if (!starts_.empty()) {
            const long long offset = static_cast<long long>(id) - lowest_;
            if (offset < 0 || offset + 1 >= static_cast<long long>(starts_.size())) {
                return {};
            }
            const auto at = static_cast<std::size_t>(offset);
            return {entries_.data() + starts_[at], entries_.data() + starts_[at + 1]};
        }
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
    static constexpr long long kDenseSlack = 4096;  // ids this far apart are still counted into place
    std::vector<std::pair<int, int>> entries_;
    // For ids close together: where the run of each id from the lowest begins
    // in entries_ (that of lowest_ + i at i, its end at i + 1); empty when sorted.
    std::vector<int> starts_;
    int lowest_ = 0;
};
