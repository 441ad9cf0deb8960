// The combat log: headers and their indentation, the ring and its dump.
#include "rules/combat_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"

namespace fs = std::filesystem;

namespace {

// Writes log lines and checks them in two places: in the ring through combat_log_slot, and in the
// dumped file through read(). A call with a positive type takes two slots, the header and then the
// text, so a test's slot numbers follow from the calls before it. Nothing is kept until a test
// sets command_line_combat_log, and SetUp gives every test an empty folder of its own.
class CombatLog : public testing::Test {
protected:
    void SetUp() override
    {
        // Named by the test, so a death test's child process writes where the test reads.
        dir_ = fs::temp_directory_path() /
               (std::string("ironvale_combat_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "combat.log").string();
        set_combat_log_file(file_.c_str());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string read() const
    {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    std::string file_;
};

TEST_F(CombatLog, SwitchedOffItKeepsNothingAndWritesNothing)
{
    for (int i = 0; i < 50; ++i) {
        write_combat_log(CLOG_INFO, "line %d", i);
    }
    // A game end dumps the ring when the log is on; switched off, it must not even create the
    // file.
    write_combat_log(CLOG_GAME_END, "AND Here is the end of the game");
    EXPECT_EQ(combat_log_position(), -1);
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(CombatLog, EnteringAndLeavingLinesStandAtTheSameDepth)
{
    command_line_combat_log = 1;
    write_combat_log(CLOG_ENTER, "VOK_do_the_combat_fire  (1)");
    write_combat_log(CLOG_STEP_START, "combat_rule_setup");
    write_combat_log(CLOG_VARIABLE, "morale=%d", 55);
    write_combat_log(CLOG_STEP_END, "combat_rule_setup");
    write_combat_log(CLOG_LEAVE, "VOK_do_the_combat_fire  (1)  rv=%d", 0);
    EXPECT_EQ(combat_log_depth(), 0);
    // Five calls fill slots 0 to 9, headers in the even ones. The indent grows from 2 spaces for
    // the function to 4 for the step and 6 for the variable, then returns to 4 and 2 as each
    // closing line matches its opening one.
    EXPECT_STREQ(combat_log_slot(0), "  Entering Combat Function  ");
    EXPECT_STREQ(combat_log_slot(2), "    Start of Combat Step  -- ");
    EXPECT_STREQ(combat_log_slot(4), "      Formula Variable : ");
    EXPECT_STREQ(combat_log_slot(5), "morale=55\n");
    EXPECT_STREQ(combat_log_slot(6), "    End   of Combat Step  -- ");
    EXPECT_STREQ(combat_log_slot(8), "  Leaving Combat Function  ");
    EXPECT_STREQ(combat_log_slot(9), "VOK_do_the_combat_fire  (1)  rv=0\n");
}

TEST_F(CombatLog, HeadersAreIndentedAfterEveryNewlineAndOddTypesShowTheBuffer)
{
    command_line_combat_log = 1;
    write_combat_log(CLOG_COMBAT_START, "CurrentUnit=%d, attacking hexnum=%d", 4, 1203);
    EXPECT_STREQ(combat_log_slot(0), "  \n  ------------------------\n  STARTING A COMBAT    ");
    write_combat_log(CLOG_COMBAT_END, "done");
    EXPECT_STREQ(combat_log_slot(2), "  \n  \n  FINISHED WITH COMBAT\n  ************************");
    EXPECT_EQ(combat_log_depth(), 0);
    // A negative type drops the header, so this call takes slot 4 alone and the next header lands
    // in slot 5.
    write_combat_log(-CLOG_INFO, "no header");
    EXPECT_STREQ(combat_log_slot(4), "no header\n");
    write_combat_log(555, "odd");
    EXPECT_STREQ(combat_log_slot(5), "Log Type =(555) -- ()");
}

TEST_F(CombatLog, RingHoldsTenPositiveCallsAndTheEndDumpsItWithItself)
{
    command_line_combat_log = 1;
    for (int i = 0; i < 10; ++i) {
        write_combat_log(CLOG_INFO, "line %d", i);
    }
    EXPECT_EQ(combat_log_position(), 0);
    write_combat_log(CLOG_INFO, "line 10");
    EXPECT_STREQ(combat_log_slot(1), "line 10\n");

    set_manual_clock(0, 868021509250);  // 1997-07-04 13:05:09.250 UTC
    write_combat_log(CLOG_GAME_END, "AND Here is the end of the game");
    const std::string log = read();
    EXPECT_EQ(log.rfind("Start of Back Logs  current_str=4\ni=0 -- Info : i=1 -- line 10\n"
                        "i=2 -- \n\nGAME ENDED -- 7/4/1997    13:5:9:250 -- i=3 -- AND Here is the end of the game\n"
                        "i=4 -- Info : i=5 -- line 2\n",
                        0),
              0u);
    EXPECT_NE(log.find("i=19 -- line 9\nEnd of Back Logs\n"), std::string::npos);
}

TEST_F(CombatLog, OverlongLineIsCutAndReported)
{
    command_line_combat_log = 1;
    // The answer is scripted beforehand so that the error box returns and the cut line still
    // reaches the ring.
    script_system_box_answer(BOX_IGNORE);
    write_combat_log(CLOG_INFO, "%s", std::string(3000, 'x').c_str());
    EXPECT_EQ(std::string(combat_log_slot(1)).size(), TXT_LEN - 1u);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("strlen(szBuf) < 2048"), std::string::npos);
}

TEST_F(CombatLog, AbortInTheErrorBoxDumpsTheCombatLog)
{
    // The statement runs in a child process, so its ring is lost to this one and only the file can
    // show the dump. An exit status keeps just the low 8 bits, so 9934 arrives as 206.
    EXPECT_EXIT(
        {
            install_combat_log();
            command_line_combat_log = 1;
            write_combat_log(CLOG_INFO, "before the failure");
            script_system_box_answer(BOX_ABORT);
            fatal_error(FATAL_FORMULA, "x", "rules/f.cpp", 1);
        },
        testing::ExitedWithCode(9934 & 0xFF), "");
    // The one line logged took slots 0 and 1; the game-end header in slot 2 was therefore added by
    // the abort itself.
    EXPECT_NE(read().find("before the failure\ni=2 -- \n\nGAME ENDED -- "), std::string::npos);
}

}  // namespace
