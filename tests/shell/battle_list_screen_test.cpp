// The battle and campaign lists driven by the mouse on the headless host:
// the lists in their order, Start without and with a choice (nothing changes
// until its message is carried out), the flags on both machines, the guest's
// buttons, the campaign start and the other machine's list choices; and the
// pictures of both states.
#include "shell/battle_list_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "../view/view_pictures.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "game_folder.h"
#include "harness/two_machine.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/control_messages.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"
#include "shell/chat_window.h"
#include "shell/list_screen_cells.h"
#include "shell/options_dialogs.h"
#include "shell/scenario_choice_screen.h"
#include "shell/scenario_list.h"
#include "shell/shell_screens.h"
#include "ui/control_kit.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"

namespace fs = std::filesystem;

namespace {

// Drives the battle list, the campaign list and the choice of the next battle through a window on
// the headless host, with clicks at fixed points. A click becomes a control press and often a game
// message, which a test either carries out with process_game_messages or takes from the queue to
// look at. Phase changes and message boxes go to hooks that record them, so the screen stays up
// for further checks. A later fixture runs two machines in one process and exchanges their lists
// and folders whenever the other machine comes into force.
std::vector<int> g_phase_changes;
std::vector<std::string> g_boxes;

// A description file of the keys a list shows.
std::string scf(const std::string& file, const std::string& full_name, int historical)
{
    return "filename=" + file + "\nfull_filename=" + full_name + "\ndescription=The battle of " + full_name +
           ", fought over two days along a river.\nf_historical=" + std::to_string(historical) +
           "\nr_leader_name=Grey\nu_leader_name=Blue\n";
}

// A frame, the screen, the demo pictures and fonts, the generic window with
// the shell's screens, and a game folder: the demo scenarios and campaign
// with two historical battles of the test's own and an overview picture.
class BattleList : public testing::Test {
protected:
    // Builds the game folder first, then the frame, fonts and window class, and the hooks last. No
    // list window is made here: a test first sets the link, session or files it needs and then
    // calls open, since the screen reads them when it comes up.
    void SetUp() override
    {
        const fs::path source = fs::path(IRONVALE_SOURCE_DIR) / "gamedata";
        // Cleared before the copy because fs::copy, without an overwrite option, reports an error
        // for a file that is already there.
        fs::remove_all(game.path() / "scenario");
        // Copies of the demo data, so that what the screens write (the
        // post-battle reports beside the campaign's files) stays in the test's folder.
        fs::copy(source / "scenario", game.path() / "scenario", fs::copy_options::recursive);
        fs::copy(source / "campaign", game.path() / "campaign", fs::copy_options::recursive);
        game.write("scenario/millbrook.scf", scf("millbrook.scf", "Millbrook Church, May 3, 1863", 1));
        // The small b makes the sorting visible: by character codes 'b' (98) would come after 'F'
        // (70) and 'M' (77), but without regard to case this battle heads the list.
        game.write("scenario/BRANDON.scf", scf("BRANDON.scf", "brandon Station, June 9, 1863", 1));
        write_overview("scenario/millbrook.ovw");
        // Both paths are globals that outlive the fixture, so they are kept here before being
        // emptied, and TearDown writes them back.
        saved_game_path_ = gGamePath;
        saved_second_ = gSecondLocation;
        gGamePath[0] = gSecondLocation[0] = '\0';

        frame = open_test_frame();
        open_test_screen(frame);
        use_demo_pictures();
        load_fonts();
        load_panel_frame_sprites();  // the wait box's frame
        register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
        install_shell_screens();
        install_battle_list_hooks();
        g_phase_changes.clear();
        // The change is only noted: the screen in force stays, as the shell's
        // change would find it before taking it down.
        shell_hooks.change_phase = [](int from, int to) {
            g_phase_changes.push_back(to);
            CurrentPhase = from;
        };
        g_boxes.clear();
        // Answers 1 to a box at once, so no test waits for a player. Caption and text are joined
        // with a bar, which lets a test compare the whole box as one string, such as
        // "select_from_list()|File not found: gettys".
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return 1;
        };
        // Every test begins as a game at one machine. Those that need a link or another session
        // type change these values before they open a screen.
        gNumMachines = 1;
        net_guest = 0;
        gSessionType = 0;
    }
    void TearDown() override
    {
        // Tests that open several screens destroy the window themselves, so it may already be gone
        // here.
        if (is_window(window)) {
            destroy_window(window);
        }
        // The hooks are globals too. The recorder and the link's hook are taken out here so that
        // they do not stay in force for the tests that run afterwards.
        host_hooks.scripted_answer = nullptr;
        link_hooks = LinkHooks{};
        free_fonts();
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_game_path_.c_str());
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", saved_second_.c_str());
    }

    // A 120 x 90 picture in the overview's format: fields, a wood and a river.
    void write_overview(const std::string& name) const
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(120) * 90);
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 120; ++x) {
                // The fields use colours 95 to 97 in a pattern of blocks 7 wide and 5 high. At x
                // 20, y 12 the sum is 2 + 2 = 4, its remainder by 3 is 1, and the colour is 96.
                int colour = 95 + (x / 7 + y / 5) % 3;
                // The wood is a disc around x 70, y 30. Its radius is about 17 pixels, as 17
                // squared is 289 and 18 squared is already 324.
                if ((x - 70) * (x - 70) + (y - 30) * (y - 30) < 300) {
                    colour = 84;
                }
                // The river is five pixels high and falls one pixel for three across. At x 90 its
                // middle is y 55 and it covers rows 53 to 57. It is tested after the wood, so it
                // is drawn over the wood's lower edge where the two meet.
                if (std::abs(y - 45 - (x - 60) / 3) < 3) {
                    colour = 77;
                }
                const int at = y * 120 + x;
                pixels[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(colour);
            }
        }
        const Palette palette = demo_picture_palette("backdrp5.lbm");
        ASSERT_EQ(write_pcx((game.path() / name).string().c_str(), &palette, pixels.data(), 120, 90, 120),
                  PICTURE_LOADED);
    }

    // Shows the list screen for the given phase. CurrentPhase has to be set before the window is
    // created: both lists use the same window class and the same call, and nothing but this value
    // tells them apart. The window made here becomes the one that click and redraw act on.
    void open(int state)
    {
        CurrentPhase = state;
        window = create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 125, 0);
        ASSERT_NE(window, NO_WINDOW);
        redraw();
    }
    void redraw() const
    {
        // Marking the whole window invalid and then updating it paints at once, so that a picture
        // written next shows the present state and does not depend on a later paint message.
        invalidate_window(window, nullptr, 0);
        update_window(window);
    }
    // A press and release at the point, then the presses it posted handed to the screen.
    void click(int x, int y) const
    {
        send_window_message(window, MSG_LEFT_DOWN, 0, make_point_param(x, y));
        send_window_message(window, MSG_LEFT_UP, 0, make_point_param(x, y));
        WindowMessage m;
        // The range takes the control presses alone and leaves other window messages queued. A
        // game message that a press sends is not carried out here; the test does that with
        // process_game_messages, or takes it out with queued.
        while (peek_window_message_range(&m, MSG_CONTROL_PRESSED, MSG_CONTROL_PRESSED, 1)) {
            send_window_message(m.window, m.message, m.wparam, m.lparam);
        }
    }
    // The row of a list: its first row is 2 pixels below the list's top.
    void click_row(int list_x, int row) const
    {
        // Rows are the font's height plus 2 apart. With a font 14 high, row 2 is clicked at LIST_Y
        // + 2 * 16 + 8 = LIST_Y + 40. That row begins 2 pixels lower than 2 * 16, at LIST_Y + 34,
        // so the point lies well inside it.
        const int height = get_font_height(button_font) + 2;
        click(list_x + 20, LIST_Y + row * height + height / 2);
    }
    // Takes all waiting game messages out in order without carrying them out. The queue is empty
    // afterwards, so a test that wants their effect has to send them again.
    static std::vector<GameMessage> queued()
    {
        std::vector<GameMessage> out;
        while (!game_message_queue_empty()) {
            out.push_back(pop_game_message());
        }
        return out;
    }
    // Two machines over a live link, this one the host or the guest; what it
    // sends to the other machine is kept in link_sent.
    static void use_live_link(int guest)
    {
        // Call this before open, because the screen lays out its controls by the number of
        // machines: the Load button, for one, exists only between machines.
        link_sent.clear();
        // The hook keeps the message and delivers it nowhere. No other machine answers in these
        // tests, so they hand the answers to handle_game_control_message themselves.
        link_hooks.net_send_message = [](const GameMessage& m, int) { link_sent.push_back(m); };
        gNumMachines = 2;
        net_game = 1;
        net_guest = guest;
        gSessionType = 3;
    }
    // Static because the hook above captures nothing and so cannot reach a member of one fixture
    // object. It outlives a test, which is why use_live_link empties it first.
    static inline std::vector<GameMessage> link_sent;
    static UiControl* find(int id) { return ui_find_control(battle_list_controls(), id); }
    static UiControl* find_choice(int id) { return ui_find_control(scenario_choice_controls(), id); }
    static void write_picture(const char* name)
    {
        std::string error;
        EXPECT_TRUE(write_screen_png(name, screen_buffer, 640, 480, 640, demo_picture_palette("backdrp5.lbm"), &error))
            << error;
    }

    TestGameFolder game;
    WindowHandle frame = NO_WINDOW;
    WindowHandle window = NO_WINDOW;
    std::string saved_game_path_;
    std::string saved_second_;
};

// Points of the controls.
constexpr int kFlag0[] = {111, 54};
constexpr int kFlag1[] = {515, 56};
constexpr int kOptions[] = {53, 384};
constexpr int kBack[] = {53, 416};
constexpr int kLoad[] = {587, 384};
constexpr int kStart[] = {587, 416};

TEST_F(BattleList, ListsEachKindOfBattleAndTheCampaignsSortedWithoutRegardToCase)
{
    open(PHASE_BATTLE_LIST);
    std::vector<std::string> historical;
    historical.reserve(hist_indices.size());
    for (int i : hist_indices) {
        historical.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
    }
    EXPECT_EQ(historical, (std::vector<std::string>{"brandon Station, June 9, 1863", "Fenwick Church, September 3, 1862",
                                                    "Millbrook Church, May 3, 1863"}));
    std::vector<std::string> alternate;
    alternate.reserve(alt_indices.size());
    for (int i : alt_indices) {
        alternate.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
    }
    EXPECT_EQ(alternate.size(), 4U);
    // The comparison is strict and sorted without regard to case, the same rule the list itself
    // has to follow. The names need not be written out here, so the demo set's alternate battles
    // may be renamed without harm.
    EXPECT_TRUE(std::is_sorted(alternate.begin(), alternate.end(), [](const std::string& a, const std::string& b) {
        return compare_names_ignoring_case(a.c_str(), b.c_str()) < 0;
    }));
    EXPECT_EQ(find(2)->count, 4) << "the alternate list's rows";
    EXPECT_EQ(find(7), nullptr) << "no Load button at one machine";

    // Selecting in one list clears the other, so Start takes the list last clicked.
    click_row(LIST_FIRST_X, 2);
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(selected_scenario())].filename, "millbrook.scf");
    click_row(LIST_SECOND_X, 0);
    // The state of a list is its selected row counted from 0, and -1 means that none is selected.
    // Row 2 of the first list was selected just before, so -1 shows that the click in the second
    // list released it.
    EXPECT_EQ(find(1)->state, -1);
    EXPECT_EQ(selected_scenario(), alt_indices[0]);
    // The battle list has to be taken down before the campaign list is opened, since open
    // overwrites the window handle and the old window could no longer be reached through it.
    destroy_window(window);

    open(PHASE_CAMPAIGN_LIST);
    ASSERT_EQ(CampaignList.size(), 1U);
    EXPECT_STREQ(CampaignList[0].file, "tallow.cmp");
    EXPECT_EQ(find(2), nullptr) << "one list on the campaign screen";
}

// Tries Start with the flag, the list row or both left out. Every case must give one box and send
// nothing, and the wording of the box depends on which of the two lists is open.
TEST_F(BattleList, StartWithoutASideOrABattleSaysSoAndSendsNothing)
{
    const struct {
        int state;
        bool side;
        bool item;
    } cases[] = {
        {PHASE_BATTLE_LIST, false, false},  {PHASE_BATTLE_LIST, true, false},   {PHASE_BATTLE_LIST, false, true},
        {PHASE_CAMPAIGN_LIST, true, false}, {PHASE_CAMPAIGN_LIST, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.side ? " side" : "") + (c.item ? " item" : ""));
        g_boxes.clear();
        open(c.state);
        if (c.side) {
            click(kFlag1[0], kFlag1[1]);
            (void)process_game_messages();
            // The flag takes effect only when its message is carried out, so the message is
            // processed first. Otherwise the case would run as if no side had been chosen.
            ASSERT_EQ(chosen_side, 1);
        }
        if (c.item) {
            click_row(LIST_FIRST_X, 0);
        }
        click(kStart[0], kStart[1]);
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_NE(g_boxes[0].find(c.state == PHASE_BATTLE_LIST ? "Sir, you must choose a Flag and a Scenario"
                                                               : "General, you must select a Flag and a Campaign"),
                  std::string::npos)
            << g_boxes[0];
        // The flag's own message was already processed above, so whatever was found in the queue
        // here would have come from Start.
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(find(8)->enabled, 1) << "Start stays usable";
        destroy_window(window);
    }
}

TEST_F(BattleList, StartChangesNothingUntilItsMessageIsCarriedOutAndWorksOnce)
{
    open(PHASE_BATTLE_LIST);
    // Values left by an earlier campaign. They have to outlast the press of Start, and only the
    // carried-out message may replace them: campaigngame becomes 0, battlenum -1 and the
    // campaign's name empty.
    campaigngame = 1;
    battlenum = 3;
    (void)std::snprintf(campaign_name, sizeof campaign_name, "tallow.btl");
    click(kFlag0[0], kFlag0[1]);
    click_row(LIST_FIRST_X, 2);
    (void)process_game_messages();
    // Pressed twice with no message carried out in between. The first press disables the button,
    // so the second must not send another start.
    click(kStart[0], kStart[1]);
    click(kStart[0], kStart[1]);
    EXPECT_EQ(find(8)->enabled, 0) << "Start is disabled after one press";
    EXPECT_EQ(humanside, 0) << "the flag's side";
    EXPECT_EQ(chosen_scenario, -1);
    EXPECT_EQ(campaigngame, 1);
    EXPECT_TRUE(g_phase_changes.empty());
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U) << "one start for two presses";
    for (const GameMessage& m : sent) {
        // queued took the start out of the queue, so it is sent again here. Until then nothing but
        // the button itself has changed.
        send_game_message(m);
    }
    (void)process_game_messages();
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "millbrook.scf");
    EXPECT_EQ(humanside, 0);
    EXPECT_EQ(campaigngame, 0);
    EXPECT_EQ(battlenum, -1);
    EXPECT_STREQ(campaign_name, "") << "no campaign saved with a single battle";
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
}

TEST_F(BattleList, OptionsOpensTheOptionsDialogOnTheList)
{
    static int shown;
    // Reset at each run, because a static keeps its value when the test is repeated in the same
    // process. It is static so that the driver, which captures nothing, can count in it.
    shown = 0;
    set_options_dialog_driver([](OptionsPanelModel* m) {
        ++shown;
        queue_options_event(m, 1134, -1, 0);  // Confirm
    });
    open(PHASE_BATTLE_LIST);
    click(kOptions[0], kOptions[1]);
    // Taken out straight after the click, so that dialogs opened by later tests are not confirmed
    // by this driver.
    set_options_dialog_driver(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(queued().empty());
}

TEST_F(BattleList, AnEmailGamesStartIsCarriedOutAtOnceAndItsMessageDoesNothingMore)
{
    // Session type 2 is the game by e-mail. Here Start changes the phase at the press itself,
    // while its message is still made for the other player.
    gSessionType = 2;
    open(PHASE_BATTLE_LIST);
    click(kFlag1[0], kFlag1[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 0);
    click(kStart[0], kStart[1]);
    // No message has been processed since Start was clicked, so this change can only come from the
    // press.
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING}) << "started at this machine";
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "BRANDON.scf");
    EXPECT_EQ(battlenum, -1);
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U) << "the start in the file for the other player";
    // The same start is now fed back to the machine that made it. The count of phase changes stays
    // at 1, so the battle is not started a second time.
    send_game_message(sent[0]);
    (void)process_game_messages();
    EXPECT_EQ(g_phase_changes.size(), 1U);
}

TEST_F(BattleList, AFlagIsPressedThroughItsMessageAndEachMachinePlaysItsOwnSide)
{
    open(PHASE_BATTLE_LIST);
    // Sides are 0 and 1; humanside holds 2 as long as no flag is pressed, while chosen_side holds
    // -1 for the same state.
    EXPECT_EQ(humanside, 2) << "nobody's side while none is chosen";
    click(kFlag1[0], kFlag1[1]);
    EXPECT_EQ(chosen_side, -1) << "not before the message";
    (void)process_game_messages();
    EXPECT_EQ(chosen_side, 1);
    EXPECT_EQ(humanside, 1);
    EXPECT_EQ(find(4)->state, 2);
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    EXPECT_EQ(chosen_side, 0);
    EXPECT_EQ(find(3)->state, 2);
    EXPECT_EQ(find(4)->state, 0) << "the other flag released";
    // The same flag again sends its message but changes nothing.
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    EXPECT_EQ(chosen_side, 0);
    EXPECT_EQ(find(3)->state, 2);

    // At the guest of two machines the host's side 0 is played as side 1 here.
    net_guest = 1;
    GameMessage from_host = make_game_control_message(GC_SIDE_BUTTON, 0, 0, 0, 0);
    // The message goes straight to its handler, as one from the other machine would after
    // decoding. The side chosen before was 0, so the change to 1 shows that the guest takes the
    // opposite of the side the host sent.
    handle_game_control_message(decode_payload<GameControlPayload>(from_host));
    EXPECT_EQ(chosen_side, 1);
}

TEST_F(BattleList, TheGuestsButtonsDoNothingButBack)
{
    use_live_link(1);
    open(PHASE_BATTLE_LIST);
    ASSERT_NE(find(7), nullptr) << "Load between machines";
    for (const int* point : {kFlag0, kFlag1, kOptions, kLoad, kStart}) {
        click(point[0], point[1]);
    }
    click_row(LIST_FIRST_X, 0);
    // The three checks cover the ways a button could act: a message queued for this machine, one
    // sent over the link, or a box shown to the player.
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(link_sent.empty());
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(find(1)->state, -1) << "the guest's list follows the host only";
    // Back is the exception among the guest's buttons: it does send a message, and one message
    // alone.
    click(kBack[0], kBack[1]);
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).sub_op, GC_ONLINE_BATTLE_CHOICE);
}

TEST_F(BattleList, TheHostsListChoiceSelectsTheRowAtTheGuestOrIsAnsweredWhenMissing)
{
    use_live_link(0);
    std::vector<GameMessage>& sent = link_sent;
    open(PHASE_BATTLE_LIST);
    click_row(LIST_SECOND_X, 0);
    EXPECT_TRUE(queued().empty()) << "for the other machine only";
    ASSERT_EQ(sent.size(), 1U) << "the host tells the other machine";
    char name[GAME_CONTROL_NAME_LEN + 1];
    decode_payload<GameControlPayload>(sent[0]).name(name);
    // The message carries a name and not a row number, since the lists of two machines may differ.
    // The receiver looks the name up in its own list.
    EXPECT_EQ(find_scenario_by_file_name(name), alt_indices[0]);

    // From here the same open screen plays the guest. The name is sent in capitals and without its
    // extension, and must still find millbrook.scf, the third row of the first list, so the state
    // becomes 2.
    net_guest = 1;
    handle_game_control_message(decode_payload<GameControlPayload>(make_list_choice_message(0, "MILLBROOK")));
    EXPECT_EQ(find(1)->state, 2);
    EXPECT_EQ(find(2)->state, -1);
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(selected_scenario())].filename, "millbrook.scf");

    // The host's own choice is dropped from the record, so the one message counted next is the
    // answer to the unknown name.
    sent.clear();
    handle_game_control_message(decode_payload<GameControlPayload>(make_list_choice_message(0, "gettys")));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).value(), 1) << "the host hears this machine lacks it";
    ASSERT_EQ(g_boxes.size(), 1U);
    EXPECT_EQ(g_boxes[0], "select_from_list()|File not found: gettys");
    EXPECT_EQ(find(1)->state, 2) << "the selection stays";
}

TEST_F(BattleList, TheCampaignStartsAtItsFirstBattleAndADamagedOneChangesNothing)
{
    open(PHASE_CAMPAIGN_LIST);
    click(kFlag1[0], kFlag1[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 0);
    click(kStart[0], kStart[1]);
    (void)process_game_messages();
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    EXPECT_EQ(campaigngame, 1);
    EXPECT_EQ(battlenum, 0);
    EXPECT_STREQ(campaign_name, "tallow.btl");
    EXPECT_STREQ(gCampaignFileName, "tallow.cmp");
    // Starting a campaign replaces the list of battles with the campaign's first battle alone.
    // That is why the list has one entry and the chosen index is 0, whatever the lists held
    // before.
    ASSERT_EQ(ScenarioList.size(), 1U);
    EXPECT_STREQ(ScenarioList[0].filename, "wrenford.scf");
    EXPECT_EQ(chosen_scenario, 0);
    EXPECT_EQ(humanside, 1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
    destroy_window(window);

    // A campaign whose battle list is missing, or whose first battle is not
    // there: said so, nothing changed, Start usable again.
    const struct {
        // With null no battle list is written and opening it fails. The other case has a readable
        // list, but the battle it names first has no description file.
        const char* btl;  // null: none
        const char* missing;
    } cases[] = {{nullptr, "missing.btl"}, {"#Battle1\ngone\t1\n", "gone.scf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // The whole folder goes, so that broken.cmp is the sole campaign and row 0 is certain to
        // be the damaged one.
        fs::remove_all(game.path() / "campaign");
        fs::create_directory(game.path() / "campaign");
        game.write("campaign/broken.cmp", "campaign=missing.btl\nfullname=Broken\nplayer_side=0\n");
        if (c.btl) {
            game.write("campaign/missing.btl", c.btl);
        }
        campaigngame = 0;
        // An arbitrary value that no start would leave, so finding 5 again proves that the failed
        // start did not write to it. A start of a campaign would have set 0.
        battlenum = 5;
        campaign_name[0] = '\0';
        g_phase_changes.clear();
        g_boxes.clear();
        open(PHASE_CAMPAIGN_LIST);
        click(kFlag0[0], kFlag0[1]);
        (void)process_game_messages();
        click_row(LIST_FIRST_X, 0);
        click(kStart[0], kStart[1]);
        (void)process_game_messages();
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_NE(g_boxes[0].find(c.missing), std::string::npos) << g_boxes[0];
        EXPECT_EQ(campaigngame, 0);
        EXPECT_EQ(battlenum, 5);
        EXPECT_STREQ(campaign_name, "");
        EXPECT_TRUE(g_phase_changes.empty());
        EXPECT_EQ(find(8)->enabled, 1);
        destroy_window(window);
    }
}

TEST_F(BattleList, BackSendsEveryMachineToTheTitle)
{
    open(PHASE_BATTLE_LIST);
    click(kBack[0], kBack[1]);
    (void)process_game_messages();
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_TITLE_MENU});
    // The list is emptied when the player goes back, so the screen that is opened next has to read
    // the folder again.
    EXPECT_TRUE(ScenarioList.empty());
}

TEST_F(BattleList, BetweenMachinesTheChatLineTakesTheKeysAndShowsTheLinesReceived)
{
    install_chat_hooks();
    use_live_link(0);
    open(PHASE_BATTLE_LIST);
    for (const char c : std::string("Ready when you are")) {
        send_window_message(window, MSG_CHAR, static_cast<WParam>(c), 0);
    }
    EXPECT_STREQ(chat_input_line(), "Ready when you are");
    send_window_message(window, MSG_KEY_DOWN, KEY_RETURN, 0);
    EXPECT_STREQ(chat_input_line(), "");
    (void)process_game_messages();
    handle_chat_message(decode_payload<ChatPayload>(make_chat_message("Take the Union side")));
    char line[96];
    // Lines count from 1 in the order in which they came. The player's own line gets its place
    // when its chat message is carried out, before the received one is handled.
    EXPECT_STREQ(chat_line_shown(1, line, sizeof line), "Ready when you are");
    EXPECT_STREQ(chat_line_shown(2, line, sizeof line), "Take the Union side");
    redraw();
    write_picture("battle-list-chat");

    // A game at one machine has no chat: the keys do nothing.
    destroy_window(window);
    // Set before the screen is opened again, since a single machine is what turns the chat off.
    gNumMachines = 1;
    open(PHASE_BATTLE_LIST);
    send_window_message(window, MSG_CHAR, 'x', 0);
    EXPECT_STREQ(chat_input_line(), "");
}

// A small scenario set "sumtest" of six members, each line given once with
// the line end the case asks for.
struct SumSet {
    const char* line_end = "\n";
    bool last_line_ended = true;
    bool names_in_capitals = false;  // the index names its members in capitals
    // The data line of the leaders' file. The cases that must change the sum alter one character
    // of it: a letter of the name, the rating at the end, or an added blank.
    const char* leader_line = "7\tJ. Grey\t3";
    bool leaders_missing = false;
    bool index_missing = false;
};

// Writes the set as the case asks and returns its sum. Whether the set could be read comes back in
// read, and a member that could not be opened is named in missing. When read is false the returned
// sum means nothing.
std::uint64_t write_and_sum(const TestGameFolder& game, const SumSet& set, bool* read, std::string* missing)
{
    // Files of the call before are removed first. Without this a case that leaves out the leaders
    // or the index would still find the older file and would read it without an error.
    for (const char* ext : {".nsc", ".scf", ".mhx", ".mpf", ".ldr", ".udt", ".org"}) {
        fs::remove(game.path() / "scenario" / (std::string("sumtest") + ext));
    }
    // Joins the lines with the case's line end. Three lines with last_line_ended false get two
    // line ends, after the first and the second, and the file stops at the last character of the
    // third.
    const auto text = [&](std::vector<std::string> lines) {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            if (i + 1 < lines.size() || set.last_line_ended) {
                out += set.line_end;
            }
        }
        return out;
    };
    // In capitals the index says SUMTEST.SCF, extension included, while the file on disk stays
    // sumtest.scf. The sum can be read only if members are found whatever the case of their names.
    const auto name = [&](const char* ext) {
        std::string n = std::string(set.names_in_capitals ? "SUMTEST" : "sumtest") + ext;
        if (set.names_in_capitals) {
            std::transform(n.begin(), n.end(), n.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
        }
        return n;
    };
    if (!set.index_missing) {
        game.write("scenario/sumtest.nsc",
                   text({"scenario=" + name(".scf"), "maphex=" + name(".mhx"), "mapdesc=" + name(".mpf"),
                         "leader=" + name(".ldr"), "unitdata=" + name(".udt"), "org=" + name(".org")}));
    }
    game.write("scenario/sumtest.scf", text({"filename=sumtest.scf", "full_filename=Sum Test", "f_historical=1"}));
    game.write("scenario/sumtest.mhx", text({"header", "101\t1\t0", "102\t2\t0"}));
    game.write("scenario/sumtest.mpf", text({"xsize=2", "ysize=2", "description=Two fields"}));
    if (!set.leaders_missing) {
        game.write("scenario/sumtest.ldr", text({"header", set.leader_line}));
    }
    game.write("scenario/sumtest.udt", text({"header", "1\t7\t101"}));
    game.write("scenario/sumtest.org", text({"header", "3\t7\t1"}));
    std::uint64_t sum = 0;
    *read = scenario_checksum("sumtest", &sum, missing);
    return sum;
}

TEST_F(BattleList, TheScenarioSumCoversEverySetMemberWhateverItsLineEndsOrTheCaseOfItsNames)
{
    bool read = false;
    std::string missing;
    // The set with plain line feeds and every line ended is the measure that all the cases below
    // are compared with.
    const std::uint64_t plain = write_and_sum(game, {}, &read, &missing);
    ASSERT_TRUE(read) << missing;
    const struct {
        const char* what;
        SumSet set;
        bool same;
    } cases[] = {
        {"CR LF in place of LF", {.line_end = "\r\n"}, true},
        {"the last lines without their line ends", {.last_line_ended = false}, true},
        {"CR LF and the last lines unended", {.line_end = "\r\n", .last_line_ended = false}, true},
        {"the members named in capitals", {.names_in_capitals = true}, true},
        {"one letter of a leader changed", {.leader_line = "7\tJ. Gray\t3"}, false},
        {"a leader's rating changed", {.leader_line = "7\tJ. Grey\t4"}, false},
        {"a blank added to a line", {.leader_line = "7\tJ. Grey\t3 "}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t sum = write_and_sum(game, c.set, &read, &missing);
        ASSERT_TRUE(read) << missing;
        // One check serves both kinds of case: where same is true the sum must equal the plain
        // one, and where it is false an equal sum is the failure.
        EXPECT_EQ(sum == plain, c.same);
    }
    // The old sum of characters could not tell two swapped lines apart; this one does.
    game.write("scenario/sumtest.mhx", "header\n102\t2\t0\n101\t1\t0\n");
    std::uint64_t swapped = 0;
    ASSERT_TRUE(scenario_checksum("sumtest", &swapped, &missing));
    EXPECT_NE(swapped, plain);

    // A member or the index missing: no value, the path said, and nothing asked
    // of the player (no box, no disc).
    g_boxes.clear();
    (void)write_and_sum(game, {.leaders_missing = true}, &read, &missing);
    EXPECT_FALSE(read);
    EXPECT_NE(missing.find("sumtest.ldr"), std::string::npos) << missing;
    (void)write_and_sum(game, {.index_missing = true}, &read, &missing);
    EXPECT_FALSE(read);
    EXPECT_NE(missing.find("sumtest.nsc"), std::string::npos) << missing;
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
}

// Follows the host's side of the check before a start over a link. Start sends the host's sum and
// then waits; a refusal shows a box and frees the button, and the accepting answer alone starts
// the battle. The guest's answers are made by hand, as no second machine runs here.
TEST_F(BattleList, OverALiveLinkTheHostStartsOnlyAfterTheGuestFoundTheSameFiles)
{
    use_live_link(0);
    std::vector<GameMessage>& sent = link_sent;
    open(PHASE_BATTLE_LIST);
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    click_row(LIST_SECOND_X, 0);  // Ashford Crossing
    // The flag and the row have already sent messages over the link. They are dropped so that the
    // indexes used below count from the press of Start.
    sent.clear();
    click(kStart[0], kStart[1]);
    ASSERT_EQ(sent.size(), 4U) << "the options, the host's sum in two parts, then the compare";
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).sub_op, GC_OPTIONS);
    std::uint64_t sum = 0;
    std::string missing;
    ASSERT_TRUE(scenario_checksum("ashford", &sum, &missing)) << missing;
    std::uint64_t carried = 0;
    for (int part = 0; part < CHECK_SUM_PARTS; ++part) {
        const auto p = decode_payload<GameControlPayload>(sent[1 + static_cast<std::size_t>(part)]);
        EXPECT_EQ(p.sub_op, GC_FILE_CHECK);
        EXPECT_EQ(p.value(), CHECK_SUM_PART);
        EXPECT_EQ(p.byte_at(17), part);
        char digits[GAME_CONTROL_NAME_LEN + 1];
        p.name(digits);
        std::uint32_t half = 0;
        ASSERT_TRUE(read_check_sum_part(digits, &half)) << digits;
        // A name field is too short for the whole sum, so it travels as two halves, the high one
        // first. Halves of 1 and 2 would join to 0x100000002. The order matters, because the part
        // sent first is shifted up by 32 bits.
        carried = carried << 32 | half;
    }
    EXPECT_EQ(carried, sum);
    const auto compare = decode_payload<GameControlPayload>(sent[3]);
    EXPECT_EQ(compare.value(), CHECK_COMPARE);
    char name[GAME_CONTROL_NAME_LEN + 1];
    compare.name(name);
    EXPECT_STREQ(name, "ashford");
    (void)process_game_messages();
    EXPECT_TRUE(g_phase_changes.empty()) << "the host waits for the answer";

    // The guest found other files, or has not the scenario: a box, and Start
    // can be pressed again.
    const struct {
        int answer;
        const char* box;
    } refusals[] = {
        {CHECK_DIFFERENT,
         "Error|Scenario files are not the same between the two computers.\nPlease fix this problem or choose a "
         "different scenario."},
        {CHECK_NOT_HELD, "Error|\"Other player does not have that scenario.  Please choose another"},
    };
    for (const auto& r : refusals) {
        g_boxes.clear();
        handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(2, r.answer, "dummy")));
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_EQ(g_boxes[0], r.box);
        EXPECT_EQ(find(8)->enabled, 1);
        EXPECT_TRUE(g_phase_changes.empty());
        // A second answer, when no check waits for one, does nothing.
        handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(2, r.answer, "dummy")));
        EXPECT_EQ(g_boxes.size(), 1U);
        // Each round ends with another press of Start, so that the next answer finds a check
        // waiting for it. The press of the last round is the one that the accepting answer below
        // the loop belongs to.
        sent.clear();
        click(kStart[0], kStart[1]);
        ASSERT_EQ(sent.size(), 4U);
    }

    // The answer 0 accepts. The battle starts inside this call, with no queued message to be
    // carried out first.
    handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(2, 0, "dummy")));
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "ashford.scf");
    EXPECT_EQ(humanside, 0);
    EXPECT_EQ(battlenum, -1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
}

// Back while the host waits for the guest's answer: an answer that comes
// later, on the lists entered afresh, starts nothing.
TEST_F(BattleList, LeavingTheListsForgetsTheCheckThatWaited)
{
    use_live_link(0);
    open(PHASE_BATTLE_LIST);
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    click_row(LIST_SECOND_X, 0);
    click(kStart[0], kStart[1]);
    // None of the earlier messages was dropped here, so the flag and the row count too: 1 + 1 + 1
    // + 2 + 1 = 6.
    ASSERT_EQ(link_sent.size(), 6U) << "the flag, the choice, the options, the sum's parts and the compare";
    click(kBack[0], kBack[1]);
    (void)process_game_messages();
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_TITLE_MENU});
    destroy_window(window);

    // The change to the title is removed from the record, so that an empty record at the end means
    // no start took place.
    g_phase_changes.clear();
    open(PHASE_BATTLE_LIST);
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    // This is an answer that would have started the battle on the old screen. The screen now open
    // has sent no compare, so there is nothing for the answer to complete.
    handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(2, CHECK_SAME, "dummy")));
    EXPECT_TRUE(g_phase_changes.empty());
}

TEST_F(BattleList, AHostThatCannotReadItsOwnSetSaysWhichFileAndSendsNothing)
{
    use_live_link(0);
    open(PHASE_BATTLE_LIST);
    // Removed after the lists were read, so the battle can still be selected. The gap shows itself
    // when Start sums the files.
    fs::remove(game.path() / "scenario" / "ashford.ldr");
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    click_row(LIST_SECOND_X, 0);  // Ashford Crossing
    link_sent.clear();
    click(kStart[0], kStart[1]);
    // The options go out before the host reads its own files. A failure there ends the start after
    // one message instead of the usual four.
    ASSERT_EQ(link_sent.size(), 1U) << "the options only";
    ASSERT_EQ(g_boxes.size(), 1U);
    // Searching backwards from position 0 and finding 0 means that the text begins with these
    // words. The path that follows them depends on the test's folder.
    EXPECT_EQ(g_boxes[0].rfind("Error|Could not open \"", 0), 0U) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("ashford.ldr\""), std::string::npos) << g_boxes[0];
    EXPECT_EQ(find(8)->enabled, 1);
    EXPECT_TRUE(g_phase_changes.empty());
}

TEST_F(BattleList, PicturesOfBothLists)
{
    open(PHASE_BATTLE_LIST);
    write_picture("battle-list-welcome");
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 1);
    redraw();
    write_picture("battle-list");
    destroy_window(window);

    open(PHASE_CAMPAIGN_LIST);
    click(kFlag1[0], kFlag1[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 0);
    redraw();
    write_picture("campaign-list");
}

// What of a machine's lists lies outside the registered globals: the lists
// themselves and the folder its files are read from.
struct MachineLists {
    std::vector<ScenarioInfo> scenarios;
    std::vector<int> historical;
    std::vector<int> alternate;
    std::vector<CampaignListEntry> campaigns;
    std::vector<int> campaign_rows;
    std::string game_path;
    std::string second_location;
};

// Exchanges the lists and paths in force with the kept ones. A second call with the same argument
// undoes the first, so nothing is lost as long as calls are paired as seat does it.
void swap_lists(MachineLists& kept)
{
    std::swap(ScenarioList, kept.scenarios);
    std::swap(hist_indices, kept.historical);
    std::swap(alt_indices, kept.alternate);
    std::swap(CampaignList, kept.campaigns);
    std::swap(campaign_indices, kept.campaign_rows);
    // The paths are character arrays and not strings, so they are exchanged by hand: the one in
    // force is copied out before the kept one is written over it.
    const std::string in_force = gGamePath;
    (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", kept.game_path.c_str());
    kept.game_path = in_force;
    const std::string second = gSecondLocation;
    (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", kept.second_location.c_str());
    kept.second_location = second;
}

// The screen changes and the boxes of each machine, by its seat.
std::vector<int> g_phases_at[2];
std::vector<std::string> g_boxes_at[2];

// The lists of the two machines of one game, joined by the loopback link:
// each machine shows its own list screen, read from its own game folder; the
// host chooses, and the guest's screen follows through the messages.
class ListsOnTwoMachines : public BattleList {
protected:
    void SetUp() override
    {
        // The base comes first because it installs its own recorders for phases and boxes, which
        // would otherwise replace the two set below.
        BattleList::SetUp();
        std::string pattern = (fs::temp_directory_path() / "ironvale-guest-XXXXXX").string();
        // mkdtemp writes the name it made over the X's in the string itself, so pattern holds the
        // real folder afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        guest_ = pattern;
        // The guest starts with the same files as the host, the test's own battles included. A
        // test that wants a difference changes or removes files in this folder alone.
        fs::copy(game.path() / "scenario", guest_ / "scenario", fs::copy_options::recursive);
        fs::copy(game.path() / "campaign", guest_ / "campaign", fs::copy_options::recursive);
        for (int m = 0; m < 2; ++m) {
            g_phases_at[m].clear();
            g_boxes_at[m].clear();
            kept_[m] = MachineLists{};
        }
        shell_hooks.change_phase = [](int from, int to) {
            // Both machines share these hooks. net_guest is 0 while the host is in force and 1
            // while the guest is, so it serves as the index of the seat.
            g_phases_at[net_guest].push_back(to);
            CurrentPhase = from;
        };
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) {
            g_boxes_at[net_guest].push_back(std::string(caption) + "|" + text);
            return 1;
        };
    }
    void TearDown() override
    {
        BattleList::TearDown();
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(guest_, ignored);
    }

    // The two machines of a live link, the guest reading its own folder.
    void seat(TwoMachineGame& two)
    {
        // Emptied for each new game, since a test may seat several in a loop and must not hand the
        // lists of one round to the next.
        kept_[0] = kept_[1] = MachineLists{};
        two.on_machine_switch([this](int from, int to) {
            // The first exchange stores the lists of the machine being left and brings in whatever
            // its place held. The second puts that remainder into the other place and brings that
            // machine's lists into force. In the reverse order the remainder would end up in force
            // and the two machines' lists would change places.
            swap_lists(kept_[from]);
            swap_lists(kept_[to]);
        });
        // The host reads the test's game folder, the guest its own alone.
        kept_[0].game_path = gGamePath;
        kept_[0].second_location = gSecondLocation;
        // This needs the switch handler set above: when the guest is left again, the handler
        // stores the paths written here as the guest's, and the host gets its own back.
        two.on(1, [this] {
            (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", guest_.string().c_str());
            (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", guest_.string().c_str());
        });
        for (int m = 0; m < 2; ++m) {
            two.on(m, [] { gSessionType = 3; });
        }
    }
    void open_both(TwoMachineGame& two, int state)
    {
        for (int m = 0; m < 2; ++m) {
            two.on(m, [&] {
                open(state);
                // open leaves its window in the one member that both machines share, so the handle
                // is kept by seat before the other machine opens its screen.
                windows_[m] = window;
            });
        }
    }
    void close_both(TwoMachineGame& two)
    {
        for (int m = 0; m < 2; ++m) {
            two.on(m, [&] {
                // Each window is destroyed while its own machine is in force, so that the screen
                // is taken down with the lists it was opened with.
                if (is_window(windows_[m])) {
                    destroy_window(windows_[m]);
                }
            });
            windows_[m] = NO_WINDOW;
        }
        window = NO_WINDOW;
    }
    // A click at a machine's screen, then both machines carry out what it sent.
    void click_at(TwoMachineGame& two, int m, int x, int y)
    {
        two.on(m, [&] {
            // click sends to the shared member, which may still hold the other machine's window
            // from the call before.
            window = windows_[m];
            click(x, y);
        });
        two.settle();
    }
    void click_row_at(TwoMachineGame& two, int m, int list_x, int row)
    {
        const int height = get_font_height(button_font) + 2;
        click_at(two, m, list_x + 20, LIST_Y + row * height + height / 2);
    }
    // A message that a machine's program sends to the other alone, as a
    // program of another make could.
    static void send_crafted(TwoMachineGame& two, int m, GameMessage message)
    {
        message.set_recipients(TO_OTHER_MACHINES);
        two.on(m, [&] { send_game_message(message); });
        two.settle();
    }
    static void expect_alike(TwoMachineGame& two) { EXPECT_EQ(two.digest(0), two.digest(1)) << two.differences(); }
    void picture_at(TwoMachineGame& two, int m, const char* name)
    {
        two.on(m, [&] {
            window = windows_[m];
            redraw();
            write_picture(name);
        });
    }
    template <class F>
    static auto at(TwoMachineGame& two, int m, F&& f)
    {
        // The result is taken as a value while the machine is in force. A reference to a global
        // would show the other machine's value after the switch back. The type must have a
        // default, which for a string is the empty one.
        decltype(f()) value{};
        two.on(m, [&] { value = f(); });
        return value;
    }
    static std::string selected_file(TwoMachineGame& two, int m)
    {
        return at(two, m, [] {
            const int i = selected_scenario();
            // An empty string stands for no selection, so tests can compare two machines without
            // looking at an index of -1.
            return i < 0 ? std::string() : std::string(ScenarioList[static_cast<std::size_t>(i)].filename);
        });
    }
    // The host takes side 0 and the first alternate battle, Ashford Crossing.
    void host_chooses_ashford(TwoMachineGame& two)
    {
        click_at(two, 0, kFlag0[0], kFlag0[1]);
        click_row_at(two, 0, LIST_SECOND_X, 0);
    }

    fs::path guest_;
    MachineLists kept_[2];
    WindowHandle windows_[2] = {NO_WINDOW, NO_WINDOW};
};

constexpr int kHost = 0;
constexpr int kGuest = 1;

// Follows a whole start between two machines. The guest's own clicks do nothing, the host's flag
// and rows appear at the guest, and Start carries the options, the check and the briefing to both
// without a further press.
TEST_F(ListsOnTwoMachines, TheHostsChoicesShowOnTheGuestAndAMatchTakesBothToTheBriefingWithTheHostsOptions)
{
    TwoMachineGame two;
    seat(two);
    // Set on the host alone before the screens open. The guest can show the same level after Start
    // only if the host's options reached it.
    two.on(kHost, [] { play_level = 2; });
    open_both(two, PHASE_BATTLE_LIST);
    // The guest's flags and lists do nothing.
    click_at(two, kGuest, kFlag0[0], kFlag0[1]);
    click_row_at(two, kGuest, LIST_FIRST_X, 1);
    EXPECT_EQ(at(two, kGuest, [] { return chosen_side; }), -1);
    EXPECT_EQ(selected_file(two, kGuest), "");

    click_at(two, kHost, kFlag0[0], kFlag0[1]);
    EXPECT_EQ(at(two, kHost, [] { return chosen_side; }), 0);
    EXPECT_EQ(at(two, kGuest, [] { return chosen_side; }), 1) << "each machine plays its own side";
    EXPECT_EQ(at(two, kGuest, [] { return find(4)->state; }), 2) << "the guest's other flag pressed";
    EXPECT_EQ(at(two, kGuest, [] { return find(3)->state; }), 0);
    click_row_at(two, kHost, LIST_SECOND_X, 0);
    EXPECT_EQ(selected_file(two, kHost), "ashford.scf");
    EXPECT_EQ(selected_file(two, kGuest), "ashford.scf") << "the host's row selected at the guest";
    // A choice in the other list clears the first on both.
    click_row_at(two, kHost, LIST_FIRST_X, 0);
    // The name is not written out, because which battle heads the list does not matter here; both
    // machines have to show the same one.
    const std::string historical = selected_file(two, kHost);
    EXPECT_EQ(selected_file(two, kGuest), historical);
    EXPECT_EQ(at(two, kGuest, [] { return find(2)->state; }), -1);
    click_row_at(two, kHost, LIST_SECOND_X, 0);
    picture_at(two, kHost, "battle-list-host");
    picture_at(two, kGuest, "battle-list-guest");
    for (int m = 0; m < 2; ++m) {
        EXPECT_TRUE(g_boxes_at[m].empty()) << m << ": " << g_boxes_at[m].front();
    }

    click_at(two, kHost, kStart[0], kStart[1]);
    expect_alike(two);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(g_phases_at[m], std::vector<int>{PHASE_BRIEFING});
        EXPECT_TRUE(g_boxes_at[m].empty()) << g_boxes_at[m].front();
        // The host took side 0 and the guest plays the other, so each machine's side equals its
        // seat number.
        EXPECT_EQ(at(two, m, [] { return humanside; }), m);
        EXPECT_EQ(at(two, m, [] { return play_level; }), 2) << "the host's options";
        EXPECT_EQ(at(two, m, [] { return battlenum; }), -1);
        EXPECT_EQ(
            at(two, m, [] { return std::string(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename); }),
            "ashford.scf");
        EXPECT_EQ(at(two, m, [] { return gDroppedIncomingMessages; }), 0);
    }
    close_both(two);
}

TEST_F(ListsOnTwoMachines, TheCampaignListsChoiceIsMirroredToo)
{
    TwoMachineGame two;
    seat(two);
    open_both(two, PHASE_CAMPAIGN_LIST);
    click_row_at(two, kHost, LIST_FIRST_X, 0);
    const auto chosen = [](TwoMachineGame& t, int m) {
        return at(t, m, [] {
            const int c = selected_campaign();
            return c < 0 ? std::string() : std::string(CampaignList[static_cast<std::size_t>(c)].file);
        });
    };
    EXPECT_EQ(chosen(two, kHost), "tallow.cmp");
    EXPECT_EQ(chosen(two, kGuest), "tallow.cmp");
    close_both(two);
    // A guest without that campaign says so, and the host is told.
    fs::remove(guest_ / "campaign" / "tallow.cmp");
    // Opening the screen reads the folder again. The guest's list now lacks the campaign that the
    // host's list still has.
    open_both(two, PHASE_CAMPAIGN_LIST);
    click_row_at(two, kHost, LIST_FIRST_X, 0);
    EXPECT_EQ(g_boxes_at[kGuest], std::vector<std::string>{"select_from_list()|File not found: tallow"});
    EXPECT_EQ(g_boxes_at[kHost],
              std::vector<std::string>{"Error|\"Other player does not have that scenario.  Please choose another"});
    close_both(two);
}

TEST_F(ListsOnTwoMachines, AGuestWithoutTheBattleAnswersAndTheHostIsToldAtTheChoiceAndAtTheStart)
{
    for (const char* ext : {".nsc", ".scf", ".mhx", ".mpf", ".ldr", ".udt", ".org", ".mlb", ".tmd", ".ftd", ".ovw"}) {
        fs::remove(guest_ / "scenario" / (std::string("ashford") + ext));
    }
    TwoMachineGame two;
    seat(two);
    open_both(two, PHASE_BATTLE_LIST);
    host_chooses_ashford(two);
    const std::string lacks = "Error|\"Other player does not have that scenario.  Please choose another";
    EXPECT_EQ(g_boxes_at[kGuest], std::vector<std::string>{"select_from_list()|File not found: ashford"});
    EXPECT_EQ(g_boxes_at[kHost], std::vector<std::string>{lacks});
    // Started all the same, the guest answers that it has not the battle.
    click_at(two, kHost, kStart[0], kStart[1]);
    EXPECT_EQ(g_boxes_at[kHost], (std::vector<std::string>{lacks, lacks}));
    // The guest shows its box at the choice alone. When Start asks again, it answers without
    // another box, while the host gets a second one.
    EXPECT_EQ(g_boxes_at[kGuest].size(), 1U);
    for (int m = 0; m < 2; ++m) {
        EXPECT_TRUE(g_phases_at[m].empty()) << m << " stays on the list";
    }
    EXPECT_EQ(at(two, kHost, [] { return find(8)->enabled; }), 1) << "the host may choose again";
    close_both(two);
}

// Runs the check against three states of the guest's leaders' file. Different line ends pass. A
// changed character is a mismatch told on both machines, and a missing file makes the guest name
// what it could not open while the host hears that the scenario is not held.
TEST_F(ListsOnTwoMachines, TheCheckPassesOverOtherLineEndsAndFailsOnAChangedOrMissingMember)
{
    const std::string mismatch =
        "Error|Scenario files are not the same between the two computers.\nPlease fix this problem or choose a "
        "different scenario.";
    const std::string lacks = "Error|\"Other player does not have that scenario.  Please choose another";
    const fs::path leaders = guest_ / "scenario" / "ashford.ldr";
    std::string original;
    {
        std::ifstream in(leaders, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string crlf;
    for (const char c : original) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string changed = original;
    // Flips the lowest bit of the first character after the file's first tab, so a '2' would
    // become a '3'. The length and the line ends stay the same, and the sum has to notice the
    // content itself.
    changed[changed.find('\t') + 1] ^= 1;
    const struct {
        const char* what;
        const std::string* leaders;  // null: the guest lacks the file
        bool started;
        std::vector<std::string> host_boxes;
        std::string guest_box_start;
    } cases[] = {
        {"CR LF on the guest", &crlf, true, {}, ""},
        {"a leader changed on the guest", &changed, false, {mismatch}, mismatch},
        {"the leaders missing on the guest", nullptr, false, {lacks}, "Error|Could not open \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed in every round, so that the case with null really has no file and the others do
        // not depend on the round before.
        fs::remove(leaders);
        if (c.leaders) {
            std::ofstream(leaders, std::ios::binary) << *c.leaders;
        }
        for (int m = 0; m < 2; ++m) {
            g_phases_at[m].clear();
            g_boxes_at[m].clear();
        }
        TwoMachineGame two;
        seat(two);
        open_both(two, PHASE_BATTLE_LIST);
        host_chooses_ashford(two);
        // The choice goes by name, so both machines agree at this point even when the guest's file
        // is changed or missing. The difference comes out at Start.
        expect_alike(two);
        click_at(two, kHost, kStart[0], kStart[1]);
        expect_alike(two);
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(g_phases_at[m], c.started ? std::vector<int>{PHASE_BRIEFING} : std::vector<int>{}) << m;
        }
        EXPECT_EQ(g_boxes_at[kHost], c.host_boxes);
        if (c.guest_box_start.empty()) {
            EXPECT_TRUE(g_boxes_at[kGuest].empty()) << g_boxes_at[kGuest].front();
        } else {
            // The beginning of the box is compared, since a box about a missing file goes on with
            // a path in the guest's temporary folder.
            ASSERT_EQ(g_boxes_at[kGuest].size(), 1U);
            EXPECT_EQ(g_boxes_at[kGuest][0].rfind(c.guest_box_start, 0), 0U) << g_boxes_at[kGuest][0];
        }
        if (!c.started) {
            EXPECT_EQ(at(two, kHost, [] { return find(8)->enabled; }), 1);
        }
        close_both(two);
    }
}

// Sends messages that no list screen would make, first from the host and then from the guest.
// Dropped ones are counted at the receiver and leave its side, selection and phase as they were,
// and the player is told of them in a single box.
TEST_F(ListsOnTwoMachines, CraftedChoicesAndTheGuestsHostOnlyMessagesAreDropped)
{
    TwoMachineGame two;
    seat(two);
    open_both(two, PHASE_BATTLE_LIST);
    host_chooses_ashford(two);
    // From the host: choices no list screen makes.
    GameMessage twelve = make_list_choice_message(0, "abcdefghijkl");
    const GameMessage from_host[] = {
        make_game_control_message(GC_SIDE_BUTTON, 0, 2, 0, 0),
        make_game_control_message(GC_SIDE_BUTTON, 7, 0, 0, 0),
        make_list_choice_message(0, "../ashford"),
        make_list_choice_message(0, "scen\\ashford"),
        twelve,
        make_file_check_message(0, 0, "ashford"),
        make_file_check_message(3, 0, "nothexzz"),
    };
    for (const GameMessage& m : from_host) {
        send_crafted(two, kHost, m);
    }
    // Seven messages were sent. The two side buttons, the three names and the check with operation
    // 0 are dropped; the last one, a part whose digits are not hexadecimal, passes on to its
    // handler and is not counted.
    EXPECT_EQ(at(two, kGuest, [] { return gDroppedIncomingMessages; }), 6) << "the sum's part is taken to its handler";
    EXPECT_EQ(at(two, kGuest, [] { return chosen_side; }), 1);
    EXPECT_EQ(selected_file(two, kGuest), "ashford.scf");
    // The player is told once that the other machine sent what was refused.
    ASSERT_EQ(g_boxes_at[kGuest].size(), 1U);
    EXPECT_EQ(g_boxes_at[kGuest][0].rfind("Order refused|", 0), 0U) << g_boxes_at[kGuest][0];
    // A start that skips the scenario-file check is taken from the host but starts nothing.
    send_crafted(two, kHost, make_start_battle_message(0, "ashford", START_LIST_CHOICE));
    EXPECT_TRUE(g_phases_at[kGuest].empty());
    expect_alike(two);

    // From the guest: what only the host sends.
    const GameMessage from_guest[] = {
        make_side_button_message(1),
        make_list_choice_message(0, "eldenmill"),
        make_options_message(),
        make_file_check_message(1, 0, "ashford"),
        make_file_check_message(3, 0, "00c0ffee"),
        make_start_battle_message(0, "ashford", START_LIST_CHOICE),
        make_start_briefed_message("ashford"),
    };
    two.on(kGuest, [] { play_level = 1; });
    for (const GameMessage& m : from_guest) {
        send_crafted(two, kGuest, m);
    }
    // All seven are refused, because each is of a kind that the host alone may send. That holds
    // for those with well-formed contents too.
    EXPECT_EQ(at(two, kHost, [] { return gDroppedIncomingMessages; }), 7);
    EXPECT_EQ(at(two, kHost, [] { return chosen_side; }), 0);
    EXPECT_EQ(at(two, kHost, [] { return play_level; }), 0);
    EXPECT_EQ(selected_file(two, kHost), "ashford.scf");
    EXPECT_TRUE(g_phases_at[kHost].empty());
    ASSERT_EQ(g_boxes_at[kHost].size(), 1U);
    EXPECT_EQ(g_boxes_at[kHost][0].rfind("Order refused|", 0), 0U) << g_boxes_at[kHost][0];
    // The guest's answer when the host checks nothing is taken but does nothing.
    send_crafted(two, kGuest, make_file_check_message(2, CHECK_SAME, "dummy"));
    EXPECT_TRUE(g_phases_at[kHost].empty());
    close_both(two);
}

TEST_F(ListsOnTwoMachines, BackOnEitherMachineReturnsBothToTheTitle)
{
    for (const int m : {kHost, kGuest}) {
        SCOPED_TRACE(m);
        // The records are not tied to one game, so the changes of the first round have to go
        // before the second machine is tried.
        for (auto& phases : g_phases_at) {
            phases.clear();
        }
        TwoMachineGame two;
        seat(two);
        open_both(two, PHASE_BATTLE_LIST);
        click_at(two, m, kBack[0], kBack[1]);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(g_phases_at[n], std::vector<int>{PHASE_TITLE_MENU}) << n;
            EXPECT_TRUE(at(two, n, [] { return ScenarioList.empty(); })) << n;
        }
        close_both(two);
    }
}

// A campaign after its first battle that offers the three others.
class NextBattleChoice : public BattleList {
protected:
    void SetUp() override
    {
        BattleList::SetUp();
        // The state a campaign is in when a battle is over. The offered battles are file names
        // without extension, divided by blanks, in the order in which the campaign gives them.
        campaigngame = 1;
        battlenum = 1;
        humanside = 0;
        (void)std::snprintf(campaign_name, sizeof campaign_name, "tallow.btl");
        (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "wrenford harrowgap eldenmill");
    }
};

TEST_F(NextBattleChoice, ListsTheOfferedBattlesByNameAndStartRecordsTheChoiceThroughItsMessage)
{
    // The choice has no phase of its own. This flag makes the campaign list's phase show the
    // offered battles in place of the campaigns, so it must be set before the screen opens.
    scenario_choice_pending = 1;
    open(PHASE_CAMPAIGN_LIST);
    ASSERT_NE(find_choice(1), nullptr) << "the choice, not the campaign list";
    EXPECT_EQ(battle_list_controls(), nullptr);
    std::vector<std::string> rows;
    rows.reserve(choice_indices.size());
    for (int i : choice_indices) {
        rows.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
    }
    // The rows are sorted by full name and not by the order offered: wrenford is named first, but
    // its title begins with "The" and comes last.
    EXPECT_EQ(rows, (std::vector<std::string>{"Elden Mills, April 19, 1862", "Harrow Gap, April 26, 1862",
                                              "The Fords of the Wren, April 12, 1862"}));
    EXPECT_EQ(choice_side, 0);
    EXPECT_STREQ(choice_campaign.fullname, "The Tallow Valley, 1862");

    click(kStart[0], kStart[1]);
    ASSERT_EQ(g_boxes.size(), 1U) << "Start without a choice";
    EXPECT_NE(g_boxes[0].find("you must select a Flag and a Campaign"), std::string::npos);
    EXPECT_TRUE(queued().empty());

    click_row(LIST_FIRST_X, 1);
    write_picture("next-battle-choice");
    click(kStart[0], kStart[1]);
    click(kStart[0], kStart[1]);
    EXPECT_STREQ(next_battle_choices, "wrenford harrowgap eldenmill") << "nothing before the message";
    EXPECT_EQ(scenario_choice_pending, 1);
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U) << "one choice for two presses";
    send_game_message(sent[0]);
    (void)process_game_messages();
    // The chosen name replaces the whole offer. Row 1 was Harrow Gap, so of the three names
    // harrowgap is left, and the flag is cleared so that the phase shows campaigns again.
    EXPECT_STREQ(next_battle_choices, "harrowgap");
    EXPECT_EQ(scenario_choice_pending, 0);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
    EXPECT_TRUE(game.exists("campaign/tallow0.txt")) << "the post-battle reports";
}

TEST_F(NextBattleChoice, OneOfferedBattleIsTakenWithoutTheScreenAndNoneIsAnError)
{
    CurrentPhase = PHASE_BATTLE_RESULT;
    // Three battles can be read, so the player is asked: the flag is set and the phase changes at
    // once, without a message.
    offer_next_battle_choice();
    EXPECT_EQ(scenario_choice_pending, 1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_CAMPAIGN_LIST});

    // One name, or several of which one can be read: its choice at once.
    for (const char* offered : {"eldenmill", "nosuch eldenmill"}) {
        SCOPED_TRACE(offered);
        CurrentPhase = PHASE_BATTLE_RESULT;
        scenario_choice_pending = 0;
        g_phase_changes.clear();
        (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", offered);
        offer_next_battle_choice();
        // A single readable battle needs no screen. It goes out as a choice message, so nothing
        // changes until that message is carried out and the campaign moves on to the hospital
        // report.
        EXPECT_TRUE(g_phase_changes.empty()) << "no choice screen";
        (void)process_game_messages();
        // The unreadable name is gone as well: after "nosuch eldenmill" the readable one alone
        // remains.
        EXPECT_STREQ(next_battle_choices, "eldenmill");
        EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
    }

    for (const char* offered : {"", "nosuch"}) {
        SCOPED_TRACE(offered);
        CurrentPhase = PHASE_BATTLE_RESULT;
        g_phase_changes.clear();
        g_boxes.clear();
        (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", offered);
        offer_next_battle_choice();
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_NE(g_boxes[0].find("offers no next battle"), std::string::npos) << g_boxes[0];
        EXPECT_TRUE(queued().empty());
        // With no battle to go on with, the campaign cannot continue. The player gets a box and
        // goes back to the title, and no message is left in the queue.
        EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_TITLE_MENU});
        EXPECT_EQ(scenario_choice_pending, 0);
    }
}

TEST_F(NextBattleChoice, TheScreenWithOneReadableBattleTakesItAtOnce)
{
    (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "harrowgap nosuch");
    scenario_choice_pending = 1;
    // The flag was set by hand, so here the screen itself has to find that one of the two names
    // can be read. It sends the choice while opening, and no click is needed.
    open(PHASE_CAMPAIGN_LIST);
    (void)process_game_messages();
    EXPECT_STREQ(next_battle_choices, "harrowgap");
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
}

}  // namespace
