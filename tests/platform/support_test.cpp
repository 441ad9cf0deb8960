// The error reports and the fatal error box: its text, each answer and exit code.
#include "platform/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/hooks.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"

namespace {

std::string read_file(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, so the searches in it fail instead of
    // the read.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool trace_ring_contains(bool ai_log, const std::string& text)
{
    // Every slot is searched, whatever the ring's current position, and a part of the text is
    // enough because entries carry a prefix.
    for (int i = 0; i < TRACE_BACKLOG_SLOTS; ++i) {
        if (std::string(trace_backlog_slot(ai_log, i)).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(FatalErrorBox, AssertionBoxMatchesTheWorkedExample)
{
    // The answer has to be queued before the error is raised, since the box takes it while the
    // call is still running.
    script_system_box_answer(BOX_IGNORE);
    assert_failed(0, "pos != -1", "platform/support.cpp", 1569);

    ASSERT_EQ(shown_system_boxes().size(), 1u);
    const ShownSystemBox& box = shown_system_boxes()[0];
    EXPECT_EQ(box.caption, "A Message");
    EXPECT_EQ(box.buttons, SystemBoxButtons::AbortRetryIgnore);
    // The path is passed in lower case and must come out in capitals. File and line appear twice,
    // once in the general heading and once in the assertion's own report.
    EXPECT_EQ(
        box.text,
        "\nAbout to Cleanup for Shutdown\n\nInternal Revision = (2.01a)\n\n"
        "\nAn unanticipated situation has occurred in: \nFILE: (PLATFORM/SUPPORT.CPP)\nLINE: (1569)\n\n"
        "Assertion Failed: pos != -1, \n\nFile : PLATFORM/SUPPORT.CPP, \nLine:  1569\n\nABNORMAL TERMINATION\n"
        "\n\nPress Abort to end Program\nPress Retry to Debug Program\nPress Ignore to continue at your own risk");
}

TEST(FatalErrorBox, FormulaErrorHasItsHeadingAndNoFileInTheReport)
{
    script_system_box_answer(BOX_IGNORE);
    formula_error(0, "morale >= 0", "rules/Formula.cpp", 42);
    const std::string text = shown_system_boxes().at(0).text;
    // A result of 0 from rfind with start 0 means that the text begins with the heading, before
    // the usual opening of the box.
    EXPECT_EQ(text.rfind("FORMULA ERROR -- PLEASE CONTACT TECH SUPPORT\n\nAbout to Cleanup", 0), 0u);
    EXPECT_NE(text.find("FILE: (rules/Formula.cpp)"), std::string::npos);  // keeps its case
    // The condition is followed directly by the closing line, without the File and Line entries
    // that an assertion puts between them.
    EXPECT_NE(text.find("Assertion Failed: morale >= 0, \nABNORMAL TERMINATION\n"), std::string::npos);
}

TEST(FatalErrorBox, IgnoreAndRetryWithoutDebuggerReturnWithTheProgramUsable)
{
    // With a debugger attached, Retry is a different case from the one tested here, so the test
    // stops at once.
    ASSERT_EQ(debugger_attached(), 0);
    command_line_trace_log = 1;
    for (const int answer : {BOX_IGNORE, BOX_RETRY}) {
        clear_system_box_script();
        // Two answers are queued, the one being tried for the first error and Ignore for the
        // second, which shows that the guard has been released.
        script_system_box_answer(answer);
        script_system_box_answer(BOX_IGNORE);
        fatal_error(-4, "Unable to read from file", "data/x.cpp", 7);
        EXPECT_EQ(gShuttingDown, 0) << "answer " << answer;
        EXPECT_TRUE(trace_ring_contains(false, "User Ingored and wants to continue with program."));
        // The guard is down again: the next fatal error shows its box.
        fatal_error(-4, "again", "data/x.cpp", 8);
        EXPECT_EQ(shown_system_boxes().size(), 2u) << "answer " << answer;
    }
}

TEST(FatalErrorBox, FatalErrorRaisedWhileTheBoxIsUpIsLoggedNotShown)
{
    command_line_trace_log = 1;
    // The replacement backend raises a second fatal error while the first box is still up. Should
    // that error open a box of its own, depth would be 2 and the backend would just answer it, so
    // the test fails on its checks and does not recurse without end.
    set_system_box_backend([](const char*, const char*, SystemBoxButtons) {
        static int depth = 0;
        ++depth;
        if (depth == 1) {
            fatal_error(1000, "from a timer inside the box", "platform/timer.cpp", 3);
            EXPECT_EQ(gShuttingDown, 1);  // the first box is still up
        }
        --depth;
        return static_cast<int>(BOX_IGNORE);
    });
    fatal_error(-1, "first", "platform/picture.cpp", 1);
    EXPECT_TRUE(trace_ring_contains(false, "Fatal error while the error box is up: code (1000)"));
    EXPECT_TRUE(trace_ring_contains(false, "from a timer inside the box"));
    // The nested error must not leave the flag set once the first box has been answered.
    EXPECT_EQ(gShuttingDown, 0);
}

// Abort ends the process with the error's code (the low 8 bits reach the
// parent, as every exit status on this system), and never as a success.
TEST(FatalErrorBoxDeathTest, AbortExitsWithTheErrorCode)
{
    // The codes lose their high bits: 1000 becomes 232, 9934 becomes 206, -4 becomes 252 and 1003
    // becomes 235. A code of 256 would become 0, which reads as success, so 1 is expected in its
    // place.
    const struct {
        void (*raise)();
        int code;
        int status;
    } cases[] = {
        {[] { assert_failed(0, "x", "a.cpp", 1); }, 1000, 1000 & 0xFF},
        {[] { formula_error(0, "x", "a.cpp", 1); }, 9934, 9934 & 0xFF},
        {[] { fatal_error(-4, "short read", "a.cpp", 1); }, -4, -4 & 0xFF},
        {[] { fatal_error(1003, "modem port", "a.cpp", 1); }, 1003, 1003 & 0xFF},
        {[] { fatal_error(FATAL_DATA_FILE, "File not found", "ulto.log", 0); }, FATAL_DATA_FILE, 1},
        {[] { fatal_error(256, "a code of 256", "a.cpp", 1); }, 256, 1},
    };
    for (const auto& c : cases) {
        // The answer is queued inside the statement, which runs in a child process, so nothing is
        // left over in the parent's script for the next case.
        EXPECT_EXIT(
            {
                script_system_box_answer(BOX_ABORT);
                c.raise();
            },
            testing::ExitedWithCode(c.status), "")
            << "code " << c.code;
    }
}

TEST(FatalErrorBoxDeathTest, AbortDumpsTheBackLogsThenShutsDown)
{
    const auto dir = std::filesystem::temp_directory_path() / "ironvale_abort_test";
    // Files from an earlier run would let the checks below pass without the child having written
    // anything.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string trace = (dir / "tarni.log").string();
    const std::string ai = (dir / "ai.log").string();
    const std::string marker = (dir / "shut_down").string();

    // The child's memory is lost when it ends, so the parent judges it by files alone: the two
    // logs and a marker that the exit hook writes. The marker's path is static because the hook's
    // lambda captures nothing.
    EXPECT_EXIT(
        {
            command_line_trace_log = 1;
            set_trace_log_files(trace.c_str(), ai.c_str());
            static std::string marker_path;
            marker_path = marker;
            host_hooks.exit_program = [] { std::ofstream(marker_path) << "bye"; };
            tarni_log(TRACE_GENERAL, "before the failure");
            script_system_box_answer(BOX_ABORT);
            fatal_error(-2, "Unable to allocate work buffer", "platform/buffers.cpp", 12);
        },
        testing::ExitedWithCode(static_cast<unsigned char>(-2)), "");

    const std::string log = read_file(trace);
    EXPECT_NE(log.find("Start of Back Logs"), std::string::npos);
    // The entry made before the failure has to appear in the dump of the back log, listed under
    // slot 0.
    EXPECT_NE(log.find("i=0 -- Trace: i=1 -- before the failure\n"), std::string::npos);
    EXPECT_NE(log.find("ABOUT TO CLEANUP FOR SHUTDOWN"), std::string::npos);
    EXPECT_NE(log.find("GAME ENDED (Internal Rev 2.01a)"), std::string::npos);
    EXPECT_NE(log.find("AND Here is the end of the game"), std::string::npos);
    EXPECT_NE(read_file(ai).find("AND Here is the end of the game"), std::string::npos);
    // The marker proves that the program's exit hook ran before the process ended.
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove_all(dir);
}

TEST(ErrorReports, WarningReturnsTheButtonAndLogsToTheAiLogInComputerGames)
{
    command_line_trace_log = 1;
    // This hook decides whether a warning goes to the AI log as well as the general one; the
    // second half returns 0 and expects the general log alone.
    host_hooks.computer_side_moving = [] { return 1; };
    script_system_box_answer(BOX_NO);
    EXPECT_EQ(warning_message("Lost %d men", 12), BOX_NO);
    EXPECT_EQ(shown_system_boxes().at(0).buttons, SystemBoxButtons::YesNo);
    EXPECT_TRUE(trace_ring_contains(false, "Hdr (A Message)  Msg (Lost 12 men)"));
    EXPECT_TRUE(trace_ring_contains(true, "Hdr (A Message)  Msg (Lost 12 men)"));

    // The rings are emptied first, as an entry left from the first half would keep the AI log's
    // position from being -1.
    reset_trace_logs();
    command_line_trace_log = 1;
    host_hooks.computer_side_moving = [] { return 0; };
    warning_message("quiet");
    EXPECT_EQ(trace_backlog_position(true), -1);  // nothing reached the AI log
}

TEST(ErrorReports, DebugBoxIsSilentWhileItsSwitchIsOff)
{
    // With the switch off the call returns 1 at once, and no answer needs to be queued.
    EXPECT_EQ(debug_message("value %d", 3), 1);
    EXPECT_TRUE(shown_system_boxes().empty());
    gDebugSwitch = 1;
    script_system_box_answer(BOX_NO);
    EXPECT_EQ(debug_message("value %d", 3), BOX_NO);
    EXPECT_EQ(shown_system_boxes().at(0).text, "value 3");
}

// A leading ! in the text marks a function that is not built yet and brings up a box. The mark
// stays in the shown text, while a call without it returns 0 silently.
TEST(ErrorReports, FunctionEntryTraceAsksOnlyForUnbuiltFunctions)
{
    EXPECT_EQ(trace_function_entry("load_clip_areas, File=%s, Line=%d", "a.cpp", 3), 0);
    EXPECT_TRUE(shown_system_boxes().empty());
    script_system_box_answer(BOX_YES);
    trace_function_entry("!draw_pct_loaded_hash, File=%s, Line=%d", "a.cpp", 4);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].caption, "FUNCTION NEEDS TO BE IMPLEMENTED");
    EXPECT_EQ(shown_system_boxes()[0].text, "!draw_pct_loaded_hash, File=a.cpp, Line=4");
}

}  // namespace
