// The file locator's candidate paths and search strategies.
#include "platform/file_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/system_box.h"

namespace fs = std::filesystem;

namespace {

// Each test builds a small game folder and disc folder under a temporary root, points the
// locator's global paths at them, and checks which file a name, kind and search code lead to. The
// locator's settings are global, so they are reset before and after each test. The root carries
// the process id, which keeps test processes running at the same time apart.
class FileLocator : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("ironvale_locator_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "game");
        fs::create_directories(root_ / "disc");
        reset_file_locator();
        set(gLocatorGamePath, (root_ / "game").string() + "/");
        set(gDiscRootPath, (root_ / "disc").string() + "/IRONVALE\\");
    }
    void TearDown() override
    {
        fs::remove_all(root_);
        reset_file_locator();
    }
    // Cuts the value to LOCATOR_PATH_LEN with its terminator, so the field must be at least that
    // long.
    static void set(char* field, const std::string& value)
    {
        std::snprintf(field, LOCATOR_PATH_LEN, "%s", value.c_str());
    }
    // The stream is a temporary, closed at the end of its statement, so the file is on disk before
    // the path is returned.
    fs::path put(const fs::path& relative)
    {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return p;
    }
    fs::path root_;
};

TEST_F(FileLocator, HardDiskIsTriedBeforeTheDisc)
{
    const fs::path game_copy = put("game/music/tune1.wav");
    put("disc/IRONVALE/cdmusic/tune1.wav");
    put("game/pics/cmdmap.lbm");
    put("disc/IRONVALE/cdpics/cmdmap.lbm");
    EXPECT_EQ(locate_game_file("tune1.wav", KIND_MUSIC, 8), game_copy.string());
    EXPECT_EQ(locate_game_file("cmdmap.lbm", KIND_PICS, 5), (root_ / "game/pics/cmdmap.lbm").string());
    EXPECT_EQ(locate_game_file("cmdmap.lbm", KIND_PICS, 6), (root_ / "game/pics/cmdmap.lbm").string());

    // With the hard disk copy gone, the same name, kind and code must fall through to cdmusic on
    // the disc.
    fs::remove(game_copy);
    EXPECT_EQ(locate_game_file("tune1.wav", KIND_MUSIC, 8), (root_ / "disc/IRONVALE/cdmusic/tune1.wav").string());
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(FileLocator, BattleFolderComesFirstWhenChosen)
{
    put("game/pics/map.lbm");
    put("game/shiloh/pics/map.lbm");
    // Static because gBattleFolder keeps a bare pointer into it until TearDown resets the locator,
    // after the test's locals are gone.
    static const std::string battle = "shiloh\\";
    // No battle chosen: the battle codes build the same path as the others.
    EXPECT_EQ(locate_game_file("map.lbm", KIND_PICS, 5), (root_ / "game/pics/map.lbm").string());
    gBattleFolder = battle.c_str();
    EXPECT_EQ(locate_game_file("map.lbm", KIND_PICS, 5), (root_ / "game/shiloh/pics/map.lbm").string());
}

TEST_F(FileLocator, NamesMatchWithoutCaseAndResultsOutliveLaterBuilds)
{
    put("game/DATA/Battle1.DAT");
    const std::string found = locate_game_file("battle1.dat", KIND_DATA, 7);
    // The path comes back in the spelling found on disk, DATA/Battle1.DAT, not in the one asked
    // for.
    EXPECT_EQ(found, (root_ / "game/DATA/Battle1.DAT").string());
    build_game_file_path("nothing.dat", KIND_DATA, 2);
    EXPECT_EQ(found, (root_ / "game/DATA/Battle1.DAT").string());
}

TEST_F(FileLocator, MissingFileIsReportedAndGivesNothing)
{
    EXPECT_EQ(locate_game_file("gone.wav", KIND_MUSIC, 8), "");
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins.
    EXPECT_EQ(shown_system_boxes()[0].text.rfind("Unable to find file gone.wav with file_type=12, and search=8\n", 0),
              0u);
    EXPECT_NE(shown_system_boxes()[0].text.find("extended_dir=cdmusic\\"), std::string::npos);
}

TEST_F(FileLocator, WithoutSettingsPathsAreRelative)
{
    // Drops the folders set in SetUp, so the built paths have no root in front and depend on the
    // current folder.
    reset_file_locator();
    const fs::path old = fs::current_path();
    fs::current_path(root_);
    put("pics/a.lbm");
    put("IRONVALE/cdpics/b.lbm");
    EXPECT_STREQ(build_game_file_path("a.lbm", KIND_PICS, 3), "pics/a.lbm");
    EXPECT_STREQ(build_game_file_path("b.lbm", KIND_CD_PICS, 3), "IRONVALE/cdpics/b.lbm");
    // Must run before TearDown deletes the folder the process stands in. The checks above are
    // EXPECTs, so a failure still reaches this line.
    fs::current_path(old);
}

}  // namespace
