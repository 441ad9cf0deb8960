// The menus kept as data, the menu state set from the options, the menu
// commands' gate and player check, the commands not built yet, Undo, the
// turn limit on the virtual clock, Save and New between machines, and the
// editor's settings kept apart from the player's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "editor/terrain_palette.h"
#include "game_folder.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/window.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "shell/accelerators.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/help_window.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/option_bytes.h"
#include "shell/phase_change.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

// Reads the shipped table through the game folder rather than a string in the test, so an edit to
// the real menu file that drops or renames one of these items fails here.
TEST(MenuTable, TheGamesMenusLoadWithTheirItemsHintsAndMnemonics)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    const MenuBarItem* exit = find_menu_item(&GameMenu, 40001);
    ASSERT_NE(exit, nullptr);
    // The table keeps the raw text: an ampersand before the mnemonic letter and a tab before the
    // key hint. From "&Exit\tCtrl-X" the label call must give "Exit" and the hint call "Ctrl-X".
    EXPECT_STREQ(exit->text, "&Exit\tCtrl-X");
    char label[80];
    menu_item_label(exit->text, label, sizeof label);
    EXPECT_STREQ(label, "Exit");
    EXPECT_STREQ(menu_item_key_hint(exit->text), "Ctrl-X");
    // The editor's texts differ, and its menu lacks the weapon purchase.
    EXPECT_STREQ(find_menu_item(&EditorMenu, 40055)->text, "Get &Next Unit\t+");
    EXPECT_STREQ(find_menu_item(&GameMenu, 40055)->text, "Select &Next Unit\t+");
    // Presence is tested both ways, 40152 in the game's menu alone and 40118 in the editor's
    // alone, so loading one menu's rows into the other would be caught.
    EXPECT_EQ(find_menu_item(&EditorMenu, 40152), nullptr);
    EXPECT_NE(find_menu_item(&EditorMenu, 40118), nullptr);
    EXPECT_EQ(find_menu_item(&GameMenu, 40118), nullptr);
}

TEST(MenuTable, ADamagedTableIsRefusedNamingLineAndColumnAndTheMenusStay)
{
    // Fields are separated by tabs. The first is the menu number, 102 for the game's bar and 103
    // for the editor's; the second is the kind of row. Both menus need rows, or the parse is
    // refused.
    const std::string good = "102\tpopup\t0\t&File\n102\titem\t40001\t&Exit\n102\tend\n"
                             "103\tpopup\t0\t&File\n103\tend\n";
    MenuBarModel game{};
    MenuBarModel editor{};
    std::string error;
    ASSERT_TRUE(parse_menu_table(good, "menus.txt", &game, &editor, &error)) << error;
    // The pop-up row and its end row are counted as well as the item, so the three rows of menu
    // 102 give 3.
    EXPECT_EQ(game.count, 3);
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {"102\tpopup\t0\t&File\n102\titem\t39999\tX\n102\tend\n", "line 2, column 2"},
        {"102\tpopup\t0\t&File\n102\titem\t40001\n102\tend\n", "line 2"},
        {"102\tpopup\t0\t&File\n102\tmenu\t40001\tX\n102\tend\n", "line 2, column 1"},
        {"102\tend\n", "line 1, column 1"},
        {"102\titem\t40001\tX\n", "outside every pop-up"},
        {"102\tpopup\t0\t&File\n103\tpopup\t0\tE\n103\tend\n", "left open"},
        {"102\tpopup\t0\t&File\n102\tend\n", "menu 103 has no items"},
        {"102\tpopup\t0\t" + std::string(80, 'x') + "\n102\tend\n", "longer than"},
        {"102\tseparator\textra\n", "no further fields"},
    };
    for (const auto& c : cases) {
        // Each case parses into copies of the good models. A parser that cleared or partly filled
        // its outputs before finding the fault would change the count from 3.
        MenuBarModel g = game;
        MenuBarModel e = editor;
        EXPECT_FALSE(parse_menu_table(c.text, "menus.txt", &g, &e, &error)) << c.text;
        EXPECT_NE(error.find("menus.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(g.count, game.count);
    }
}

// A menu of every item the menu state sets.
const char* const kStateMenu = "102\tpopup\t0\tAll\n"
                               "102\titem\t40001\tExit\n102\titem\t40007\tNew\n102\titem\t40008\tGrid\n"
                               "102\titem\t40029\tB\n102\titem\t40030\tI\n102\titem\t40031\tA\n"
                               "102\titem\t40035\tVideo\n102\titem\t40036\tSfx\n102\titem\t40037\tMusic\n"
                               "102\titem\t40054\tMove\n102\titem\t40067\tL0\n102\titem\t40083\tL1\n"
                               "102\titem\t40068\tL2\n102\titem\t40069\tL99\n102\titem\t40072\tVis\n"
                               "102\titem\t40073\tAlt\n102\titem\t40074\tRnd\n102\titem\t40075\tHist\n"
                               "102\titem\t40098\tRpt\n102\titem\t40099\tTalk\n102\titem\t40102\tC\n"
                               "102\titem\t40103\tU\n102\titem\t40104\tAuto\n102\titem\t40144\t5\n"
                               "102\titem\t40145\t10\n102\titem\t40146\t15\n102\titem\t40147\tNo\n"
                               "102\titem\t40148\tRes\n102\titem\t40153\tHosp\n102\tend\n"
                               "103\tpopup\t0\tE\n103\tend\n";

// Replaces the game's menu with the small table above, so these tests need no game folder. The two
// helpers read the flags straight from the model that update_menu_state writes.
class MenuState : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(parse_menu_table(kStateMenu, "menus.txt", &GameMenu, &EditorMenu, &error)) << error;
        set_option_defaults();
        // The bar must be shown before the state is updated, because a hidden bar is left
        // untouched, as the second test of this fixture checks.
        set_menu_bar(0, MENU_BAR_SHOW);
    }
    // The result of the lookup is used without a null test, so an id passed here must have a row
    // in kStateMenu. A new case for an item outside that table needs a row there first.
    static int checked(int id) { return find_menu_item(&GameMenu, id)->checked; }
    static int greyed(int id) { return find_menu_item(&GameMenu, id)->greyed; }
};

// Runs each case through the same steps: set one option, update the whole menu, then look at one
// item. Options are not reset between cases, so a row also sees what earlier rows set, and the
// order of the rows matters.
TEST_F(MenuState, OptionsSetTheChecksAndTheGreys)
{
    struct Case {
        void (*set)();
        int id;
        // A value of -1 means the check mark is not compared for that row, as for the sound and
        // video items, where just the grey is of interest.
        int checked;
        int greyed;
    };
    // Items of one choice are tested in pairs. LOS 2 must check 40068 and also clear 40067, which
    // LOS 0 had checked a row earlier, so a mark that is set but never taken away would fail.
    const Case cases[] = {
        {[] { ShowGrid = 1; }, 40008, 1, 0},
        {[] { ShowGrid = 0; }, 40008, 0, 0},
        {[] { net_game = 0; }, 40099, 0, 1},
        {[] { net_game = 1; }, 40099, 0, 0},
        {[] { campaigngame = 0; }, 40153, 0, 1},
        {[] { modem_game = 1; }, 40007, 0, 1},
        {[] { modem_game = 1; }, 40001, 0, 1},
        {[] { modem_game = 0; }, 40001, 0, 0},
        {[] { play_level = 1; }, 40030, 1, 0},
        {[] { play_level = 1; }, 40029, 0, 0},
        {[] { time_limit = 10; }, 40145, 1, 0},
        {[] { time_limit = 10; }, 40147, 0, 0},
        {[] { time_limit = 0; }, 40147, 1, 0},
        {[] { MusicKind = 2; }, 40074, 1, 0},
        {[] { MusicKind = 2; }, 40075, 0, 0},
        {[] { command_line_no_music = 1; }, 40036, -1, 1},
        {[] { command_line_no_videos = 1; }, 40035, -1, 1},
        {[] { FOW = 0; }, 40072, 1, 0},
        {[] { LOS = 0; }, 40067, 1, 0},
        {[] { LOS = 2; }, 40068, 1, 0},
        {[] { LOS = 2; }, 40067, 0, 0},
        {[] { eot_resupply[1] = 1; }, 40103, 1, 0},
        {[] { ShowCombatReport = REPORT_WHEN_I_ATTACK; }, 40098, 1, 0},
    };
    for (const Case& c : cases) {
        c.set();
        // The whole menu is recomputed from the options here; setting an option does not by itself
        // touch an item.
        update_menu_state();
        if (c.checked >= 0) {
            EXPECT_EQ(checked(c.id), c.checked) << c.id;
        }
        EXPECT_EQ(greyed(c.id), c.greyed) << c.id;
    }
}

TEST_F(MenuState, NothingIsSetWhileTheBarIsHidden)
{
    set_menu_bar(0, MENU_BAR_HIDE);
    ShowGrid = 1;
    // The mark is cleared by hand so that a 1 found afterwards can come from the update alone.
    // With ShowGrid at 1, a shown bar would have received the check.
    find_menu_item(&GameMenu, 40008)->checked = 0;
    update_menu_state();
    EXPECT_EQ(checked(40008), 0);
}

// Questions answered by a script; each answer given is noted.
std::vector<int> g_questions;
// The reply the scripted hook gives to each question until a test changes it. It starts as No, so
// a test that wants an action to go through has to say so.
int g_answer = BOX_NO;
// Messages meant for other machines end up here through the link hook, apart from the local queue
// that local_messages counts.
std::vector<GameMessage> g_sent;

// Commands are sent to the real frame window as window messages, so the tests pass through the
// phase gate and the player check and not just the command's own code. Questions and outgoing
// messages are caught by hooks.
class MenuCommands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(create_frame_window(), 1);
        g_questions.clear();
        g_sent.clear();
        g_answer = BOX_NO;
        // The hook captures nothing and works through the globals above, which is why SetUp must
        // clear them before each test.
        host_hooks.scripted_answer = [](int id, const char*, const char*) {
            g_questions.push_back(id);
            return g_answer;
        };
        link_hooks.net_send_message = [](const GameMessage& m, int) { g_sent.push_back(m); };
        init_game_messages();
        // Starts in a battle phase, where the gate lets commands through. Tests that move to
        // another phase have to come back to it themselves.
        CurrentPhase = PHASE_FIRST_PART;
        BattlePhase = PHASE_FIRST_PART;
        // Some commands, such as Check Los, do nothing when this is 0, so the tests start with it
        // on.
        gVokEngine = 1;
        set_option_defaults();
    }
    static void command(int id) { send_window_message(TopLevelWindow, MSG_COMMAND, static_cast<WParam>(id), 0); }
    // The queue is a ring, so the write position may be behind the read position. Adding the size
    // first keeps the difference from going negative: reading at the last slot and writing at slot
    // 1 gives 2. Equal positions count as empty.
    static int local_messages() { return (gIncomingWritePos - gIncomingReadPos + INCOMING_QUEUE_SIZE) % INCOMING_QUEUE_SIZE; }
};

// Uses two probe commands: 40008, which also needs the player check, and 40148, which needs the
// gate alone. The same computer's turn therefore refuses the first and runs the second.
TEST_F(MenuCommands, TheGateAndThePlayerCheckDecideWhoMayGiveACommand)
{
    // The last column is the expected value of the switch after the command: 1 if it ran, 0 if it
    // was refused.
    const struct {
        int phase, auto_play, game_type, player, local_side, command, runs;
    } cases[] = {
        {928, 0, 3, 0, 0, 40008, 1},  // the player moving here: grid
        {929, 0, 3, 1, 0, 40008, 1},
        {928, 1, 0, 1, 0, 40008, 0},  // the computer moving: refused
        {928, 1, 0, 1, 0, 40148, 1},  // a command without the check still runs
        {928, 1, 6, 1, 0, 40008, 0},  // the other machine moving
        {978, 0, 3, 0, 0, 40008, 0},  // the command tent: every command is ignored
        {986, 0, 3, 0, 0, 40148, 0},
        {945, 0, 3, 0, 0, 40148, 0},
        {7, 0, 3, 0, 0, 40148, 0},
        {-1, 0, 3, 0, 0, 40148, 1},
    };
    for (const auto& c : cases) {
        CurrentPhase = c.phase;
        AutoPlay = c.auto_play;
        GameType = c.game_type;
        CurrentPlayer = c.player;
        LocalSide = c.local_side;
        // Both switches start at 0 and each probe flips its own, so the switch itself tells
        // whether the command ran. Without this reset a second run would flip it back to 0 and
        // look like a refusal.
        ShowGrid = 0;
        auto_resolution = 0;
        command(c.command);
        const int ran = c.command == 40008 ? ShowGrid : auto_resolution;
        EXPECT_EQ(ran, c.runs) << c.phase << " autoplay " << c.auto_play << " command " << c.command;
    }
}

TEST_F(MenuCommands, ACommandWithoutItsScreenSaysSoAndEveryMenuItemAnswers)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    set_menu_bar(0, MENU_BAR_SHOW);
    // The command has no screen yet, so it must record its number and leave both the phase and the
    // menu bar as they were.
    command(40126);  // the campaign file dialog
    EXPECT_EQ(not_built_last, 40126);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    EXPECT_EQ(gMenuShown, 1);
    const int said = not_built_count;
    command(40008);
    EXPECT_EQ(not_built_count, said);  // built: nothing said
    // Every item not built yet says so when its refusals let it through.
    campaigngame = 1;
    for (const MenuBarModel* menu : {&GameMenu, &EditorMenu}) {
        // The edit mode has to match the menu being walked, since some commands stand in one of
        // the two menus alone.
        gEditMode = menu == &EditorMenu ? 1 : 0;
        for (int i = 0; i < menu->count; ++i) {
            const MenuBarItem& item = menu->items[i];
            // Separators, pop-ups and end rows carry no command to send, and built commands are
            // left out because they would act instead of reporting.
            if (item.kind == MENU_COMMAND && !menu_command_built(item.command)) {
                const int before = not_built_count;
                // Set again for each item, so that nothing an earlier command did to the phase or
                // the selected unit can make the next one be refused.
                CurrentPhase = PHASE_FIRST_PART;
                CurrentUnit = 0;
                command(item.command);
                // Asks for an increase rather than exactly one, so a command may report more than
                // once.
                EXPECT_GT(not_built_count, before) << item.command;
            }
        }
    }
    // SetUp does not assign this flag itself, so it is put back here for the tests that follow in
    // the same process.
    gEditMode = 0;
}

// The rows that switch the map's sight tools, the markers, the computer's
// sides and the logs: each reached where it applies, refused where not.
TEST_F(MenuCommands, TheSightToolsMarkersComputerSidesAndLogSwitchesAnswer)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    set_menu_bar(0, MENU_BAR_SHOW);
    const int said = not_built_count;
    // Checks first that these commands are marked as built; the unchanged count at the end then
    // confirms that none of those sent fell back to the notice.
    for (const int id : {40095, 40107, 40108, 40109, 40111, 40113, 40128, 40129, 40130, 40151}) {
        EXPECT_TRUE(menu_command_built(id)) << id;
    }

    // Show Los, Show Los Path, Check Los: one at a time, the others greyed.
    CurrentPlayer = LocalSide = 0;
    GameType = 3;
    // Show Los Path turns on show_los together with its own switch, and the second command turns
    // both off again.
    command(40129);
    EXPECT_EQ(show_los, 1);
    EXPECT_EQ(show_los_path, 1);
    command(40129);
    EXPECT_EQ(show_los + show_los_path, 0);
    // Play by the computer for side 1 while this machine is side 0 makes the player check refuse
    // the command, so the sight tool stays off.
    AutoPlay = 1;  // the computer moving: refused
    GameType = 0;
    CurrentPlayer = 1;
    command(40128);
    EXPECT_EQ(show_los, 0);
    AutoPlay = 0;
    CurrentPlayer = 0;
    GameType = 3;
    gVokEngine = 0;  // the board engine has none
    command(40130);
    EXPECT_EQ(check_los, 0);
    gVokEngine = 1;

    // The times-defended markers, with their check mark.
    command(40151);
    EXPECT_EQ(times_defended_shown, 1);
    EXPECT_EQ(find_menu_item(attached_menu(), 40151)->checked, 1);
    command(40151);
    EXPECT_EQ(times_defended_shown, 0);

    // The computer's sides, each after its Yes; No changes nothing; a game
    // of two machines keeps its sides.
    use_headless_system_box();
    // The rows build on each other. The third leaves game type 1 and side 1, and the last two
    // expect just those values back: one because the answer is No, the other because two machines
    // are playing.
    const struct {
        int command, answer, machines, game_type, local_side;
    } sides[] = {
        {40107, BOX_YES, 1, 3, 0}, {40108, BOX_YES, 1, 0, 0}, {40109, BOX_YES, 1, 1, 1},
        {40107, BOX_NO, 1, 1, 1},  {40108, BOX_YES, 2, 1, 1},
    };
    // Starts from a type that none of the rows expects, so the first Yes must really change it to
    // pass.
    GameType = 6;
    for (const auto& c : sides) {
        gNumMachines = c.machines;
        script_system_box_answer(c.answer);
        command(c.command);
        EXPECT_EQ(GameType, c.game_type) << c.command;
        EXPECT_EQ(LocalSide, c.local_side) << c.command;
        // Drops an answer that was not used, which may happen when a command is refused before it
        // asks. A leftover would otherwise answer the next row's question.
        clear_system_box_script();
    }
    gNumMachines = 1;

    // The combat and trace logs flip and say their new value.
    const int combat = command_line_combat_log;
    const int tracing = command_line_trace_log;
    // Two answers are queued because each of the two commands shows its own box.
    script_system_box_answer(BOX_YES);
    script_system_box_answer(BOX_YES);
    command(40111);
    command(40113);
    EXPECT_EQ(command_line_combat_log, 1 - combat);
    EXPECT_EQ(command_line_trace_log, 1 - tracing);
    const auto& boxes = shown_system_boxes();
    ASSERT_GE(boxes.size(), 2u);
    // Boxes from the earlier rows may still be in the list, so the two new ones are found by
    // counting back from its end. The text must carry the value after the flip, 0 if the switch
    // was 1.
    EXPECT_EQ(boxes[boxes.size() - 2].text, "command_line_no_combat_log=" + std::to_string(1 - combat));
    EXPECT_EQ(boxes.back().text, "command_line_no_tarni_log=" + std::to_string(1 - tracing));
    // The test flips whatever values it found, so it puts the same ones back and later tests log
    // as they did before.
    command_line_combat_log = combat;
    command_line_trace_log = tracing;
    EXPECT_EQ(not_built_count, said);
}

// Re-assign Division Commanders: refused with its notice without a commander
// or after a move; otherwise the commander waits to be placed by a click.
TEST_F(MenuCommands, ReassigningACommanderNeedsOneWithFullMovementPoints)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    gNumUnitTypes = 1;
    gUnitTypeTable.assign(1, UnitTypeData{});
    // The type's full allowance is 12. The unit counts as unmoved while its own move_points are
    // also 12, and 11 is already enough to refuse.
    gUnitTypeTable[0].movement = 12;
    gNumOrgs = 1;
    gOrgTable[0] = OrgData{};
    // This 40001 is an organisation's id, matched by the unit's attached_id further down; it has
    // nothing to do with the menu command of the same number.
    gOrgTable[0].id = 40001;
    gOrgTable[0].leader_addr = -1;
    gNumUnits = 1;
    gUnitDataTable[0] = UnitData{};
    gUnitDataTable[0].unittype_addr = 0;
    gUnitDataTable[0].attached_id = NO_NOTHING;
    gUnitDataTable[0].move_points = 12;
    CurrentPlayer = LocalSide = 0;
    GameType = 3;
    g_answer = BOX_OK;
    // With no unit selected the command must return without a box, unlike the refusals below,
    // which each show one.
    CurrentUnit = -1;
    command(40095);
    EXPECT_TRUE(g_questions.empty()) << "no unit selected: nothing";
    CurrentUnit = 0;
    command(40095);  // no commander with it
    EXPECT_EQ(g_questions.size(), 1u);
    EXPECT_EQ(gPlacingMode, 0);
    gUnitDataTable[0].attached_id = 40001;
    // The commander is named twice, by id and by index into gOrgTable; entry 0 is the one filled
    // in above.
    gUnitDataTable[0].attached_addr = 0;
    gUnitDataTable[0].move_points = 11;
    command(40095);  // moved
    EXPECT_EQ(g_questions.size(), 2u);
    EXPECT_EQ(gPlacingMode, 0);
    gUnitDataTable[0].move_points = 12;
    command(40095);
    // A box appears on success too, so the count rises to 3. What separates this case from the
    // refusals is gPlacingMode, not the box.
    EXPECT_EQ(g_questions.size(), 3u);
    EXPECT_EQ(gPlacingMode, 1);
    // The piece being placed refers to the commander by index, so 0 is a real entry here and not
    // an empty value.
    EXPECT_EQ(gPlacingUnit.org_addr, 0);
    command(40168);  // Esc drops it
    EXPECT_EQ(gPlacingMode, 0);
    // The counts go back to 0 along with the emptied type table, so no later test finds a unit or
    // type that refers to missing entries.
    gNumUnits = 0;
    gNumOrgs = 0;
    gNumUnitTypes = 0;
    gUnitTypeTable.clear();
    CurrentUnit = -1;
}

// F1 and Shift-F1 open the game's own help on its Contents and Search tabs;
// the search lists what the words typed find; the player check refuses them
// while the computer moves; a damaged help file is refused with its line.
HelpPanelModel g_help_seen;
// Counts the calls of the driver below. It is set to 0 before each command, so a 0 afterwards
// proves that the help never opened.
int g_help_turns = 0;

TEST_F(MenuCommands, F1AndShiftF1OpenTheHelpOnItsContentsAndItsSearch)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    ASSERT_TRUE(load_accelerator_table(&error)) << error;
    set_menu_bar(0, MENU_BAR_SHOW);
    EXPECT_EQ(accelerator_for_key(ACCEL_PLAIN, KEY_F1), 40077);
    EXPECT_EQ(accelerator_for_key(ACCEL_SHIFT, KEY_F1), 40084);
    EXPECT_TRUE(menu_command_built(40077));
    EXPECT_TRUE(menu_command_built(40084));
    // Stands in for the player, one call per turn of the help's loop. The first turn records the
    // panel, types a query if the Search tab is open and returns without closing, so the search
    // can run. Later turns record the result and close the panel; without that the command would
    // not return.
    set_help_window_driver([](HelpPanelModel* m) {
        if (g_help_turns++ == 0) {
            g_help_seen = *m;
            if (m->tab == HELP_TAB_SEARCH) {
                (void)std::snprintf(m->query, sizeof m->query, "oversupply");
            }
            return;
        }
        if (!m->closed) {
            g_help_seen = *m;
        }
        m->closed = 1;
    });
    for (const int id : {40077, 40084}) {
        g_help_turns = 0;
        command(id);
        // At least two turns are needed: one to type the query and one to see what it found.
        ASSERT_GE(g_help_turns, 2) << id << ": the help ran until it was closed";
        EXPECT_EQ(g_help_seen.tab, id == 40077 ? HELP_TAB_CONTENTS : HELP_TAB_SEARCH);
        ASSERT_FALSE(g_help_seen.titles.empty());
        EXPECT_EQ(g_help_seen.titles.front(), "How to Play");
        if (id == 40084) {
            ASSERT_EQ(g_help_seen.found.size(), 1u);
            // The entries of found are indices into titles, not texts, and the single match is
            // also the topic on show.
            EXPECT_EQ(g_help_seen.titles[static_cast<std::size_t>(g_help_seen.found[0])], "Supply");
            EXPECT_EQ(g_help_seen.topic, g_help_seen.found[0]) << "the topic found is shown";
        }
    }
    // The computer's part: refused with the sound, nothing opened.
    AutoPlay = 1;
    GameType = 0;
    CurrentPlayer = 1;
    LocalSide = 0;
    g_help_turns = 0;
    command(40077);
    EXPECT_EQ(g_help_turns, 0);
    AutoPlay = 0;
    CurrentPlayer = 0;

    // The last topic row has no tab and no title, which makes the file damaged. The help must not
    // open at all, and the player gets one box instead.
    game.write("resources/help.txt", "Ironvale help\ntopic\tA\ntext\ntopic\n");
    g_help_turns = 0;
    g_questions.clear();
    command(40084);
    EXPECT_EQ(g_help_turns, 0);
    ASSERT_EQ(g_questions.size(), 1u) << "the player is told";
    // Takes the scripted player away so that it does not drive a help window in a later test.
    set_help_window_driver(nullptr);
}

TEST_F(MenuCommands, TheReportsHideTheBarAndPlayComesBackWithIt)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    // Without the shell's hooks change_phase would not bring up the windows this test looks for.
    install_shell_hooks();  // the screens change through the shell
    gMapDesc.xsize = 10;  // the reinforcement report stands beside the overview of the map
    gMapDesc.ysize = 8;
    for (const int report : {40085, 40096}) {
        // Each pass starts again from the battle with the bar shown; otherwise the second report
        // would be opened from the first one and the hidden bar would prove nothing.
        ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
        set_menu_bar(0, MENU_BAR_SHOW);
        command(report);
        EXPECT_EQ(CurrentPhase, report == 40085 ? PHASE_GAME_OVER : PHASE_REINFORCEMENT_REPORT);
        EXPECT_EQ(gMenuShown, 0);
        // Hiding the bar also notes that it is owed back. The return to the battle is what shows
        // it again, as checked after the click below.
        EXPECT_EQ(menu_restore_pending, 1);
        ASSERT_TRUE(is_window(hwndGeneric)) << report;
    }
    // The game over screen leaves on a click; the reinforcement report by its leave button.
    ASSERT_EQ(change_phase(PHASE_GAME_OVER), 1);
    send_window_message(hwndGeneric, MSG_LEFT_DOWN, 0, make_point_param(100, 100));
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    EXPECT_EQ(gMenuShown, 1);
    ASSERT_EQ(change_phase(PHASE_REINFORCEMENT_REPORT), 1);
    // This point lies on the report's leave button, so moving the button in the layout means
    // changing it here.
    send_window_message(hwndGeneric, MSG_LEFT_DOWN, 0, make_point_param(600, 445));
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
}

TEST_F(MenuCommands, TheTentTheCommandMapAndTheHospitalReportOpenWithoutTheBar)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    install_shell_hooks();
    gMapDesc.xsize = 10;
    gMapDesc.ysize = 8;
    // The hospital report belongs to a campaign; with this at 0 its menu item is greyed.
    campaigngame = 1;
    struct Case {
        int command;
        int state;
        int visit;  // the hospital report seen during the battle goes back to it
    };
    for (const Case& c : {Case{40052, PHASE_COMMAND_TENT, 0}, Case{40040, PHASE_COMMAND_MAP, 0},
                          Case{40153, PHASE_HOSPITAL_REPORT, 1}}) {
        ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
        set_menu_bar(0, MENU_BAR_SHOW);
        // Cleared before each command so that a visit noted by one screen cannot be taken for the
        // next one's.
        battle_visit = 0;
        command(c.command);
        EXPECT_EQ(CurrentPhase, c.state) << c.command;
        EXPECT_EQ(gMenuShown, 0) << c.command;
        EXPECT_EQ(menu_restore_pending, 1) << c.command;
        EXPECT_EQ(battle_visit, c.visit) << c.command;
        // The tent and the command map share one window, while the hospital report uses the
        // generic one.
        EXPECT_TRUE(is_window(c.state == PHASE_HOSPITAL_REPORT ? hwndGeneric : hwndCommandTent)) << c.command;
    }
    // The guest of a live link, whose tent would not answer it, stays in the battle.
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    net_guest = 1;
    // Both values are needed to stand for the guest of a live link. The command must then leave
    // the phase alone rather than open the tent.
    gSessionType = 3;
    command(40052);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    net_guest = 0;
    gSessionType = 0;
    battle_visit = 0;
    campaigngame = 0;
}

TEST_F(MenuCommands, TheMapsOverlaysAndHighlightsSwitchFromTheMenuWithTheirChecks)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    ASSERT_TRUE(load_menu_table(&error)) << error;
    set_menu_bar(0, MENU_BAR_SHOW);
    // Looks in the menu now attached and gives -1 for an absent item, so a missing row shows up as
    // a failed comparison instead of a crash.
    const auto checked = [](int id) {
        const MenuBarItem* item = find_menu_item(attached_menu(), id);
        return item ? item->checked : -1;
    };
    command(40156);  // Unit Firepower
    EXPECT_EQ(vok_overlay_on(40156), 1);
    EXPECT_EQ(checked(40156), 1);
    // Overlays of one group exclude each other: turning on 40157 clears 40156 and its mark.
    // Sending 40157 again turns it off and leaves none on.
    command(40157);  // Natural Cover, of the same group
    EXPECT_EQ(vok_overlay_on(40156), 0);
    EXPECT_EQ(checked(40156), 0);
    EXPECT_EQ(checked(40157), 1);
    command(40157);
    EXPECT_EQ(checked(40157), 0);
    command(40175);  // routed units
    EXPECT_EQ(highlight_mode, 3);
    EXPECT_EQ(checked(40175), 1);
    // Highlights share the single value highlight_mode, so choosing another one moves the check
    // mark without a separate command to clear the first.
    command(40176);
    EXPECT_EQ(checked(40175), 0);
    EXPECT_EQ(checked(40176), 1);
}

TEST_F(MenuCommands, UndoWithNothingHeldChangesNothing)
{
    // An arbitrary selection that Undo must leave standing when no message is held.
    CurrentUnit = 3;
    command(40131);
    EXPECT_EQ(CurrentUnit, 3);
    EXPECT_EQ(held_message_pending, 0);
}

TEST_F(MenuCommands, NewAsksBeforeItEndsTheGame)
{
    g_answer = BOX_NO;
    command(40007);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_EQ(g_questions[0], QUESTION_EXIT_GAME);
    // No must leave the queue empty. Yes does not end the game on the spot either: it queues a 'G'
    // message with sub-op 10, which is acted on when the queue is read.
    EXPECT_EQ(local_messages(), 0);
    g_answer = BOX_YES;
    command(40007);
    ASSERT_EQ(local_messages(), 1);
    const GameMessage m = pop_game_message();
    EXPECT_EQ(m.type(), 'G');
    EXPECT_EQ(decode_payload<GameControlPayload>(m).sub_op, 10);
}

TEST_F(MenuCommands, ASaveBetweenMachinesTellsTheOthersAndSavesHereOnce)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    // Two machines and a net game make the command tell the others, and the name set below gives
    // it a file to save to.
    gNumMachines = 2;
    net_game = 1;
    (void)std::snprintf(last_save_name, sizeof last_save_name, "%s", "mine.sav");
    command(40005);
    int saves = 0;
    for (const GameMessage& m : g_sent) {
        // Messages of other types are passed over, so the count covers the control messages alone.
        // Exactly one is allowed, addressed to the other machines and not to this one.
        if (m.type() == 'G') {
            ++saves;
            EXPECT_EQ(m.recipients(), TO_OTHER_MACHINES);
            EXPECT_EQ(decode_payload<GameControlPayload>(m).sub_op, 8);
        }
    }
    EXPECT_EQ(saves, 1);
    // This machine is not told to save again through its own queue.
    EXPECT_EQ(local_messages(), 0);
}

// Adds a running part timer to the command fixture. The clock is moved by hand, so minutes of play
// pass without waiting.
class TurnLimit : public MenuCommands {
protected:
    void SetUp() override
    {
        // Must come first: it creates the window and sets the option defaults, which would
        // otherwise overwrite the limit given below.
        MenuCommands::SetUp();
        show_window(TopLevelWindow, 1);
        // The limit is in minutes, so 5 means 300 seconds. The start time below is kept in
        // seconds, hence the division of the millisecond clock.
        time_limit = 5;
        gPartStartTime = get_wall_time_ms() / 1000;
        // Started last, once the limit and the start time it is measured against are both in
        // place.
        start_part_timer();
    }
    // Runs the frame's due timers for the time given, in half-second steps.
    static void run_for(std::uint32_t ms)
    {
        // A run of 299000 takes 598 steps. Going in small steps lets the timer fire at its own
        // pace, as it would in play, instead of meeting one great jump.
        for (std::uint32_t t = 0; t < ms; t += 500) {
            advance_manual_clock(500);
            WindowMessage m;
            // Moving the clock only makes a timer due; its work is done when the message is
            // dispatched. Each step therefore empties the queue before time moves on.
            while (peek_window_message(&m, 1)) {
                dispatch_window_message(m);
            }
        }
    }
};

TEST_F(TurnLimit, TheSideToMoveEndsItsPartOnceWhenTimeRunsOut)
{
    // One second short of the 300-second limit, where nothing may happen yet; the next run ends at
    // 301 seconds, just past it.
    run_for(299000);
    EXPECT_EQ(local_messages(), 0);
    EXPECT_TRUE(g_questions.empty());
    run_for(2000);
    ASSERT_EQ(local_messages(), 1);
    EXPECT_EQ(pop_game_message().type(), 'T');
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_EQ(g_questions[0], QUESTION_TIME_RAN_OUT);
    run_for(60000);  // the timer is not started again by the frame
    EXPECT_EQ(local_messages(), 0);
}

TEST_F(TurnLimit, TheMachineThatDoesNotPlayTheSideToMoveSendsNothing)
{
    gNumMachines = 2;
    net_game = 1;
    CurrentPlayer = 0;
    LocalSide = 1;
    // Goes 100 seconds past the limit. Side 0 is moving and this machine plays side 1, so it must
    // neither end the part nor tell its player.
    run_for(400000);
    EXPECT_EQ(local_messages(), 0);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(g_questions.empty());
}

TEST_F(TurnLimit, NoLimitNeverEndsAPart)
{
    // Changed after the timer was started with a limit of 5, so the running timer has to read the
    // option again and take 0 as no limit.
    time_limit = 0;
    // This comes to 900 seconds, three times the limit that SetUp gave.
    run_for(3600000 / 4);
    EXPECT_EQ(local_messages(), 0);
}

TEST_F(MenuCommands, AnEditorRoundTripLeavesTheFlagsFileByteForByte)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    // The length is given because the text contains zero bytes; without it the string would stop
    // at the first one and hold a single byte instead of 31.
    const std::string players("\x01\x00\x05\x06\x00\x00\x00\x00\x02\x01\x01\x00\x01\x00\x00\x01"
                              "\x00\x01\x02\x01\x01\x00\x03\x01\x00\x01\x00\x00\x00\x01\x00",
                              31);
    game.write("flags.cfg", players);
    load_option_flags();
    // A value other than 0, so that the 0 seen in the editor must come from entering it.
    time_limit = 10;
    command(40121);
    ASSERT_EQ(gEditMode, 1);
    EXPECT_EQ(time_limit, 0);
    EXPECT_EQ(FOW, 0);
    EXPECT_EQ(MusicOn, 0);
    // These changes belong to the editor's own settings. They must reach neither the file while
    // editing nor the player's options after leaving.
    command(40008);  // an option changed in the editor
    command(40054);
    EXPECT_EQ(game.read("flags.cfg"), players);  // nothing written while editing
    // The same command enters and leaves the editor, depending on the current mode.
    command(40121);
    EXPECT_EQ(gEditMode, 0);
    EXPECT_EQ(gMenuShown, 0);
    // Saving now writes out the options in memory, so equal bytes prove that leaving restored each
    // stored option and not merely that the file was left alone.
    save_option_flags();
    EXPECT_EQ(game.read("flags.cfg"), players);
}

// The editor's Terrain palette stands while the editor runs; its close box
// leaves the editor.
TEST_F(MenuCommands, ClosingThePaletteLeavesTheEditor)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    load_option_flags();
    command(40121);
    ASSERT_EQ(gEditMode, 1);
    ASSERT_TRUE(terrain_palette_open());
    // Closing the palette has to end the editing mode as well as the window, since the palette
    // stands for as long as the editor runs.
    send_window_message(terrain_palette_window(), MSG_CLOSE, 0, 0);
    EXPECT_EQ(gEditMode, 0);
    EXPECT_FALSE(terrain_palette_open());
    // Entering again after the close box checks that the first palette was fully taken down and a
    // new one can be made.
    command(40121);
    EXPECT_TRUE(terrain_palette_open());
    command(40121);  // the menu's way out takes the palette down too
    EXPECT_FALSE(terrain_palette_open());
}

// New from inside the editor leaves it, with the player's options back, so
// that the next battle started is no editor battle.
TEST_F(MenuCommands, NewFromTheEditorLeavesTheEditorFirst)
{
    TestGameFolder game;
    std::string error;
    ASSERT_TRUE(set_game_folder(&error)) << error;
    load_option_flags();
    // Both values are the opposite of what the editor sets, so the change on entering and the
    // return on leaving can each be seen.
    FOW = 1;
    LOF = 0;
    command(40121);
    ASSERT_EQ(gEditMode, 1);
    ASSERT_EQ(FOW, 0);
    ASSERT_EQ(LOF, 1);
    g_answer = BOX_NO;
    command(40007);
    // The question comes before the editor is left, so a No must find the mode untouched.
    EXPECT_EQ(gEditMode, 1) << "No keeps the editor";
    g_answer = BOX_YES;
    command(40007);
    EXPECT_EQ(gEditMode, 0);
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(LOF, 0);
    // The editor is no battle in play: the title comes back at once.
    EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
    // The game type is cleared as well, so the title screen starts without a choice left over from
    // the editor.
    EXPECT_EQ(GameType, GAME_TYPE_UNDECIDED);
}

}  // namespace
