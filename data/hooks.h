// What the game (the data and the rules) asks of the layers above it, one
// struct per layer that answers: the battle view, the shell, the computer
// player, the link and the editor. Each of those layers fills its own struct
// in its own install function at start-up; each default does the least that a
// game without that layer needs (one machine, no screen, no computer player).
//
// The battle view and the shell only show and ask: none of their hooks may
// change the game's state. Their hooks are watched ones, so that a test can
// check every call of them.
#pragma once

#include <string>
#include <type_traits>

#include "platform/sound_pump.h"
#include "platform/support_helpers.h"

struct GameMessage;

// Set by the tests around every call of a battle-view or shell hook; unset
// in the game.
struct PresentationHookWatch {
    void (*before)(const char* hook) = nullptr;
    void (*after)(const char* hook) = nullptr;
};
inline PresentationHookWatch presentation_hook_watch;

// A hook of the battle view or the shell: a function pointer with its name,
// called through the watch when one is set. The defaults declared here do
// nothing, so only a function installed over one is watched.
template <class Signature>
class WatchedHook;

template <class R, class... Args>
class WatchedHook<R(Args...)> {
public:
    using Function = R (*)(Args...);

    template <class F>
        requires std::is_convertible_v<F, Function>
    WatchedHook(const char* name, F function) : name_(name), function_(function)
    {
    }
    template <class F>
        requires std::is_convertible_v<F, Function>
    WatchedHook& operator=(F function)
    {
        function_ = function;
        installed_ = true;
        return *this;
    }

    explicit operator bool() const { return function_ != nullptr; }
    const char* name() const { return name_; }

    R operator()(Args... args) const
    {
        if (!installed_ || !presentation_hook_watch.before) {
            return function_(args...);
        }
        presentation_hook_watch.before(name_);
        if constexpr (std::is_void_v<R>) {
            function_(args...);
            presentation_hook_watch.after(name_);
        } else {
            R result = function_(args...);
            presentation_hook_watch.after(name_);
            return result;
        }
    }

private:
    const char* name_;
    Function function_;
    bool installed_ = false;
};

// The battle view: the map, the overview, the unit panels, the units-to-move
// list, the message lines, the pictures, sounds and clips of a battle. The
// view fills it (view/view_hooks.cpp). The rules call it for this machine's
// screen only; nothing the game keeps depends on it.
struct BattleViewHooks {
    // ---- the map and the overview ----
    // Loads the terrain tile pages and the sprites of the tiles in use.
    WatchedHook<void(int flag)> VOK_load_hex_sprite_pages{"VOK_load_hex_sprite_pages", [](int) {}};
    // Puts the first column and row of the map view.
    WatchedHook<void(int column, int row)> set_view_origin{"set_view_origin", [](int, int) {}};
    // Centres the view on the hex (or, with a unit, on its hex) and redraws.
    WatchedHook<void(int hex, int unit)> VOK_center_view_on_hex{"VOK_center_view_on_hex", [](int, int) {}};
    // Centres the view on the army of the side seen at this machine, whatever
    // the automatic centring: a start or a load has no view of its own to keep.
    WatchedHook<void()> center_view_on_army{"center_view_on_army", [] {}};
    // Redraws the map window (the argument is passed on).
    WatchedHook<void(int flag)> refresh_map_window{"refresh_map_window", [](int) {}};
    // Moves the map picture by one straight step (directions 1 to 4).
    WatchedHook<void(int direction)> scroll_map_view{"scroll_map_view", [](int) {}};
    // Redraws the overview at once (non-zero) or marks it for its next paint (0).
    WatchedHook<void(int flag)> refresh_overview_window{"refresh_overview_window", [](int) {}};
    // Draws the game cursor again for the window it was last over.
    WatchedHook<void()> refresh_mouse_cursor{"refresh_mouse_cursor", [] {}};
    // Puts the overview map's frame back at its start.
    WatchedHook<void()> reset_overview_frame{"reset_overview_frame", [] {}};
    // The title of the overview window; null while there is none.
    WatchedHook<void(const char* title)> set_overview_window_title{"set_overview_window_title", nullptr};
    // Writes the overview picture of the map (host path); false with the fault.
    WatchedHook<bool(const char* path, std::string* error)> write_overview_picture{
        "write_overview_picture", [](const char*, std::string*) { return true; }};
    // Redraws one hex.
    WatchedHook<void(int hex)> redraw_hex{"redraw_hex", [](int) {}};
    // Centres the view on a step's hex when it lies near the view's edge.
    WatchedHook<void(int hex)> follow_step{"follow_step", [](int) {}};
    // The map's work after a move, and the end of its pending move.
    WatchedHook<void()> after_move{"after_move", [] {}};
    WatchedHook<void()> clear_pending_move{"clear_pending_move", [] {}};

    // ---- pictures and light ----
    // Recomputes the strength classes of the unit pictures after a change of the unit table.
    WatchedHook<void()> compute_unit_strength_classes{"compute_unit_strength_classes", [] {}};
    // Loads the overview tiles, terrain portraits and terrain-modifier pictures of a battle about to start.
    WatchedHook<void()> load_battle_pictures{"load_battle_pictures", [] {}};
    // The sprites of the battle screen cut from their sheets, before a battle
    // is loaded over a screen that is not the battle's.
    WatchedHook<void()> load_all_screen_sprites{"load_all_screen_sprites", [] {}};
    // The day or night art of the map after a change of light: overview
    // tiles, terrain portraits, hex sprite pages, terrain-modifier sprites and
    // the fixed map sprites.
    WatchedHook<void()> reload_light_art{"reload_light_art", [] {}};
    // The main screen's art for the light of the time of day, and a copy of
    // the palette kept.
    WatchedHook<void()> redraw_main_screen{"redraw_main_screen", [] {}};

    // ---- the selection, the panels and the units-to-move list ----
    // Whether the player at this machine may see the unit.
    WatchedHook<int(int unit)> VOK_is_unit_visible{"VOK_is_unit_visible", [](int) { return 0; }};
    // Makes CurrentUnit the selected unit on the screen.
    WatchedHook<void()> select_current_unit{"select_current_unit", [] {}};
    // Selects the unit (previous: the unit selected before, or -1) and
    // repaints the unit panels.
    WatchedHook<void(int previous, int unit)> select_unit_and_refresh{"select_unit_and_refresh", [](int, int) {}};
    WatchedHook<void()> repaint_unit_panels{"repaint_unit_panels", [] {}};
    // The button bars and the turn display.
    WatchedHook<void()> repaint_small_windows{"repaint_small_windows", [] {}};
    // Rebuilds the list of the side's units that can still act.
    WatchedHook<void(int side)> build_units_to_move_list{"build_units_to_move_list", [](int) {}};
    // The units-to-move list: the unit after the current one still to act
    // (-1 when the current one is not listed); the unit is done; then the Skip
    // Unit command when the automatic selection of the next unit is on.
    WatchedHook<int()> get_next_unit_to_move{"get_next_unit_to_move", [] { return -1; }};
    WatchedHook<void(int unit)> mark_unit_done{"mark_unit_done", [](int) {}};
    WatchedHook<void()> skip_unit{"skip_unit", [] {}};
    // The message lines.
    WatchedHook<void(const char* text)> show_wait_message_line{"show_wait_message_line", [](const char*) {}};
    WatchedHook<void(int index)> show_message_bar_text{"show_message_bar_text", [](int) {}};

    // ---- sounds, moves and combats shown ----
    // An effect row of the sound table, and a pause of the rules while a
    // move or an order shows; the rules play and pause through these, so
    // that the tripwire sees them (the view installs the host's own).
    WatchedHook<void(int row, int loops)> play_sound_effect{"play_sound_effect", ::play_sound_effect};
    WatchedHook<void(int ms)> pause{"pause", ::pause_ms};
    WatchedHook<void(int unit, int event, int loops)> play_unit_event_sound{"play_unit_event_sound",
                                                                            [](int, int, int) {}};
    WatchedHook<void(int unit, int event)> stop_unit_event_sound{"stop_unit_event_sound", [](int, int) {}};
    WatchedHook<void(int unit)> play_formation_sound{"play_formation_sound", [](int) {}};
    // Slides the unit's picture from one hex to the next; the tables do not change.
    WatchedHook<void(int from_hex, int to_hex, int unit)> animate_unit_move{"animate_unit_move", [](int, int, int) {}};
    // Shows the vok combat report and returns when it has closed: changes to
    // screen state 991, whose window (the generic full-screen window, drawn by
    // VOKCombatReportWndProc from gCombatReport) waits with
    // VOK_wait_for_combat_report; changes back to the screen state in force
    // before, when there was one; keeps the map's hex-information overlay
    // across it. The rules keep the selected hexes and the frame window's
    // enable around the call. Without a screen it returns at once.
    WatchedHook<void()> run_combat_report_screen{"run_combat_report_screen", [] {}};
    // A ranged attack shown on the map: fire from one hex onto another, with
    // its sounds (those of the current unit) and pauses; counter 1 is the
    // attacked battery answering. The attack check shows it to the player who
    // orders the fire, the move-up rule to the player at the other machine.
    WatchedHook<void(int firing_hex, int target_hex, int counter)> show_ranged_fire{"show_ranged_fire",
                                                                                    [](int, int, int) {}};
    // Queues a combat clip for the unit at the hex by its result key while an
    // attack is carried out; the view chooses among the matching clips with
    // the presentation generator and plays the queue when the attack is over.
    WatchedHook<void(int unit, int hex, int result_key)> queue_combat_video_clip{"queue_combat_video_clip",
                                                                                 [](int, int, int) {}};
    // Plays the clips queued during the attack.
    WatchedHook<void()> play_queued_combat_clips{"play_queued_combat_clips", [] {}};
    // Draws the smoke of the map's zoom 5 pixels above the hex's screen
    // position and copies the changed map area to the screen.
    WatchedHook<void(int hex)> show_battle_smoke{"show_battle_smoke", [](int) {}};
    // The board map's smoke of an attack: kind 0 full size, 1 half size,
    // drawn at (dx, dy) from the attacked hex's screen position, and the map
    // area copied to the screen.
    WatchedHook<void(int hex, int kind, int dx, int dy)> show_board_smoke{"show_board_smoke",
                                                                          [](int, int, int, int) {}};

    // ---- the no-wait message, up while the program works (saves and loads) ----
    WatchedHook<void(int ignored, int count, const char* const* lines)> nowait_message{
        "nowait_message", [](int, int, const char* const*) {}};
    WatchedHook<void()> close_nowait_message{"close_nowait_message", [] {}};

    // ---- the weapon screen between campaign battles ----
    // A purchase or a dismissal was carried out: the screen and the frame's
    // title (which shows the money) are drawn again; the tables do not change.
    WatchedHook<void()> weapon_screen_changed{"weapon_screen_changed", [] {}};
    // The next battle's army files could not be loaded (the fault names the
    // file and line): the player is told; the army in play is as it was.
    WatchedHook<void(const char* fault)> next_battle_refused{"next_battle_refused", [](const char*) {}};
};

// The shell: the screens and their windows, the frame window, the main
// loop's idle work and the settings file. The shell fills it
// (shell/startup.cpp); the view calls it too.
struct ShellHooks {
    // Takes down the current screen's windows and areas, and builds a screen's again.
    WatchedHook<void(int old_state, int new_state)> cleanup_phase{"cleanup_phase", [](int, int) {}};
    WatchedHook<void(int state)> setup_phase_windows{"setup_phase_windows", [](int) {}};
    // Takes down the screen of the old state and builds that of the new one,
    // which the rules have already stored in CurrentPhase.
    WatchedHook<void(int old_state, int new_state)> change_phase{"change_phase", [](int, int) {}};
    // The place of the window with that id in the current screen's window
    // layout: 1 with its x, y, width and height, 0 when the layout has none.
    WatchedHook<int(int window_id, int* x, int* y, int* width, int* height)> find_ui_window_box{
        "find_ui_window_box", [](int, int*, int*, int*, int*) { return 0; }};
    // The frame window's title after a change of what it shows.
    WatchedHook<void()> update_main_window_title{"update_main_window_title", [] {}};
    // The frame window's state for the question box: -1 when there is none,
    // 0 disabled, 1 enabled; and its switch.
    WatchedHook<int()> top_level_window_state{"top_level_window_state", [] { return -1; }};
    WatchedHook<void(bool enable)> enable_top_level_window{"enable_top_level_window", [](bool) {}};
    // Shows or hides the game cursor while the frame window locks the input.
    WatchedHook<void(int show)> show_game_cursor{"show_game_cursor", [](int) {}};
    // Starts the frame window's timer of the time limit of a part.
    WatchedHook<void()> start_part_timer{"start_part_timer", [] {}};
    // Hides the menu bar and redraws the frame at the end of a battle.
    WatchedHook<void()> hide_menu_bar{"hide_menu_bar", [] {}};
    // Sends the frame window one of its menu commands.
    WatchedHook<void(int command)> send_menu_command{"send_menu_command", [](int) {}};
    // The idle work that a caller waiting for its own messages keeps going.
    WatchedHook<void()> update_edge_scroll{"update_edge_scroll", [] {}};
    WatchedHook<void()> control_repeat_tick{"control_repeat_tick", [] {}};
    // The text of a key of the settings file's section "main" into the buffer
    // (its size given); false when the file or the key is missing.
    WatchedHook<bool(const char* key, char* text, int size)> read_main_setting{
        "read_main_setting", [](const char*, char*, int) { return false; }};
    // After a saved game has set option bytes: each is put back into its range.
    WatchedHook<void()> option_bytes_loaded{"option_bytes_loaded", [] {}};

    // ---- the map view's display options ----
    // This machine's option of the map display (0 grid, 1 movement area, 2 auto-centre): 1 on, 0 off.
    WatchedHook<int(int option)> map_display_option{"map_display_option", [](int) { return 0; }};
    // 1 when the side's units that did nothing take supply at the end of its
    // part (the menu's End of Turn Resupply switch of that side).
    WatchedHook<int(int side)> end_of_turn_resupply{"end_of_turn_resupply", [](int) { return 1; }};

    // ---- what the unit pictures and the move animation read of the shell ----
    // 1 while a unit or a leader is being placed on the map.
    WatchedHook<int()> placing_mode{"placing_mode", [] { return 0; }};
    // The wait per frame of a unit's slide (milliseconds, 0 to 255) and the
    // slide's step byte (a frame moves on by 2 x step + 1 points).
    WatchedHook<int()> move_speed{"move_speed", [] { return 0; }};
    WatchedHook<int()> move_animation_step{"move_animation_step", [] { return 0; }};

    // ---- the campaign between battles ----
    // The next battle's army is in play: the shell goes on to its briefing.
    WatchedHook<void()> show_battle_briefing{"show_battle_briefing", [] {}};

    // ---- the chat between the players of two machines ----
    // Shows the chat when it is hidden and adds a received line with its sender's side.
    WatchedHook<void(const char* text, int side)> add_chat_line{"add_chat_line", [](const char*, int) {}};
    // Hands a key press or a character (MSG_KEY_DOWN or MSG_CHAR) that another
    // window of the battle screen received to the chat while it takes the
    // keyboard; false when the chat is not taking it.
    WatchedHook<bool(unsigned message, unsigned key)> chat_key{"chat_key", [](unsigned, unsigned) { return false; }};

    // ---- the way back from the full-screen screens ----
    // Back to the battle screen of the game in progress.
    WatchedHook<void()> return_to_game{"return_to_game", [] {}};

    // ---- the message bar's help of the briefing's scroll arrows ----
    // 1 while the briefing's description can scroll that way.
    WatchedHook<int()> can_scroll_briefing_up{"can_scroll_briefing_up", [] { return 0; }};
    WatchedHook<int()> can_scroll_briefing_down{"can_scroll_briefing_down", [] { return 0; }};

    // ---- the weapon screen's instructions ----
    // Sets a key of the settings file's section "main"; false with the fault.
    WatchedHook<bool(const char* key, const char* value, std::string* error)> write_main_setting{
        "write_main_setting", [](const char*, const char*, std::string*) { return false; }};

    // ---- the battle and campaign lists, on every machine of a game ----
    // Back from the lists, the link closed: the scenario list released.
    WatchedHook<void()> leave_battle_selection{"leave_battle_selection", [] {}};
    // A flag pressed at the host, the side as this machine plays it.
    WatchedHook<void(int side)> select_side_button{"select_side_button", [](int) {}};
    // The other machine's list choice: value 0 with the item's base name, or 1
    // when it does not have the item chosen here.
    WatchedHook<void(int value, const char* name)> select_from_list{"select_from_list", [](int, const char*) {}};
    // A start carried out: the side played here and the chosen item's base
    // name; for a campaign, whose game state the rules have set, its first battle.
    WatchedHook<void(int side, const char* name, const char* first_battle)> start_chosen_battle{
        "start_chosen_battle", [](int, const char*, const char*) {}};
    // 1 when this machine's battle list holds the scenario of that base name,
    // so that a start of it could be carried out here.
    WatchedHook<int(const char* name)> lists_scenario{"lists_scenario", [](const char*) { return 1; }};
    // A start that could not be carried out, with the reason, at this machine.
    WatchedHook<void(const char* error)> start_chosen_battle_failed{"start_chosen_battle_failed",
                                                                     [](const char*) {}};
    // The choice of the next campaign battle carried out (its game state set):
    // the choice screen goes on.
    WatchedHook<void()> next_battle_chosen{"next_battle_chosen", [] {}};
    // After a campaign battle, by what the campaign offers: the choice screen
    // for several next battles, the one offered taken at once, an error for none.
    WatchedHook<void()> offer_next_battle_choice{"offer_next_battle_choice", [] {}};

    // ---- the start of the briefed battle ----
    // Game control 7 carried out: the scenario of that base name opened. It
    // loads the battle, a change of the game's state, so it is not a watched hook.
    void (*start_briefed_game)(const char* base_name) = [](const char*) {};
};

// The computer player (ai/computer_player.cpp fills it).
struct AiHooks {
    // Lowers by one every unit index above the removed one that the computer player holds.
    void (*update_ai_after_unit_removed)(int unit) = [](int) {};
    // At the start of a battle: the tuning file read, the groups and the remembered units reset.
    void (*read_ai_prefs)() = [] {};
    void (*VOK_reset_ai_groups)() = [] {};
    void (*reset_ai_current_units)() = [] {};
    // Builds the computer side's order list for the part that starts.
    void (*setup_ai_turn)() = [] {};
    // Its answer to a question put to its side.
    int (*get_ai_message_box_choice)(int message_id, const char* text) = [](int, const char*) { return 1; };

    // ---- the computer at one machine of a game of two ----
    // 1 when a question put with this mode (a QuestionMode) at this machine
    // is for a side that the computer plays here.
    int (*answers_here)(int mode) = [](int) { return 0; };
};

// The link to the other machines (net/ fills it for the link in use).
struct LinkHooks {
    // Sends one message to the machine of a slot.
    void (*net_send_message)(const GameMessage& message, int slot) = [](const GameMessage&, int) {};
    // The next message that arrived into out, naming the sending slot; out is
    // left as the caller gave it (a first byte of 0) when none has.
    void (*net_receive_message)(GameMessage& out, int& slot) = [](GameMessage&, int& slot) { slot = 0; };
    // Waits a little for the link to bring another message; 0 when none can
    // come (no link, or the link closed), so that a waiting caller gives up.
    int (*wait_for_message)() = [] { return 0; };
    // The serial link's exchange of an answer with the other machine: sends
    // the local answer, or (local answer -1) waits for the other machine's.
    int (*get_modem_message_box_choice)(int message_id, int local_answer,
                                        int reverse) = [](int, int local_answer, int) { return local_answer; };

    // ---- the e-mail game ----
    // 1 when the e-mail game's save name is known, or given now; 0 when the
    // player cancelled, so that no end of turn is sent.
    int (*email_save_name_ready)() = [] { return 1; };
    // After an end of turn that gave the move to the other player: the save,
    // the file moved to the name to send, the player told.
    void (*email_turn_handed_over)() = [] {};
    // The battle choice starts (game control 1): a received file reads on.
    void (*battle_choice_started)() = [] {};
    // This machine carries out a battle order of its own, before its handler
    // runs: the e-mail file keeps the state that its turn is played from.
    void (*own_battle_order_carrying_out)() = [] {};

    // ---- the answers to questions put inside a message ----
    // How the link carries them: 0 not at all (one machine, hot seat); 1 as
    // the serial link does, the machine of the side asked answering; 2 for a
    // file the other machine replays later, this machine answering what it
    // plays live. The exchange itself is get_modem_message_box_choice.
    int (*answer_exchange_kind)() = [] { return 0; };

    // ---- the way back from the battle and campaign lists ----
    // Closes the link to the other machines: this machine plays alone afterwards.
    void (*close_network_link)() = [] {};
    // Back at the title from a game of the online service: the service's
    // gathering place shown again and its next game awaited. 1 when a game was
    // joined, the link open again with gPlayerIds, net_guest, gNumMachines and
    // net_game set for it; 0 when none was (the service's session closed, or
    // none is built).
    int (*wait_for_next_service_game)() = [] { return 0; };
};

// The scenario editor (editor/editor_hooks.cpp fills it).
struct EditorHooks {
    // Shows the Map Size dialog, which leaves the chosen size in gMapDesc; 1
    // when a size was confirmed, 0 when the dialog was cancelled or closed.
    int (*run_map_size_dialog)() = [] { return 1; };
    // Copies a brigade organisation's values into its unit record before a save.
    void (*update_unit_from_org_record)(int org) = [](int) {};

    // ---- the map's clicks in the editor ----
    // A click on hex (column, row) of the map at the top-level point (x, y),
    // button 0 left, 1 right: the editor's map tools; 0 when it took none.
    int (*editor_click_on_map)(int x, int y, int column, int row, int button) = [](int, int, int, int, int) {
        return 0;
    };
    // A mouse button pressed on the map: the moves with it held that follow
    // are one stroke of the tool.
    void (*editor_stroke_begins)() = [] {};
    // A Shift or double right click on hex (column, row): the dialog of the
    // unit standing there; 0 when the hex shows none.
    int (*editor_unit_dialog_on_map)(int column, int row) = [](int, int) { return 0; };
};

inline BattleViewHooks battle_view_hooks;
inline ShellHooks shell_hooks;
inline AiHooks ai_hooks;
inline LinkHooks link_hooks;
inline EditorHooks editor_hooks;

// Every struct back to its defaults (tests).
inline void reset_game_hooks()
{
    battle_view_hooks = {};
    shell_hooks = {};
    ai_hooks = {};
    link_hooks = {};
    editor_hooks = {};
}
