// The menu commands: the gate, the player check and each command's work.
#include "shell/menu_commands.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/saved_game.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "editor/army_dialogs.h"
#include "editor/scenario_setup.h"
#include "editor/terrain_mod_dialog.h"
#include "editor/map_tools.h"
#include "editor/terrain_palette.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/music.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "shell/about_box.h"
#include "shell/briefing_screen.h"
#include "shell/chat_window.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/help_window.h"
#include "shell/idle_step.h"
#include "shell/load_save_screen.h"
#include "shell/main_screen.h"
#include "shell/menu_bar.h"
#include "shell/option_bytes.h"
#include "shell/options_dialogs.h"
#include "shell/phase_change.h"
#include "shell/window_title.h"
#include "net/modem_chat.h"
#include "view/button_bar1.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/map_window.h"
#include "view/report_screens.h"
#include "view/resupply_window.h"
#include "view/screen_sprites.h"
#include "view/unit_panels.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_overview.h"
#include "view/vok/vok_unit_sprites.h"
#include "view/units_to_move.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_overview.h"
#include "view/vok/vok_unit_sprites.h"
#include "view/weapon_purchase.h"

char last_save_name[SAVE_NAME_LEN] = {};
std::uint8_t editor_kept_options[31] = {};
int editor_options_kept = 0;
int not_built_count = 0;
int not_built_last = 0;
LOCAL_STATE(last_save_name);
LOCAL_STATE(editor_kept_options);
LOCAL_STATE(editor_options_kept);
SCRATCH_STATE(not_built_count);
SCRATCH_STATE(not_built_last);

namespace {

constexpr int kSlotQuestionCaption = 378;
constexpr int kSlotAbortGame = 214;
constexpr int kSlotNiceTry = 379;
constexpr int kSlotReassignRefused = 490;
constexpr int kSlotReassignHow = 491;
constexpr int kGameControlNewGame = 10;
constexpr int kMusicByScreen = -2;
constexpr int kMusicRestart = -1;
constexpr int kTurnDisplayRepaint = MSG_REPAINT;

// What a command asks before it runs.
enum CommandNeeds : unsigned {
    NEEDS_NOTHING = 0,
    NEEDS_PLAYER = 1,       // the player check
    NEEDS_VOK = 2,          // the vok engine only
    NEEDS_NOT_PLACING = 4,  // not while a unit is placed
    NEEDS_UNIT = 8,         // a unit selected
    NEEDS_EDITOR = 16,
    NEEDS_CAMPAIGN = 32,
    NEEDS_NOT_EDITOR = 64,
};

struct MenuCommand {
    int first;
    int last;
    unsigned needs;
    // Null: the command's screen or dialog is not built yet.
    void (*run)(int command);
};

void trace(const char* text)
{
    (void)tarni_log(TRACE_GENERAL, "%s", text);
}

void redraw_map()
{
    refresh_map_window(1);
}

void ask_exit(int command)
{
    (void)command;
    const int answer = request_message_choice(QUESTION_EXIT_GAME, ASK_THIS_MACHINE, BOX_TYPE_YES_NO,
                                              message_string(kSlotQuestionCaption), "%s",
                                              message_string(kSlotAbortGame));
    if (answer == BOX_YES) {
        trace("PM exit game");
        post_window_message(TopLevelWindow, MSG_CLOSE, 0, 0);
    }
}

// The game-control message with a name, to the machines given.
void send_game_control(int sub_op, const char* name, int recipients)
{
    GameMessage m = blank_game_message('G', NO_NOTHING);
    GameControlPayload p{};
    p.sub_op = sub_op;
    if (name) {
        p.set_name(name);
    }
    encode_payload(p, m);
    m.set_recipients(recipients);
    send_game_message(m);
}

// False when the save failed (the player was shown why).
bool save_under(const char* name)
{
    // A name this machine refuses goes to no other machine either.
    std::string error;
    if (!check_saved_game_name(name, saved_game_folder(gNumMachines), &error)) {
        return save_game_files(name, &error);  // refuses it and tells the player why
    }
    // The other machines are told to save; this machine saves once, itself.
    broadcast_save_game(name);
    return save_game_files(name, &error);
}

// The game's overview written under a temporary name of the saved games'
// folder, for the save screen to show while no save is chosen; empty when it
// cannot be written.
std::string write_temporary_overview()
{
    const char* path = make_data_file_path("tmpview.tmp", saved_game_folder(gNumMachines));
    std::string error;
    if (!path || !save_overview_picture(path, &error)) {
        return "";
    }
    return path;
}

void save_game(int command)
{
    const std::string picture = write_temporary_overview();
    if (can_save_game_now()) {
        trace(command == 40005 ? "PM save game" : "PM save game as");
        if (command == 40005 && last_save_name[0]) {
            (void)save_under(last_save_name);
        } else {
            char name[SAVE_NAME_LEN] = {};
            // A name whose save failed is not kept for the next Save.
            if (run_load_save_screen(TopLevelWindow, name, sizeof name, LOAD_SAVE_SAVE_GAME, 1, 0,
                                     picture.empty() ? nullptr : picture.c_str()) == LOAD_SAVE_ACCEPTED &&
                save_under(name)) {
                (void)std::snprintf(last_save_name, sizeof last_save_name, "%s", name);
            }
        }
    }
    if (!picture.empty()) {
        (void)std::remove(picture.c_str());
    }
    repaint_bar_windows();
    redraw_map();
    if (campaign_battle_over) {
        change_phase(PHASE_BATTLE_RESULT);
    }
}

void load_game(int)
{
    char name[SAVE_NAME_LEN] = {};
    if (can_load_game_now() &&
        run_load_save_screen(TopLevelWindow, name, sizeof name, LOAD_SAVE_LOAD_GAME, 1, 0, nullptr) ==
            LOAD_SAVE_ACCEPTED) {
        trace("PM load game");
        // The other machine is asked to load the same game only once it loaded here.
        std::string error;
        if (load_game_files(name, &error) == LOAD_GAME_DONE) {
            broadcast_load_saved_game(name);
        }
    }
    repaint_bar_windows();
    redraw_map();
    invalidate_window(TopLevelWindow, nullptr, 0);
    update_window(TopLevelWindow);
}

void leave_editor();

void new_game(int command)
{
    (void)command;
    // Ending a game in progress is asked first, as Exit asks.
    if (CurrentPhase != PHASE_START_UP) {
        const int answer = request_message_choice(QUESTION_EXIT_GAME, ASK_THIS_MACHINE, BOX_TYPE_YES_NO,
                                                  message_string(kSlotQuestionCaption), "%s",
                                                  message_string(kSlotAbortGame));
        if (answer != BOX_YES) {
            return;
        }
    }
    // The editor is no battle in play, so the new game's message would be
    // refused: it is left here and the title comes back straight away; a
    // battle started after it is no editor battle.
    if (gEditMode) {
        leave_editor();
        go_to_new_game(0);
        return;
    }
    send_game_control(kGameControlNewGame, nullptr, TO_ALL_MACHINES);
}

void flip(std::uint8_t& option)
{
    option = option ? 0 : 1;
}

void toggle_grid(int)
{
    trace("PM toggle grid");
    flip(ShowGrid);
    redraw_map();
    save_option_flags();
}

void toggle_overview(int)
{
    trace("PM toggle overview");
    if (hwndOverview && is_window_visible(hwndOverview)) {
        overview_shown = 0;
        show_window(hwndOverview, 0);
    } else {
        overview_shown = 1;
        if (hwndOverview) {
            show_window(hwndOverview, 1);
            send_window_message(hwndOverview, MSG_MAP_REDRAW, 0, 0);
        }
    }
    check_menu_item(attached_menu(), 40021, overview_shown);
}

void set_play_level(int command)
{
    static const char* const kTraces[] = {"PM beg mode", "PM int mode", "PM adv mode"};
    trace(kTraces[command - 40029]);
    play_level = command - 40029;
    save_option_flags();
}

void toggle_video(int)
{
    trace("PM toggle video");
    if (!command_line_no_videos) {
        flip(VideoOn);
        save_option_flags();
    }
}

void toggle_sound(int)
{
    trace("PM toggle sfx");
    if (!command_line_no_sound) {
        flip(SoundFxOn);
        save_option_flags();
    }
}

void toggle_music(int)
{
    trace("PM toggle music");
    if (command_line_no_music) {
        return;
    }
    if (MusicOn) {
        stop_phase_music();
        MusicOn = 0;
    } else {
        MusicOn = static_cast<std::uint8_t>(MusicKind + 1);
        select_music(TopLevelWindow, kMusicByScreen);
    }
    save_option_flags();
}

void toggle_move_area(int)
{
    trace("PM toggle move area");
    flip(ShowMoveArea);
    save_option_flags();
    redraw_map();
}

}  // namespace

void toggle_full_visibility()
{
    trace("PM visibility");
    grey_menu_item(attached_menu(), 40141, 1);
    if (FOW == 1) {
        FOW = 0;
        LOS = 0;
    } else {
        FOW = 1;
        grey_menu_item(attached_menu(), 40141, 0);
    }
    save_option_flags();
    VOK_update_spotted_units(CurrentPlayer);
    redraw_map();
}

namespace {

void full_visibility(int)
{
    toggle_full_visibility();
}

void set_music_kind(int command)
{
    static const char* const kTraces[] = {"PM toggle alternate music", "PM toggle random music",
                                          "PM toggle hist music"};
    static const std::uint8_t kKinds[] = {1, 2, 0};
    trace(kTraces[command - 40073]);
    if (command_line_no_music) {
        return;
    }
    MusicKind = kKinds[command - 40073];
    // The Options' radios show the kind through the music mode: both agree.
    if (MusicOn) {
        MusicOn = static_cast<std::uint8_t>(MusicKind + 1);
    }
    save_option_flags();
    select_music(TopLevelWindow, kMusicRestart);
}

void center_on_unit(int)
{
    gProgrammaticClick = 1;
    VOK_center_view_on_hex(-1, CurrentUnit);
    gProgrammaticClick = 0;
}

void toggle_chat(int)
{
    // Over the serial line the chat has a dialog of its own, open on both machines.
    if (gSessionType == SESSION_SERIAL) {
        toggle_chat_mode();
        return;
    }
    if (chat_mode) {
        HideChatWindow();
    } else {
        ShowChatWindow();
    }
}

void end_turn(int)
{
    trace("PM end turn");
    // The level for the units that did nothing is chosen on the machine that
    // ends the part, and travels in the message.
    const int level = eot_resupply[CurrentPlayer == 1 ? 1 : 0] ? VOK_run_resupply_window(-1, 0, -1) : SUPPLY_NONE;
    (void)send_end_of_turn(CurrentPlayer, level);
}

void toggle_menu(int)
{
    trace("PM toggle menu");
    set_menu_bar(1, MENU_BAR_TOGGLE);
}

void toggle_combat_report(int)
{
    trace("PM Toggled combat rpt");
    ShowCombatReport = ShowCombatReport != 0 ? REPORT_NEVER : REPORT_ALWAYS;
    save_option_flags();
}

// The casualty and reinforcement reports: the battle screen shows the menu
// bar again, as it was, when play comes back to it.
void open_report_screen(int command)
{
    trace(command == 40085 ? "PM casualty rpt" : "PM Turned on reinf rpt");
    menu_restore_pending = gMenuShown;
    set_menu_bar(0, MENU_BAR_HIDE);
    change_phase(command == 40085 ? PHASE_GAME_OVER : PHASE_REINFORCEMENT_REPORT);
}

// The command map, the command tent and the hospital report seen during the
// battle; the hospital report then goes back to the battle.
void open_campaign_screen(int command)
{
    // The tent's objects do not react at the joining machine of a live link,
    // which would have no way back from it.
    if (command == 40052 && is_live_link_guest()) {
        play_sound_effect(SFX_REFUSED, 1);
        return;
    }
    trace(command == 40040 ? "PM goto cm" : "PM goto ct");
    menu_restore_pending = gMenuShown;
    set_menu_bar(0, MENU_BAR_HIDE);
    if (command == 40153) {
        battle_visit = 1;
    }
    change_phase(command == 40040 ? PHASE_COMMAND_MAP : command == 40052 ? PHASE_COMMAND_TENT : PHASE_HOSPITAL_REPORT);
}

void end_of_turn_resupply(int command)
{
    const int side = command - 40102;
    if (side != CurrentPlayer || (modem_game && side != LocalSide)) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, message_string(kSlotQuestionCaption),
                               "%s", message_string(kSlotNiceTry));
        return;
    }
    trace(side == 0 ? "PM IDM_EOT_CONF_RESUPPLY" : "PM IDM_EOT_UNION_RESUPPLY");
    flip(eot_resupply[side]);
    save_option_flags();
}

void toggle_auto_center(int)
{
    flip(AutoCenter);
    save_option_flags();
}

// The log switches of the command line, flipped and shown by their names.
void toggle_log_switch(int command)
{
    if (command == 40111) {
        command_line_combat_log = command_line_combat_log ? 0 : 1;
        (void)warning_message("command_line_no_combat_log=%d", command_line_combat_log);
    } else if (command == 40112) {
        command_line_no_modem_log = command_line_no_modem_log ? 0 : 1;
        (void)warning_message("command_line_no_modem_log=%d", command_line_no_modem_log);
    } else {
        command_line_trace_log = command_line_trace_log ? 0 : 1;
        (void)warning_message("command_line_no_tarni_log=%d", command_line_trace_log);
    }
}

// Who the computer plays, switched at this machine: none (hot seat), the
// second side or the first. A game of two machines keeps its sides.
void switch_computer_side(int command)
{
    if (gNumMachines >= 2) {
        return;
    }
    static const char* const kTexts[] = {"Turning off AI", "AI is now player 2", "AI is now player 1"};
    if (warning_message("%s", kTexts[command - 40107]) != BOX_YES) {
        return;
    }
    if (command == 40107) {
        GameType = GAME_TYPE_HOT_SEAT;
    } else {
        GameType = command == 40108 ? GAME_TYPE_COMPUTER_SIDE_1 : GAME_TYPE_COMPUTER_SIDE_0;
        LocalSide = command == 40108 ? 0 : 1;
    }
}

// A text of the string table with its first two "%s" filled; the table's
// texts are data, never a format.
std::string fill_names(const char* text, const char* first, const char* second)
{
    std::string out = text;
    const char* names[] = {first, second};
    std::size_t at = 0;
    for (const char* name : names) {
        at = out.find("%s", at);
        if (at == std::string::npos) {
            break;
        }
        out.replace(at, 2, name);
        at += std::strlen(name);
    }
    return out;
}

// A division commander moves from the selected unit to one of his units:
// the unit must have one with it and its full movement points; the map's
// clicks finish the placing.
void reassign_commanders(int)
{
    if (is_ai_turn()) {
        return;
    }
    const UnitData& u = gUnitDataTable[CurrentUnit];
    const bool full_moves = u.unittype_addr >= 0 && u.unittype_addr < gNumUnitTypes &&
                            u.move_points == gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].movement;
    if (u.attached_id == NO_NOTHING || u.attached_addr < 0 || u.attached_addr >= gNumOrgs || !full_moves) {
        request_message_choice(QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "", "%s",
                               message_string(kSlotReassignRefused));
        return;
    }
    const OrgData& org = gOrgTable[u.attached_addr];
    const char* rank = "";
    const char* name = "";
    if (org.leader_addr >= 0 && org.leader_addr < gNumLeaders) {
        const LeaderData& l = gLeaderTable[org.leader_addr];
        name = l.name;
        if (l.rank_addr >= 0 && l.rank_addr < static_cast<int>(gRankTable.size())) {
            rank = gRankTable[static_cast<std::size_t>(l.rank_addr)].name;
        }
    }
    request_message_choice(QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "", "%s",
                           fill_names(message_string(kSlotReassignHow), rank, name).c_str());
    // The placing record stands for the organisation whose commander moves.
    gPlacingUnit = UnitData{};
    gPlacingUnit.id = NO_NOTHING;
    gPlacingUnit.org_id = org.id;
    gPlacingUnit.org_addr = u.attached_addr;
    gPlacingUnit.side = u.side;
    gPlacingUnit.arrival_turn = u.arrival_turn;
    gPlacingUnit.hex = NO_NOTHING;
    gPlacingUnit.attached_id = NO_NOTHING;
    gPlacingMode = 1;
    redraw_map();
}

// The editor's settings are its own: the player's are kept on entry, nothing
// is written while it runs, and the kept ones come back when it ends.
void leave_editor()
{
    gEditMode = 0;
    close_terrain_palette();
    set_menu_bar(0, MENU_BAR_HIDE);
    if (editor_options_kept) {
        set_option_bytes(editor_kept_options, NUM_OPTION_BYTES);
        editor_options_kept = 0;
    }
    clear_editor_cursor_set();
    update_main_window_title();
    redraw_map();
}

void editor_mode(int)
{
    if (gEditMode) {
        leave_editor();
        return;
    }
    get_option_bytes(editor_kept_options);
    editor_options_kept = 1;
    gEditMode = 1;
    set_editor_cursor_set();
    if (gMenuShown) {
        set_menu_bar(0, MENU_BAR_SHOW);
    }
    currenttime = 7;
    redraw_main_screen(0);
    update_main_window_title();
    time_limit = 0;
    FOW = 0;
    LOS = 0;
    MusicOn = 0;
    LOF = 1;
    send_window_message(TopLevelWindow, MSG_COMMAND, 40165, 0);
    send_window_message(TopLevelWindow, MSG_COMMAND, 40166, 0);
    open_terrain_palette();
    redraw_map();
}

// The editor's scenario commands: Scenario Setup is the modeless dialog.
void scenario_setup(int)
{
    if (hModeless && !is_window(hModeless)) {
        hModeless = NO_WINDOW;
    }
    if (!hModeless) {
        hModeless = open_scenario_setup();
    }
}

void clear_terrain_mods(int)
{
    clear_all_terrain_modifiers();
    redraw_map();
}

void new_scenario(int)
{
    new_scenario_command();
    set_menu_bar(1, MENU_BAR_SHOW);
}

void save_scenario_as(int)
{
    save_scenario_as_command();
}

void undo(int)
{
    if (!held_message_pending) {
        play_sound_effect(SFX_REFUSED, 1);
        return;
    }
    if (!undo_held_message()) {
        return;
    }
    if (gProgrammaticClick) {
        VOK_center_view_on_hex(-1, CurrentUnit);
    }
    if (hwndTurnDisplay) {
        send_window_message(hwndTurnDisplay, kTurnDisplayRepaint, 0, 0);
    }
}

void toggle_line_of_sight(int)
{
    LOS = LOS == 1 ? 0 : 1;
    check_menu_item(attached_menu(), 40141, LOS == 1);
    save_option_flags();
    VOK_update_spotted_units(CurrentPlayer);
    redraw_map();
}

void toggle_line_of_fire(int)
{
    LOF = LOF == 1 ? 0 : 1;
    check_menu_item(attached_menu(), 40142, LOF == 1);
    save_option_flags();
    redraw_map();
}

// Show Los, Show Los Path and Check Los: one of them on at a time, the
// others greyed while it is.
void line_of_sight_display(int command)
{
    trace("PM toggle los");
    const bool on = toggle_los_display(command) != 0;
    for (int id = 40128; id <= 40130; ++id) {
        if (id == command) {
            check_menu_item(attached_menu(), id, on);
        } else {
            grey_menu_item(attached_menu(), id, on);
        }
    }
}

void set_time_limit(int command)
{
    static const int kLimits[] = {5, 10, 15, 0};
    time_limit = kLimits[command - 40144];
    for (int id = 40144; id <= 40147; ++id) {
        check_menu_item(attached_menu(), id, id == command);
    }
}

void toggle_auto_resolution(int)
{
    flip(auto_resolution);
    check_menu_item(attached_menu(), 40148, auto_resolution);
}

void drop_placed_unit(int)
{
    gPlacingMode = 0;
    redraw_map();
}

void do_nothing(int) {}

void walk_units_to_move(int command)
{
    if (command == 40055) {
        select_next_unit_command(0);
    } else {
        select_previous_unit_command(0);
    }
}

void skip_current_unit(int)
{
    mark_current_unit_done();
}

void toggle_panel_data(int command)
{
    const int side = command == 40091 ? 1 : 0;
    (void)tarni_log(TRACE_GENERAL, "%s", side == 0 ? "PM change conf window" : "PM change union window");
    toggle_unit_panel_page(side);
}

void objectives_report(int)
{
    show_objectives_report();
}

void options_dialog(int)
{
    (void)run_options_dialog();
    update_menu_state();
}

void game_speed_dialog(int)
{
    (void)run_game_speed_dialog();
}

void about_box(int)
{
    (void)run_about_box();
}

void help_window(int command)
{
    trace(command == 40077 ? "PM help 2" : "PM help");
    (void)run_help_window(command == 40077 ? HELP_TAB_CONTENTS : HELP_TAB_SEARCH);
}

// During a battle the weapon screen only shows; the battle screen shows the
// menu bar again, as it was, when play comes back to it.
void open_weapon_purchase(int)
{
    trace("PM goto ct");
    menu_restore_pending = gMenuShown;
    set_menu_bar(0, MENU_BAR_HIDE);
    battle_visit = 1;
    change_phase(PHASE_WEAPON_PURCHASE);
}

// The command table, in id order. Null routines are not built yet: their
// screens or dialogs come with the screens they belong to.
const MenuCommand kCommands[] = {
    {40001, 40001, NEEDS_PLAYER, ask_exit},
    {40005, 40005, NEEDS_PLAYER, save_game},
    {40006, 40006, NEEDS_PLAYER, load_game},
    {40007, 40007, NEEDS_NOTHING, new_game},
    {40008, 40008, NEEDS_PLAYER, toggle_grid},
    {40021, 40021, NEEDS_PLAYER, toggle_overview},
    {40029, 40031, NEEDS_PLAYER, set_play_level},
    {40035, 40035, NEEDS_PLAYER, toggle_video},
    {40036, 40036, NEEDS_PLAYER, toggle_sound},
    {40037, 40037, NEEDS_PLAYER, toggle_music},
    {40040, 40040, NEEDS_PLAYER, open_campaign_screen},  // the command map
    {40052, 40052, NEEDS_PLAYER, open_campaign_screen},  // the command tent
    {40053, 40053, NEEDS_PLAYER, about_box},
    {40054, 40054, NEEDS_PLAYER, toggle_move_area},
    {40055, 40056, NEEDS_NOT_PLACING | NEEDS_PLAYER, walk_units_to_move},
    {40072, 40072, NEEDS_PLAYER, full_visibility},
    {40073, 40075, NEEDS_PLAYER, set_music_kind},
    {40076, 40076, NEEDS_PLAYER | NEEDS_UNIT, center_on_unit},
    {40077, 40077, NEEDS_PLAYER, help_window},  // the contents
    {40084, 40084, NEEDS_PLAYER, help_window},  // the search
    {40085, 40085, NEEDS_PLAYER, open_report_screen},
    {40086, 40086, NEEDS_PLAYER, end_turn},
    {40087, 40089, NEEDS_PLAYER | NEEDS_UNIT, press_button_bar1_button},
    {40090, 40091, NEEDS_PLAYER, toggle_panel_data},
    {40093, 40093, NEEDS_PLAYER, toggle_menu},
    {40094, 40094, NEEDS_NOT_PLACING, skip_current_unit},
    {40095, 40095, NEEDS_UNIT, reassign_commanders},
    {40096, 40096, NEEDS_PLAYER, open_report_screen},
    {40097, 40097, NEEDS_PLAYER, objectives_report},
    {40098, 40098, NEEDS_PLAYER, toggle_combat_report},
    {40099, 40099, NEEDS_NOTHING, toggle_chat},
    {40102, 40103, NEEDS_PLAYER, end_of_turn_resupply},
    {40104, 40104, NEEDS_PLAYER, toggle_auto_center},
    {40107, 40109, NEEDS_NOTHING, switch_computer_side},
    {40110, 40110, NEEDS_PLAYER, game_speed_dialog},
    {40111, 40113, NEEDS_NOTHING, toggle_log_switch},
    {40117, 40117, NEEDS_VOK, save_scenario_as},
    {40118, 40118, NEEDS_VOK, [](int) { open_unit_organization_dialog(); }},
    {40120, 40120, NEEDS_VOK, [](int) { open_create_leader_dialog(); }},
    {40121, 40121, NEEDS_VOK, editor_mode},
    {40122, 40122, NEEDS_EDITOR, scatter_cover_command},  // listed on no menu
    {40124, 40124, NEEDS_EDITOR, scenario_setup},
    {40126, 40126, NEEDS_NOTHING, nullptr},  // the campaign file dialog
    {40128, 40130, NEEDS_VOK | NEEDS_PLAYER, line_of_sight_display},
    {40131, 40131, NEEDS_NOTHING, undo},
    {40133, 40133, NEEDS_VOK, clear_terrain_mods},
    {40139, 40139, NEEDS_NOTHING, new_scenario},
    {40141, 40141, NEEDS_PLAYER, toggle_line_of_sight},
    {40142, 40142, NEEDS_PLAYER, toggle_line_of_fire},
    {40143, 40143, NEEDS_PLAYER, save_game},
    {40144, 40147, NEEDS_NOTHING, set_time_limit},
    {40148, 40148, NEEDS_NOTHING, toggle_auto_resolution},
    {40149, 40149, NEEDS_NOTHING, options_dialog},
    {40152, 40152, NEEDS_NOT_EDITOR | NEEDS_PLAYER, open_weapon_purchase},
    {40153, 40153, NEEDS_CAMPAIGN | NEEDS_PLAYER, open_campaign_screen},  // the hospital report
    {40168, 40168, NEEDS_NOTHING, drop_placed_unit},
    {40172, 40173, NEEDS_NOTHING, do_nothing},
};

// The map's own displays, carried out by the view.
void zoom_map(int)
{
    toggle_map_zoom();
    check_menu_item(attached_menu(), 40132, gZoomedOut != 0);
}

void toggle_highlight(int command)
{
    toggle_unit_highlight_mode(command);
    update_menu_state();
}

void toggle_overlay(int command)
{
    toggle_vok_hex_info_overlay(command);
    update_menu_state();
}

void times_defended_markers(int)
{
    toggle_times_defended_markers();
    check_menu_item(attached_menu(), 40151, times_defended_shown != 0);
}

const ViewCommand kViewCommands[] = {
    {40132, 40132, zoom_map},
    {40151, 40151, times_defended_markers},
    {40154, 40154, toggle_highlight},
    {40156, 40160, toggle_overlay},
    {40163, 40167, toggle_overlay},
    {40170, 40171, toggle_overlay},
    {40174, 40178, toggle_highlight},
};

// The row of a table of id ranges that holds the id, null for none.
template <class Row, std::size_t N>
const Row* find_row(const Row (&table)[N], int id)
{
    for (const Row& c : table) {
        if (id >= c.first && id <= c.last) {
            return &c;
        }
    }
    return nullptr;
}

const MenuCommand* find_command(int id)
{
    return find_row(kCommands, id);
}

const ViewCommand* find_view_command(int id)
{
    return find_row(kViewCommands, id);
}

// The needs that refuse the command without a sound, then the player check.
bool command_may_run(unsigned needs)
{
    const RuleEngine* engine = engine_in_play();
    if ((needs & NEEDS_VOK) && !(engine && engine->map_tools)) {
        return false;
    }
    if ((needs & NEEDS_NOT_PLACING) && gPlacingMode) {
        return false;
    }
    if ((needs & NEEDS_EDITOR) && !gEditMode) {
        return false;
    }
    if ((needs & NEEDS_NOT_EDITOR) && gEditMode) {
        return false;
    }
    if ((needs & NEEDS_CAMPAIGN) && !campaigngame) {
        return false;
    }
    if ((needs & NEEDS_PLAYER) && !check_player_can_act(1)) {
        return false;
    }
    if ((needs & NEEDS_UNIT) && CurrentUnit < 0) {
        return false;
    }
    return true;
}

}  // namespace

bool menu_commands_allowed(int state)
{
    return !screen_has(state, SCREEN_NO_MENU);
}

bool menu_command_built(int command)
{
    if (const MenuCommand* c = find_command(command)) {
        return c->run != nullptr;
    }
    if (const ViewCommand* v = find_view_command(command)) {
        return v->run != nullptr;
    }
    return false;
}

void say_not_built(int command)
{
    ++not_built_count;
    not_built_last = command;
    char label[MENU_TEXT_LEN + 16] = "This command";
    if (const MenuBarItem* item = find_menu_item(attached_menu(), command)) {
        menu_item_label(item->text, label, static_cast<int>(sizeof label));
    }
    (void)tarni_log(TRACE_GENERAL, "PM command %d is not built yet", command);
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Ironvale", "%s: not built yet.", label);
}

const ViewCommand* view_commands(int* count)
{
    *count = static_cast<int>(sizeof kViewCommands / sizeof kViewCommands[0]);
    return kViewCommands;
}

LParam handle_menu_command(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    (void)window;
    (void)message;
    (void)lparam;
    const int id = static_cast<int>(wparam & 0xFFFF);
    if (!menu_commands_allowed(CurrentPhase) || id < FIRST_MENU_COMMAND || id > LAST_MENU_COMMAND) {
        return 0;
    }
    if (const ViewCommand* v = find_view_command(id)) {
        if (v->run) {
            v->run(id);
        } else {
            say_not_built(id);
        }
        return 0;
    }
    const MenuCommand* c = find_command(id);
    if (!c || !command_may_run(c->needs)) {
        return 0;
    }
    if (c->run) {
        c->run(id);
    } else {
        say_not_built(id);
    }
    return 0;
}

void start_part_timer()
{
    if (is_window(TopLevelWindow)) {
        set_window_timer(TopLevelWindow, TURN_LIMIT_TIMER, TURN_LIMIT_INTERVAL_MS, nullptr);
    }
}

void turn_limit_tick()
{
    update_main_window_title();
    if (time_limit == 0 || get_wall_time_ms() / 1000 - gPartStartTime <= static_cast<long long>(time_limit) * 60) {
        return;
    }
    kill_window_timer(TopLevelWindow, TURN_LIMIT_TIMER);
    // The end of the part is sent by the machine that plays the side to move
    // only; the other machine hears of it through that message.
    if (!side_played_at_this_machine(CurrentPlayer)) {
        return;
    }
    show_window(TopLevelWindow, 1);
    set_foreground_window(TopLevelWindow);
    request_message_choice(QUESTION_TIME_RAN_OUT, ASK_THIS_MACHINE, BOX_TYPE_OK, message_string(kSlotQuestionCaption),
                           "%s", message_string(433));
    // The part ends as when its last unit is done.
    end_side_part_here();
}

void reset_menu_commands()
{
    gPlacingMode = 0;
    gProgrammaticClick = 0;
    last_save_name[0] = 0;
    editor_options_kept = 0;
    not_built_count = 0;
    not_built_last = 0;
}
RESET_ENTRY(reset_menu_commands);
