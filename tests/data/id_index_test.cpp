// The id-to-index lookup: ids close together and far apart give what a scan
// of the rows in table order gives.
#include "data/id_index.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Row {
    int id;
};

TEST(IdIndex, FindsWhatAScanOfTheRowsFinds)
{
    const std::vector<std::vector<int>> tables = {
        {},
        {7},
        {3, 1, 3, 2, 3, 1},                  // close together, repeated
        {99999, 5, 99999, 6, -4, 5},         // within the counted range, negative ids too
        {1, 2000000000, 1, -2000000000, 7},  // far apart: sorted
        {INT_MIN, INT_MAX, 0, INT_MAX},
    };
    const std::vector<int> asked = {INT_MIN, -2000000000, -5, -4, 0,     1,     2,      3,          4,
                                    5,       6,           7,  8,  99998, 99999, 100000, 2000000000, INT_MAX};
    for (const std::vector<int>& ids : tables) {
        std::vector<Row> rows;
        rows.reserve(ids.size());
        for (const int id : ids) {
            rows.push_back({id});
        }
        const IdIndex index(rows);
        for (const int id : asked) {
            SCOPED_TRACE(testing::Message() << "table of " << ids.size() << ", id " << id);
            std::vector<int> want;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].id == id) {
                    want.push_back(static_cast<int>(i));
                }
            }
            std::vector<int> got;
            for (const auto& [key, at] : index.matches(id)) {
                EXPECT_EQ(key, id);
                got.push_back(at);
            }
            EXPECT_EQ(got, want);
            EXPECT_EQ(index.first(id), want.empty() ? -1 : want.front());
            EXPECT_EQ(index.last(id), want.empty() ? -1 : want.back());
            EXPECT_EQ(index.has(id), !want.empty());
        }
    }
}

}  // namespace
