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
};

struct RulesShellHooks {
    // The idle work that a caller waiting for its own messages keeps going.
    void (*update_edge_scroll)() = [] {};
    void (*control_repeat_tick)() = [] {};
};

// The title of the overview window, when it exists.
struct RulesViewHooks {
    void (*set_overview_window_title)(const char* title) = nullptr;
};

// The editor's own title routine, which runs in edit mode instead.
struct RulesEditorHooks {
    void (*set_main_window_title)() = [] {};
};

// What a combat shows on the map while its rules run. Nothing the rules keep
// depends on them; without a screen they do nothing.
struct RulesCombatViewHooks {
    // Centres the view on the hex, with the programmatic-click flag set while
    // it centres.
    void (*center_view_on_combat_hex)(int hex) = [](int) {};
    // Plays the unit's event sound once.
    void (*play_unit_event_sound)(int unit, int event) = [](int, int) {};
    // Draws the smoke of the map's zoom 5 pixels above the hex's screen
    // position and copies the changed map area to the screen.
    void (*show_battle_smoke)(int hex) = [](int) {};
    // Draws the side's muzzle flash at the hex, 45 pixels (18 at half zoom)
    // toward the enemy, and shows it.
    void (*show_muzzle_flash)(int side, int hex) = [](int, int) {};
    // Selects the hex's first unit as the enemy when it is not of the side in
    // play, draws the hit on it and shows it.
    void (*show_hit_on_hex)(int hex) = [](int) {};
};

inline RulesNetHooks rules_net_hooks;
inline RulesShellHooks rules_shell_hooks;
inline RulesViewHooks rules_view_hooks;
inline RulesEditorHooks rules_editor_hooks;
inline RulesCombatViewHooks rules_combat_view_hooks;

inline void reset_rules_hooks()
{
    rules_net_hooks = {};
    rules_shell_hooks = {};
    rules_view_hooks = {};
    rules_editor_hooks = {};
    rules_combat_view_hooks = {};
}
