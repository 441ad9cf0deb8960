// What the rules ask of the layers above them. The links, the shell and the
// view fill these in at start-up; each default does the least that a game
// without those layers needs (one machine, no screen).
#pragma once

#include "rules/game_message.h"

struct RulesNetHooks {
    // Sends one message to the machine of a slot over the link in use.
    void (*net_send_message)(const GameMessage& message, int slot) = [](const GameMessage&, int) {};
    // The next message that arrived, or a first byte of 0 when none has;
    // names the sending slot.
    void (*net_receive_message)(GameMessage& out, int& slot) = [](GameMessage& out, int& slot) {
        out.bytes[0] = 0;
        slot = 0;
    };
    // Waits a little for the link to bring another message; 0 when none can
    // come (no link, or the link closed), so that a waiting caller gives up.
    int (*wait_for_message)() = [] { return 0; };
};

struct RulesShellHooks {
    // The idle work that a caller waiting for its own messages keeps going.
    void (*update_edge_scroll)() = [] {};
    void (*control_repeat_tick)() = [] {};
    // The text of a key of the settings file's section "main" into the buffer
    // (its size given); false when the file or the key is missing.
    bool (*read_main_setting)(const char* key, char* text, int size) = [](const char*, char*, int) { return false; };
};

// What the rules show: the overview window's title, the combat report
// screen, and attacks on the map.
struct RulesViewHooks {
    // The title of the overview window, when it exists.
    void (*set_overview_window_title)(const char* title) = nullptr;
    // Shows the vok combat report and returns when it has closed: changes to
    // screen state 991, whose window (the generic full-screen window, drawn by
    // VOKCombatReportWndProc from gCombatReport) waits with
    // VOK_wait_for_combat_report; changes back to the screen state in force
    // before, when there was one; keeps the map's hex-information overlay
    // across it. The rules keep the selected hexes and the frame window's
    // enable around the call. Without a screen it returns at once.
    void (*run_combat_report_screen)() = [] {};
    // A ranged attack shown on the map: fire from one hex onto another, with
    // its sounds (those of the current unit) and pauses; counter 1 is the
    // attacked battery answering. The attack check shows it to the player who
    // orders the fire, the move-up rule to the player at the other machine.
    // Nothing the rules hold depends on it.
    void (*show_ranged_fire)(int firing_hex, int target_hex, int counter) = [](int, int, int) {};
    // Queues a combat clip for the unit at the hex by its result key while an
    // attack is carried out; the view chooses among the matching clips with
    // the presentation generator and plays the queue when the attack is over.
    void (*queue_combat_video_clip)(int unit, int hex, int result_key) = [](int, int, int) {};
    // Slides the unit's picture from one hex to the next; the tables do not change.
    void (*animate_unit_move)(int from_hex, int to_hex, int unit) = [](int, int, int) {};
    // Plays the clips queued during the attack.
    void (*play_queued_combat_clips)() = [] {};
    // Joins the hex's pictures to its neighbours again after its units changed.
    void (*repattern_hex_after_combat)(int hex) = [](int) {};
};

// The editor's own title routine, which runs in edit mode instead.
struct RulesEditorHooks {
    void (*set_main_window_title)() = [] {};
};

// The computer player's movement points left pending for the unit it moves
// next (its own budget for that move), and whether it is ending its turn.
struct RulesAiHooks {
    // The pending points, -1 when none; taking them leaves none pending.
    int (*take_pending_move_points)() = [] { return -1; };
    int (*ending_turn)() = [] { return 0; };
    // Builds the computer side's order list for the part that starts.
    void (*setup_ai_turn)() = [] {};
};

// What the turn changeover asks of the shell and the view: the screen of the
// new part, the frame window's cursor, the art of a change of light and the
// part's timer. Nothing here may change the game; without a screen each does
// nothing.
struct RulesTurnHooks {
    // Takes down the screen of the old state and builds that of the new one,
    // which the rules have already stored in CurrentPhase.
    void (*change_phase)(int old_state, int new_state) = [](int, int) {};
    // Shows or hides the game cursor while the frame window locks the input.
    void (*show_game_cursor)(int show) = [](int) {};
    // The day or night art of the map after a change of light: overview
    // tiles, terrain portraits, hex sprite pages, terrain-modifier sprites and
    // the fixed map sprites.
    void (*reload_light_art)() = [] {};
    // The main screen's art for the light of the time of day, and a copy of
    // the palette kept.
    void (*redraw_main_screen)() = [] {};
    // Starts the frame window's timer of the time limit of a part.
    void (*start_part_timer)() = [] {};
    // Hides the menu bar and redraws the frame at the end of a battle.
    void (*hide_menu_bar)() = [] {};
    // Sends the frame window one of its menu commands.
    void (*send_menu_command)(int command) = [](int) {};
};

// What the unit actions show and play: the view, the panels, the units-to-move
// list, the message lines and the sounds. Nothing here may change the game;
// the rules call these for this machine's screen only.
struct RulesActionViewHooks {
    // Whether the player at this machine may see the unit.
    int (*VOK_is_unit_visible)(int unit) = [](int) { return 0; };
    void (*play_unit_event_sound)(int unit, int event, int loops) = [](int, int, int) {};
    void (*stop_unit_event_sound)(int unit, int event) = [](int, int) {};
    void (*play_formation_sound)(int unit) = [](int) {};
    void (*show_wait_message_line)(const char* text) = [](const char*) {};
    void (*show_message_bar_text)(int index) = [](int) {};
    // Centres the view on a step's hex when it lies near the view's edge.
    void (*follow_step)(int hex) = [](int) {};
    // The map's work after a move, and the end of its pending move.
    void (*after_move)() = [] {};
    void (*clear_pending_move)() = [] {};
    void (*redraw_hex)(int hex) = [](int) {};
    // Selects the unit (previous: the unit selected before, or -1) and
    // repaints the unit panels.
    void (*select_unit_and_refresh)(int previous, int unit) = [](int, int) {};
    void (*repaint_unit_panels)() = [] {};
    // The button bars and the turn display.
    void (*repaint_small_windows)() = [] {};
    // The units-to-move list: the unit after the current one still to act
    // (-1 when the current one is not listed); the unit is done; then the Skip
    // Unit command when the automatic selection of the next unit is on.
    int (*get_next_unit_to_move)() = [] { return -1; };
    void (*mark_unit_done)(int unit) = [](int) {};
    void (*skip_unit)() = [] {};
};

// What a combat shows on the map while its rules run. Nothing the rules keep
// depends on them; without a screen they do nothing.
struct RulesCombatViewHooks {
    // Draws the smoke of the map's zoom 5 pixels above the hex's screen
    // position and copies the changed map area to the screen.
    void (*show_battle_smoke)(int hex) = [](int) {};
};

inline RulesNetHooks rules_net_hooks;
inline RulesShellHooks rules_shell_hooks;
inline RulesViewHooks rules_view_hooks;
inline RulesEditorHooks rules_editor_hooks;
inline RulesAiHooks rules_ai_hooks;
inline RulesActionViewHooks rules_action_view_hooks;
inline RulesCombatViewHooks rules_combat_view_hooks;
inline RulesTurnHooks rules_turn_hooks;

inline void reset_rules_hooks()
{
    rules_net_hooks = {};
    rules_shell_hooks = {};
    rules_view_hooks = {};
    rules_editor_hooks = {};
    rules_ai_hooks = {};
    rules_action_view_hooks = {};
    rules_combat_view_hooks = {};
    rules_turn_hooks = {};
}
