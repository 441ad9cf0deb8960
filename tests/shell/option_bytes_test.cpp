// The option bytes and the flags file: defaults, a short file, a file written
// as exactly 31 bytes, values clamped wherever they came from, a file that
// cannot be read never written over, and the temporary of a stopped write
// (of the settings file too) removed by the next read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "data/battle_state.h"
#include "game_folder.h"
#include "data/game_state.h"
#include "view/map_view.h"
#include "shell/option_bytes.h"
#include "shell/settings_file.h"
#include "tests/data/killed_save.h"

namespace {

constexpr std::uint8_t kDefaults[NUM_OPTION_BYTES] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                                      0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};

std::string bytes_text(const std::uint8_t* bytes, int count)
{
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

std::string current_bytes()
{
    std::uint8_t bytes[NUM_OPTION_BYTES];
    get_option_bytes(bytes);
    return bytes_text(bytes, NUM_OPTION_BYTES);
}

class OptionBytes : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(set_game_folder(&error)) << error;
        set_option_defaults();
    }
    TestGameFolder game{false};
};

// A write of the flags file or of the settings file stopped after its
// temporary was written and before the rename leaves the ".tmp" beside the
// file; the next start-up's read takes the old file and removes the temporary.
TEST_F(OptionBytes, AKilledWriteOfTheFlagsOrTheSettingsLeavesNoTemporaryAfterTheNextRead)
{
    game.write("ironvale.ini", "[main]\nvictoryweightp1=40\n");
    std::string warning;
    ASSERT_TRUE(read_ini_settings(&warning));
    const struct {
        const char* file;
        std::function<bool()> write;
        std::function<void()> read;
    } cases[] = {
        {"flags.cfg", [] { return save_option_flags(); }, [] { load_option_flags(); }},
        {"ironvale.ini",
         [] {
             std::string error;
             return write_main_setting("hideWPInstructions", "1", &error);
         },
         [] {
             std::string unused;
             (void)read_ini_settings(&unused);
         }},
    };
    load_option_flags();
    ASSERT_TRUE(save_option_flags());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = game.read(c.file);
        EXPECT_EQ(run_save_killed_at(1, c.write), -1) << "killed once its temporary is written";
        const std::filesystem::path temporary = game.path() / (std::string(c.file) + ".tmp");
        ASSERT_TRUE(std::filesystem::exists(temporary));
        c.read();
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_EQ(game.read(c.file), before);
    }
}

TEST_F(OptionBytes, TheDefaultsOfTheTable)
{
    EXPECT_EQ(current_bytes(), bytes_text(kDefaults, NUM_OPTION_BYTES));
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(ShowCombatReport, REPORT_NEVER);
    EXPECT_EQ(AutoCenter, 1);
}

TEST_F(OptionBytes, AShortFileReplacesOnlyTheBytesItHolds)
{
    const std::uint8_t ten[10] = {0, 1, 7, 9, 4, 5, 6, 7, 2, 1};
    game.write("flags.cfg", bytes_text(ten, 10));
    load_option_flags();
    EXPECT_EQ(flags_file_state, FLAGS_READ);
    std::string expected = bytes_text(kDefaults, NUM_OPTION_BYTES);
    expected.replace(0, 10, bytes_text(ten, 10));
    EXPECT_EQ(current_bytes(), expected);
    EXPECT_EQ(ScrollSpeed, 7);
    EXPECT_EQ(play_level, 2);
    EXPECT_EQ(LOF, 1);
    EXPECT_EQ(option_reserved[4], 4);  // the reserved bytes go back as they came
}

TEST_F(OptionBytes, WithoutAFileTheDefaultsStandAndTheSaveWritesAll31Bytes)
{
    load_option_flags();
    EXPECT_EQ(flags_file_state, FLAGS_MISSING);
    VideoOn = 0;
    ASSERT_TRUE(save_option_flags());
    std::string expected = bytes_text(kDefaults, NUM_OPTION_BYTES);
    expected[25] = 0;
    EXPECT_EQ(game.read("flags.cfg"), expected);
    EXPECT_FALSE(game.exists("flags.cfg.tmp"));
}

TEST_F(OptionBytes, ALongerFileIsReadFor31BytesAndWrittenBackAs31)
{
    std::string bytes = bytes_text(kDefaults, NUM_OPTION_BYTES);
    bytes[29] = 1;
    game.write("flags.cfg", bytes + "extra");
    load_option_flags();
    EXPECT_EQ(ShowGrid, 1);
    ASSERT_TRUE(save_option_flags());
    EXPECT_EQ(game.read("flags.cfg"), bytes);
}

TEST_F(OptionBytes, EveryByteIsClampedToItsRange)
{
    std::uint8_t wild[NUM_OPTION_BYTES];
    for (std::uint8_t& b : wild) {
        b = 200;
    }
    wild[10] = 99;  // line of sight's "every line clear"
    game.write("flags.cfg", bytes_text(wild, NUM_OPTION_BYTES));
    load_option_flags();
    EXPECT_EQ(eot_resupply[0], 1);
    EXPECT_EQ(ScrollSpeed, 200);
    EXPECT_EQ(play_level, 2);
    EXPECT_EQ(LOS, 99);
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(ShowCombatReport, REPORT_WHEN_I_DEFEND);
    EXPECT_EQ(MusicOn, 3);
    EXPECT_EQ(MusicKind, 2);
    EXPECT_EQ(anim_step, 200);
    EXPECT_EQ(option_reserved[5], 200);

    // A saved game or scenario that set them out of range.
    FOW = 7;
    LOS = 50;
    play_level = -3;
    clamp_option_bytes();
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(LOS, 0);
    EXPECT_EQ(play_level, 0);
}

TEST_F(OptionBytes, NothingIsWrittenBeforeALoadNorOverAFileThatCannotBeRead)
{
    EXPECT_FALSE(save_option_flags());
    EXPECT_FALSE(game.exists("flags.cfg"));
    std::filesystem::create_directory(game.path() / "flags.cfg");
    load_option_flags();
    EXPECT_EQ(flags_file_state, FLAGS_UNREADABLE);
    EXPECT_FALSE(save_option_flags());
    EXPECT_TRUE(std::filesystem::is_directory(game.path() / "flags.cfg"));
}

}  // namespace
