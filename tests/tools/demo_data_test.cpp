// The build's data folder, where the game runs and writes (a campaign's
// report files, the editor's scenarios): nothing in it leads back into the
// source tree, and its text data are the source tree's unless the game wrote them since.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool inside(const fs::path& path, const fs::path& folder)
{
    const std::string p = fs::weakly_canonical(path).string() + "/";
    const std::string f = fs::weakly_canonical(folder).string() + "/";
    return p.compare(0, f.size(), f) == 0;
}

// Every entry resolves inside the data folder itself: no link leads out of it,
// to the source tree's gamedata or anywhere else.
TEST(DemoData, TheBuildsDataFolderLeadsNowhereIntoTheSourceTree)
{
    const fs::path data = IRONVALE_DEMO_DATA;
    ASSERT_TRUE(fs::is_directory(data));
    int entries = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(data)) {
        ++entries;
        EXPECT_TRUE(inside(e.path(), data)) << e.path() << " is " << fs::weakly_canonical(e.path());
    }
    EXPECT_GT(entries, 0);
}

TEST(DemoData, TheTextDataAreTheSourceTreesCopies)
{
    const fs::path data = IRONVALE_DEMO_DATA;
    const fs::path source = fs::path(IRONVALE_SOURCE_DIR) / "gamedata";
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source)) {
        if (!e.is_regular_file()) {
            continue;
        }
        ++files;
        const fs::path copy = data / fs::relative(e.path(), source);
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        // A copy the game wrote since (an edited scenario) is the game's.
        if (fs::last_write_time(copy) <= fs::last_write_time(e.path())) {
            EXPECT_EQ(slurp(copy), slurp(e.path())) << copy;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
