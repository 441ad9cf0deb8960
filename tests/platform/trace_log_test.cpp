// The trace ring and the AI log: switch, headings, the ring, the back-log dump.
#include "platform/trace_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/system_box.h"

namespace {

// Logs through tarni_log and write_ai_log, then checks what reached the two in-memory rings and
// the dump file. The fixture points both logs at a fresh folder, and the tests that expect output
// first set command_line_trace_log to 1. Ring slots are read back by index. The position is -1
// while a ring is unused and afterwards the slot to be written next.
class TraceLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("ironvale_trace_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        trace_ = (dir_ / "tarni.log").string();
        ai_ = (dir_ / "ai.log").string();
        set_trace_log_files(trace_.c_str(), ai_.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
    std::string trace_;
    std::string ai_;
};

TEST_F(TraceLogTest, SwitchedOffLogsNothingButStillEmptiesTheSharedBuffer)
{
    std::strcpy(dbfr, "left over");
    tarni_log(TRACE_GENERAL, "hello");
    write_ai_log(69, "order");
    tarni_log(TRACE_GAME_END, "end");
    EXPECT_STREQ(dbfr, "");
    EXPECT_EQ(trace_backlog_position(false), -1);
    EXPECT_EQ(trace_backlog_position(true), -1);
    EXPECT_FALSE(std::filesystem::exists(trace_));
}

TEST_F(TraceLogTest, HeadingsTypeThreeAndNegativeTypes)
{
    command_line_trace_log = 1;
    // This type is dropped even with the switch on, so the position stays at -1.
    tarni_log(TRACE_FUNCTION_ENTRY, "ignored");
    EXPECT_EQ(trace_backlog_position(false), -1);

    // A positive type takes two slots, heading then text with a newline added. A negative one
    // takes only the text slot, and an unknown one gets the fallback heading: 2 + 1 + 2 = 5 slots.
    tarni_log(TRACE_GENERAL, "moved %d", 3);
    tarni_log(-TRACE_GENERAL, "no heading");
    tarni_log(9999, "odd");
    EXPECT_STREQ(trace_backlog_slot(false, 0), "Trace: ");
    EXPECT_STREQ(trace_backlog_slot(false, 1), "moved 3\n");
    EXPECT_STREQ(trace_backlog_slot(false, 2), "no heading\n");
    EXPECT_STREQ(trace_backlog_slot(false, 3), "Log Type =(9999)  Additional String ()");
    EXPECT_STREQ(trace_backlog_slot(false, 4), "odd\n");
    EXPECT_EQ(trace_backlog_position(false), 5);
}

TEST_F(TraceLogTest, AiLogHasItsOwnHeadingsAndEchoesIntoTheTraceRing)
{
    command_line_trace_log = 1;
    write_ai_log(73, "unit %d", 7);
    EXPECT_STREQ(trace_backlog_slot(true, 0), "\nAI Got Order: ");
    EXPECT_STREQ(trace_backlog_slot(true, 1), "unit 7\n");
    EXPECT_STREQ(trace_backlog_slot(false, 0), "AI Msg: ");
    EXPECT_STREQ(trace_backlog_slot(false, 1), "unit 7\n");
    write_ai_log(TRACE_GENERAL, "general");
    EXPECT_STREQ(trace_backlog_slot(true, 2), "Log Type =(4)  Additional String ()");
}

TEST_F(TraceLogTest, RingKeepsTheLastTenHeadingAndTextPairs)
{
    command_line_trace_log = 1;
    for (int i = 0; i < 21; ++i) {
        tarni_log(TRACE_GENERAL, "line %d", i);
    }
    EXPECT_EQ(trace_backlog_position(false), 2);
    EXPECT_STREQ(trace_backlog_slot(false, 1), "line 20\n");
    EXPECT_STREQ(trace_backlog_slot(false, 3), "line 11\n");  // the oldest pair left
    EXPECT_STREQ(trace_backlog_slot(false, 19), "line 19\n");
}

TEST_F(TraceLogTest, GameEndAppendsTheWholeBackLogInSlotOrder)
{
    command_line_trace_log = 1;
    set_manual_clock(0, 868021509250);  // 1997-07-04 13:05:09.250 UTC
    tarni_log(TRACE_GENERAL, "a");
    tarni_log(TRACE_GAME_END, "end");

    std::string expected = "Start of Back Logs  current_str=4\n"
                           "i=0 -- Trace: i=1 -- a\n"
                           "i=2 -- \n\nGAME ENDED (Internal Rev 2.01a) -- 7/4/1997    13:5:9:250 -- i=3 -- end\n";
    // Slots not yet written still print their index, with nothing after it.
    for (int i = 4; i < 20; ++i) {
        expected += "i=" + std::to_string(i) + " -- ";
    }
    expected += "End of Back Logs\n";
    EXPECT_EQ(read(trace_), expected);

    // A second end appends a second dump; the slots were not cleared.
    tarni_log(TRACE_GAME_END, "end");
    // The search starts past the first dump, so only the second one can supply the match.
    EXPECT_EQ(read(trace_).find("i=1 -- a\n", expected.size()) != std::string::npos, true);
}

TEST_F(TraceLogTest, OverlongTextIsAnAssertionFailure)
{
    command_line_trace_log = 1;
    // The answer is scripted before the call because the 2100 characters exceed the 2048 limit and
    // bring up the assertion box.
    script_system_box_answer(BOX_IGNORE);
    const std::string long_text(2100, 'x');
    tarni_log(TRACE_GENERAL, "%s", long_text.c_str());
    ASSERT_FALSE(shown_system_boxes().empty());
    EXPECT_NE(shown_system_boxes()[0].text.find("strlen(szBuf) < 2048"), std::string::npos);
}

}  // namespace
