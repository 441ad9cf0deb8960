// The hospital report and the campaign summary: the report file's name and
// bounded reading, the campaign's level from the mean of its battles, the
// summary's exact text, the scroll buttons, what Continue and a click do, and
// pictures of both screens.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/campaign_steps.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "view/generic_screen.h"
#include "view/interlude_screens.h"
#include "view/report_screens.h"
#include "../data/game_path_fixture.h"
#include "../platform/test_frame.h"
#include "full_screen_frame.h"
#include "view_pictures.h"

namespace {

// Tests the interlude code at two levels. The functions that grade, name, read and build text are
// called with tables of cases, while the two screens are opened as windows, pressed with the mouse
// and judged by the pixels in screen_buffer and by what they send out. That output is caught in
// the shell hooks, which record into the fixture's statics, and in the game message queue. Input
// travels through globals such as humanside, campaign_name and gBattleResults, so a test sets them
// before it opens a window, because opening also paints.
BattleResultList results_of(const std::vector<int>& levels)
{
    BattleResultList list{};
    for (const int level : levels) {
        // The entry is taken at the old count and the count then goes up, so the name printed next
        // counts from 1: the first level lands in entries[0] as "Battle 1". Nothing here checks
        // the size of entries, so callers keep their lists within it.
        BattleResult& b = list.entries[list.count++];
        (void)std::snprintf(b.name, sizeof b.name, "Battle %d", list.count);
        b.result = level;
    }
    return list;
}

// The campaign's men killed, men wounded and victory points of each side.
void set_campaign_totals(std::array<int, 2> killed, std::array<int, 2> wounded, std::array<int, 2> points)
{
    // Each array holds side 0 first. The arguments are grouped by kind, not by side, so one side's
    // numbers are spread over all three arrays.
    for (int side = 0; side < 2; ++side) {
        camp_killed[side] = killed[static_cast<std::size_t>(side)];
        camp_wounded[side] = wounded[static_cast<std::size_t>(side)];
        camp_VPs[side] = points[static_cast<std::size_t>(side)];
    }
}

TEST(CampaignLevel, TheMeanOfTheBattlesGradesTheCampaignAtItsExactBounds)
{
    struct Case {
        std::vector<int> levels;
        int level;
    };
    // A mean halfway between two levels goes to the one further from the draw: 1.5 gives 1 and 2.5
    // gives 2, but 3.5 gives 4 and 4.5 gives 5. The means a quarter higher pin the other side of
    // the lower bounds: 1.75 is already 2 and 2.75 is already 3. In the last case 9 and -4 count
    // as 5 and 1, mean 3; unclamped they would average 2.5 and grade as 2.
    const Case cases[] = {
        {{1, 2}, 1},        // 1.5
        {{2, 2, 2, 1}, 2},  // 1.75
        {{2, 3}, 2},        // 2.5
        {{3, 3, 3, 2}, 3},  // 2.75
        {{3, 4}, 4},        // 3.5
        {{4, 4, 4, 3}, 4},  // 3.75
        {{4, 5}, 5},        // 4.5
        {{5}, 5},           // one battle takes its own level
        {{2}, 2},
        {{}, 3},            // no battles: nothing to divide, a draw
        {{9, -4}, 3},       // levels out of range count as their nearest
    };
    for (const Case& c : cases) {
        EXPECT_EQ(campaign_victory_level(results_of(c.levels)), c.level) << testing::PrintToString(c.levels);
    }
}

// With the game's fonts, a battle's name too long for its column is
// shortened, with a sign, before the column of its level.
TEST(CampaignSummary, ALongBattleNameEndsBeforeTheLevelsColumn)
{
    use_demo_pictures();
    // The shortening depends on measured text width, so the fonts must be loaded before the text
    // is built, and they stay loaded until the width check at the end.
    load_fonts();
    BattleResultList list{};
    list.count = 2;
    (void)std::snprintf(list.entries[0].name, sizeof list.entries[0].name, "The Fords of the Wren, April 12, 1862");
    (void)std::snprintf(list.entries[1].name, sizeof list.entries[1].name,
                        "The Second Battle of the Fords of the Wren, April 1862");
    list.entries[0].result = list.entries[1].result = 1;
    std::string text;
    build_summary_text(list, &text);
    // The two tabs directly after the name prove that nothing was cut from it. The summary puts
    // names in capitals, so the search text is in capitals too.
    EXPECT_NE(text.find("THE FORDS OF THE WREN, APRIL 12, 1862\t\t"), std::string::npos) << "it fits: whole";
    const std::size_t second = text.find("THE SECOND BATTLE");
    ASSERT_NE(second, std::string::npos);
    // Takes the name as printed, from its first letter to the tab that ends its column, so that
    // its ending and its width can be checked apart from the rest of the line.
    const std::string name = text.substr(second, text.find('\t', second) - second);
    EXPECT_EQ(name.substr(name.size() - 3), SHORTENED_SIGN);
    // The limit is 246 pixels, measured in the same font the summary's names are fitted to, with
    // the sign counted as part of the name.
    EXPECT_LE(fitted_text_width(name.c_str(), sheet2_font3), 254 - 8);
    free_fonts();
}

TEST(CampaignSummary, TheTextOfTwoBattlesLossesAndPoints)
{
    humanside = 0;
    BattleResultList list{};
    list.count = 2;
    (void)std::snprintf(list.entries[0].name, sizeof list.entries[0].name, "The Fords of the Wren");
    // A battle's result is stored from side 0's point of view: 1 is a major victory and 5 a major
    // defeat for the Confederate player. For side 1 the scale is mirrored, so this 1 reads as a
    // major defeat and the 4 below as a minor victory.
    list.entries[0].result = 1;
    (void)std::snprintf(list.entries[1].name, sizeof list.entries[1].name, "Elden Mills");
    list.entries[1].result = 4;
    // The numbers differ from one another, so a swapped side or column shows in the text: the
    // losses must come out as 1200, 3400, 950, 2800, killed before wounded and side 0 before side
    // 1.
    set_campaign_totals({1200, 950}, {3400, 2800}, {310, 120});
    std::string text;
    build_summary_text(list, &text);
    EXPECT_EQ(text,
              "\n\nBATTLES FOUGHT\t\tVICTORY LEVEL\n\n"
              "THE FORDS OF THE WREN\t\tMAJOR VICTORY\n"
              "ELDEN MILLS\t\tMINOR DEFEAT\n"
              "\n\nCONFEDERATE LOSSES\t\tUNION LOSSES\n\n"
              "Killed\tWounded\tKilled\tWounded\n\n"
              "1200\t3400\t950\t2800\n\n\n"
              "Confederate Victory Points\t\tUnion Victory Points\n\n"
              "310\t\t120\n");
    // Seen by the Union player the same battles read the other way.
    humanside = 1;
    build_summary_text(list, &text);
    EXPECT_NE(text.find("THE FORDS OF THE WREN\t\tMAJOR DEFEAT\n"), std::string::npos);
    EXPECT_NE(text.find("ELDEN MILLS\t\tMINOR VICTORY\n"), std::string::npos);

    char picture[24];
    const struct {
        int humanside, level;
        const char* picture;
    } pictures[] = {{0, 1, "rebwin3.lbm"}, {0, 4, "rebdef3.lbm"}, {1, 5, "unonwin3.lbm"}, {1, 2, "unondef3.lbm"},
                    {1, 3, "draw3.lbm"}};
    // The picture depends on the side as well as the level: levels below 3 are a win for side 0
    // and a defeat for side 1, levels above 3 the reverse. Major and minor results are not told
    // apart here, and level 3 takes the draw picture.
    for (const auto& p : pictures) {
        humanside = p.humanside;
        summary_picture_name(p.level, picture, sizeof picture);
        EXPECT_STREQ(picture, p.picture);
    }
    humanside = 0;
}

// The name is the campaign's name up to its first dot, then the side's digit and ".txt", so
// "a.b.c" for side 0 gives "a0.txt". A slash, a backslash or a colon refuses the name, and so does
// an empty part before the dot, as in ".btl".
TEST(InterludeReport, ItsNameHasNoFolderPart)
{
    struct Case {
        const char* campaign;
        int side;
        const char* name;  // null: refused
    };
    const Case cases[] = {
        {"tallow.btl", 0, "tallow0.txt"}, {"tallow.btl", 1, "tallow1.txt"}, {"tallow", 1, "tallow1.txt"},
        {"a.b.c", 0, "a0.txt"},           {"..\\up.btl", 0, nullptr},       {"dir/x.btl", 0, nullptr},
        {"dir\\x.btl", 0, nullptr},       {"c:x.btl", 0, nullptr},          {"", 0, nullptr},
        {".btl", 0, nullptr},
    };
    for (const Case& c : cases) {
        (void)std::snprintf(campaign_name, sizeof campaign_name, "%s", c.campaign);
        humanside = c.side;
        char name[64] = "";
        std::string error;
        const bool ok = interlude_report_name(name, sizeof name, &error);
        EXPECT_EQ(ok, c.name != nullptr) << c.campaign;
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        } else {
            // A refusal has to say which field was at fault, so the message is searched for the
            // field's name.
            EXPECT_NE(error.find("campaign_name"), std::string::npos) << error;
        }
    }
    // A name that fills its field to the last byte, without a terminator.
    std::memset(campaign_name, 'x', sizeof campaign_name);
    char name[128] = "";
    std::string error;
    EXPECT_TRUE(interlude_report_name(name, sizeof name, &error));
    // The five extra characters are the side's digit and ".txt". Reading must stop at the end of
    // the field by its size, since there is no terminator to stop it.
    EXPECT_EQ(std::strlen(name), sizeof campaign_name + 5);
    // Puts a terminator back, so that later code can again read the global as an ordinary string.
    campaign_name[0] = '\0';
    humanside = 0;
}

// Adds nothing to the game path fixture; it only gives the file reading tests a suite name of
// their own.
class InterludeReportFile : public GamePathFixture {};

TEST_F(InterludeReportFile, IsReadWithinItsBoundAndAMissingOneIsEmpty)
{
    // The old text is there to be lost: an empty result proves that the reader clears its output
    // even when it finds no file, so a previous report cannot stay on the screen.
    std::string text = "old";
    read_interlude_report((folder(FOLDER_CAMPAIGN) / "none0.txt").c_str(), &text);
    EXPECT_EQ(text, "");
    read_interlude_report(nullptr, &text);
    EXPECT_EQ(text, "");

    // Longer than the bound, with lines far over 255 characters and a zero byte.
    std::string big(INTERLUDE_TEXT_BYTES + 5000, 'w');
    big[10] = '\0';
    big[20] = '\r';
    write_file(FOLDER_CAMPAIGN, "big0.txt", big);
    read_interlude_report((folder(FOLDER_CAMPAIGN) / "big0.txt").c_str(), &text);
    // Checked to the byte: the file is 5000 bytes over the bound, so the text must end up 5002
    // bytes shorter than the file.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(INTERLUDE_TEXT_BYTES) - 2);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

// A named pipe or a folder in the report's place is no report: it reads as
// empty at once instead of holding the screen until something writes to it.
TEST_F(InterludeReportFile, APipeOrAFolderInItsPlaceReadsAsEmptyWithoutWaiting)
{
    const std::string pipe = (folder(FOLDER_CAMPAIGN) / "pipe0.txt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string text = "old";
    // The read runs on its own thread because opening a pipe for reading normally blocks until a
    // writer comes. It uses pipe and text by reference, so this thread leaves text alone until the
    // future is ready.
    auto read = std::async(std::launch::async, [&] { read_interlude_report(pipe.c_str(), &text); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Lets the waiting read go, so that the test ends.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        // The thread must have finished before text is looked at below. The failure is recorded
        // only afterwards and does not end the test, so the folder case still runs.
        read.wait();
        ADD_FAILURE() << "the read waited on the pipe";
    }
    EXPECT_EQ(text, "");

    const std::filesystem::path folder_in_place = folder(FOLDER_CAMPAIGN) / "folder0.txt";
    // On POSIX systems a folder can be opened for reading and fails only at the read itself, so a
    // successful open alone does not prove that there is a report.
    std::filesystem::create_directory(folder_in_place);
    text = "old";
    read_interlude_report(folder_in_place.c_str(), &text);
    EXPECT_EQ(text, "");
}

TEST(ScrollButtons, EnabledOnlyWhileThereIsMoreToSee)
{
    struct Case {
        int first, fit, needed;
        bool up, down;
    };
    // With first as the top line, fit as the lines that show and needed as the lines in all,
    // scrolling up needs first above 0 and scrolling down needs first + fit below needed. For {1,
    // 10, 11} the sum is 11, the last line is in view and only up is left; for {3, 10, 20} it is
    // 13 and both are on.
    const Case cases[] = {
        {0, 10, 10, false, false},  // the text fits
        {0, 10, 4, false, false},  {0, 10, 11, false, true}, {1, 10, 11, true, false},
        {3, 10, 20, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(can_scroll_up(c.first, c.fit, c.needed), c.up) << c.first << " " << c.needed;
        EXPECT_EQ(can_scroll_down(c.first, c.fit, c.needed), c.down) << c.first << " " << c.needed;
    }
}

// The generic window over a frame with the demo pictures and fonts, a game
// path with the campaign's report, and the shell's hooks recorded.
class InterludeScreens : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        screen.set_up();
        // The records are statics that outlive a single test, so they are emptied before each one.
        changes().clear();
        returns() = 0;
        // The hooks capture nothing and therefore record through static functions. Only the phase
        // being changed to is kept; the first argument is dropped.
        shell_hooks.change_phase = [](int, int to) { changes().push_back(to); };
        shell_hooks.return_to_game = [] { ++returns(); };
        (void)std::snprintf(campaign_name, sizeof campaign_name, "tallow.btl");
        campaigngame = 1;
        humanside = 0;
        // Starts with no messages waiting, so whatever a test finds in the queue was sent by its
        // own presses.
        reset_game_message_queue();
    }
    void TearDown() override
    {
        reset_game_hooks();
        screen.tear_down();
        campaigngame = 0;
        campaign_name[0] = '\0';
        GamePathFixture::TearDown();
    }
    static std::vector<int>& changes()
    {
        static std::vector<int> c;
        return c;
    }
    static int& returns()
    {
        static int r = 0;
        return r;
    }
    // Both screens share one window class; the state, which becomes CurrentPhase before the window
    // is made, decides which of them is shown.
    WindowHandle open(int state) { return screen.open("GenericWindowClass", state); }
    static void press(WindowHandle w, int x, int y) { FullScreenFrame::press(w, x, y); }
    static void write_png(const char* name, const char* picture) { FullScreenFrame::write_png(name, picture); }
    static int drawn_pixels(int x1, int y1, int x2, int y2) { return FullScreenFrame::drawn_pixels(x1, y1, x2, y2); }

    FullScreenFrame screen;
};

// A side's report as the campaign writes it after a battle: each leader's
// health and condition (the dead at 0), then the fates of the fallen.
std::string demo_report()
{
    std::string r = "Name\tHealth\tCondition\n\n";
    const char* names[] = {"Eli Vantreese",  "Josiah Crenshaw", "Amos Lightfoot", "Reuben Galloway", "Thaddeus Orme",
                           "Wiley Sumner",   "Absalom Kerr",    "Micah Dunwoody", "Harlan Bexley",   "Jubal Pryce",
                           "Lemuel Ashby",   "Cato Renfro",     "Obadiah Stroud", "Zebulon Tate",    "Hiram Quarles",
                           "Enoch Falkner",  "Rufus Dandridge", "Clement Haworth", "Gideon Vance",   "Milo Carew",
                           "Nathaniel Greer", "Augustus Fenwick", "Carter Holloway", "Jasper Whitlock",
                           "Everett Malone", "Tobias Ridley",   "Lucian Thorne",  "Preston Vail",   "Ransom Kittredge",
                           "Horace Bellamy"};
    const struct {
        int health;
        const char* condition;
    } states[] = {{0, "Died in Combat"},
                  {34, "Critical and Deteriorating"},
                  {58, "Serious but Improving"},
                  {81, "Granted Furlough"},
                  {99, "Fully Recovered"},
                  {41, "Critical, but Stable"},
                  {12, "Retired From Active Duty"},
                  {66, "Serious and Deteriorating"},
                  {0, "Died in Hospital"},
                  {92, "Granted Furlough"}};
    for (int i = 0; i < 30; ++i) {
        // The ten states repeat over the thirty leaders, so rows 0, 10 and 20 share the first one.
        // Thirty rows are also what makes the report longer than its box, which the scrolling test
        // relies on.
        const auto& st = states[i % 10];
        r += std::string(names[i]) + "\t" + std::to_string(st.health) + "\t" + st.condition + "\n";
    }
    r += "\n\n\tReplacements\n\nColonel Eli Vantreese of the 3rd Tallow Infantry suffered a mortal wound while "
         "courageously leading his troops in battle.\nHis unit is now led by Major Josiah Crenshaw.\n";
    return r;
}

TEST_F(InterludeScreens, TheHospitalReportShowsTheSidesReportScrollsAndGoesOn)
{
    // Written before the window opens, under the name that "tallow.btl" and side 0 lead to.
    write_file(FOLDER_CAMPAIGN, "tallow0.txt", demo_report());
    const WindowHandle w = open(PHASE_HOSPITAL_REPORT);
    EXPECT_GT(drawn_pixels(71, 45, 622, 429), 1000) << "the report's text";
    write_png("campaign-hospital-report", "hospital.lbm");
    // A report longer than its box: only the down button is there at first.
    EXPECT_EQ(drawn_pixels(22, 78, 49, 113), 0) << "no scrolling up from the top";
    EXPECT_GT(drawn_pixels(22, 386, 49, 421), 0);
    // The rows of the text box as the screen shows them.
    const auto text_rows = [] {
        // Copies the rows, because the next repaint overwrites the buffer. They are taken at full
        // width and so include the scroll buttons at the left: being equal to the first copy after
        // scrolling back also means that the up button has gone again.
        return std::vector<std::uint8_t>(screen_buffer + static_cast<std::ptrdiff_t>(45) * SCREEN_PITCH,
                                         screen_buffer + static_cast<std::ptrdiff_t>(429) * SCREEN_PITCH);
    };
    const std::vector<std::uint8_t> top = text_rows();
    press(w, 30, 400);
    EXPECT_GT(drawn_pixels(22, 78, 49, 113), 0) << "now it scrolls back up";
    EXPECT_NE(text_rows(), top);
    press(w, 30, 90);
    EXPECT_EQ(text_rows(), top);

    // Continue between battles sends the campaign's next step to every machine.
    EXPECT_TRUE(game_message_queue_empty());
    press(w, 600, 445);
    // Stops the test if nothing was sent, as the next line takes a message from the queue.
    ASSERT_FALSE(game_message_queue_empty());
    const GameMessage m = pop_game_message();
    EXPECT_EQ(m.type(), 'G');
    // The command is read as a number at byte 12, the step is the single byte at 17 and its
    // argument the byte at 18.
    EXPECT_EQ(m.get_int(12), GC_CAMPAIGN_STEP);
    EXPECT_EQ(m.bytes[17], CAMPAIGN_STEP_INTERLUDE_DONE);
    EXPECT_EQ(m.bytes[18], 1) << "the weapon purchase comes next";
    EXPECT_EQ(returns(), 0);
    destroy_window(w);
    EXPECT_EQ(palette_reset_pending, 1);
}

TEST_F(InterludeScreens, OpenedDuringABattleContinueGoesBackWithNoStep)
{
    // No report file: an empty page, both scroll buttons away.
    battle_visit = 1;
    const WindowHandle w = open(PHASE_HOSPITAL_REPORT);
    EXPECT_EQ(drawn_pixels(71, 45, 622, 429), 0);
    EXPECT_EQ(drawn_pixels(22, 78, 49, 113), 0);
    EXPECT_EQ(drawn_pixels(22, 386, 49, 421), 0);
    EXPECT_GT(drawn_pixels(590, 439, 632, 458), 0) << "the continue button";
    press(w, 600, 445);
    EXPECT_EQ(returns(), 1);
    EXPECT_EQ(battle_visit, 0);
    EXPECT_TRUE(game_message_queue_empty());
    destroy_window(w);
}

TEST_F(InterludeScreens, TheSummaryGradesTheCampaignShowsItsTableAndAClickLeavesForTheTitle)
{
    struct Case {
        std::vector<int> levels;
        const char* name;
        int humanside;
        int cursor;
    };
    // The cursor depends on both the grade and the side: {1, 2} averages 1.5 and grades as 1, a
    // win with cursor 25 for side 0 and a defeat with cursor 31 for side 1. {5, 4, 4} averages
    // 4.33 and grades as 4, a win for side 1, and {3, 1, 5} averages exactly 3, a draw.
    const Case cases[] = {
        {{1, 2}, "campaign-summary-confederate-victory", 0, 25},
        {{1, 2}, "campaign-summary-union-defeat", 1, 31},
        {{5, 4, 4}, "campaign-summary-union-victory", 1, 33},
        {{4, 5}, "campaign-summary-confederate-defeat", 0, 23},
        {{3, 1, 5}, "campaign-summary-draw", 0, 39},
    };
    set_campaign_totals({1830, 2415}, {5210, 6022}, {460, 210});
    for (const Case& c : cases) {
        humanside = c.humanside;
        // The screen takes its battles from this global, and open() paints at once, so the list
        // and the side must be in place first.
        gBattleResults = results_of(c.levels);
        (void)std::snprintf(gBattleResults.entries[0].name, sizeof gBattleResults.entries[0].name,
                            "The Fords of the Wren, April 12, 1862");
        const WindowHandle w = open(PHASE_CAMPAIGN_END);
        EXPECT_EQ(screen_cursor, c.cursor) << c.name;
        EXPECT_GT(drawn_pixels(83, 100, 527, 454), 500) << c.name;
        const bool draw = campaign_victory_level(gBattleResults) == 3;
        // A draw has no result line, so this strip must match the background picture exactly; with
        // any other grade something must be drawn in it.
        EXPECT_EQ(drawn_pixels(190, 88, 460, 100) > 0, !draw) << c.name << ": the result line";
        char picture[24];
        summary_picture_name(campaign_victory_level(gBattleResults), picture, sizeof picture);
        write_png(c.name, picture);
        destroy_window(w);
    }
    // A click on a scroll button's box is the button's; elsewhere it leaves.
    gBattleResults = results_of({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const WindowHandle w = open(PHASE_CAMPAIGN_END);
    changes().clear();
    press(w, 30, 400);
    EXPECT_TRUE(changes().empty());
    // Any value other than -1 would do: it lets the check below show that leaving resets the game
    // type.
    GameType = 2;
    press(w, 300, 300);
    // The whole list is compared, so one click must ask for exactly one phase change.
    EXPECT_EQ(changes(), std::vector<int>{PHASE_TITLE_MENU});
    EXPECT_EQ(GameType, -1);
    EXPECT_EQ(input_mode, 0);
    destroy_window(w);
    // The battle list is global and TearDown does not touch it, so it is cleared here for the
    // tests that follow.
    reset_battle_results();
}

TEST_F(InterludeScreens, TheBattlesEndShowsTheCampaignsTextForTheResultAndTheSide)
{
    for (const char* name : {"tallow.btl", "tallow.txt"}) {
        std::ifstream in(std::string(IRONVALE_SOURCE_DIR) + "/gamedata/campaign/" + name, std::ios::binary);
        // The game's own campaign files are copied byte for byte into the test's folder, so the
        // texts expected below are tied to the wording of those files.
        write_file(FOLDER_CAMPAIGN, name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    (void)std::snprintf(CurrentScenario.filename, sizeof CurrentScenario.filename, "wrenford.scf");
    battlenum = 0;  // as the campaign's start leaves it
    // Static so that the scripted answer, which captures nothing, can still add to it; cleared at
    // once in case the test runs more than once in a process.
    static std::vector<std::string> shown;
    shown.clear();
    host_hooks.scripted_answer = [](int, const char*, const char* text) -> int {
        shown.emplace_back(text ? text : "");
        return BOX_OK;
    };
    struct Case {
        int humanside, level;
        const char* text;  // the start of the text shown
    };
    // The level is again side 0's result: at level 1 side 0 reads of its success while side 1
    // reads that the fords are lost.
    const Case cases[] = {{0, 1, "The corps is over the Wren at both fords"}, {0, 5, "The corps is thrown back"},
                          {1, 1, "The fords are lost"}};
    for (const Case& c : cases) {
        shown.clear();
        humanside = c.humanside;
        show_campaign_battle_text(c.level);
        ASSERT_EQ(shown.size(), 1u) << c.level;
        // Finding the text at position 0 means the shown text begins with it; what follows is left
        // free.
        EXPECT_EQ(shown[0].rfind(c.text, 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find('\n'), std::string::npos) << "the bar breaks the line";
    }
    // A battle the list does not name shows nothing, and nothing fails.
    shown.clear();
    (void)std::snprintf(CurrentScenario.filename, sizeof CurrentScenario.filename, "nowhere.scf");
    show_campaign_battle_text(1);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
