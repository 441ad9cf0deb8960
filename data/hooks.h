// What the game data asks of the layers above it: the map view and panels, the
// screen's windows, the computer player, the turn changeover and the editor.
// Those layers fill these in at start-up; each default does the least that a
// program without them needs (no screen, no computer player).
#pragma once

#include <string>

#include "data/map.h"

struct DataViewHooks {
    // Loads the terrain tile pages and the sprites of the tiles in use.
    void (*VOK_load_hex_sprite_pages)(int flag) = [](int) {};
    // Puts the first column and row of the map view.
    void (*set_view_origin)(int column, int row) = [](int, int) {};
    // Centres the view on the hex (or, with a unit, on its hex) and redraws.
    void (*VOK_center_view_on_hex)(int hex, int unit) = [](int, int) {};
    // Asks the map window to redraw.
    void (*refresh_map_window)(int flag) = [](int) {};
    // Rebuilds the list of the side's units that can still act.
    void (*build_units_to_move_list)(int side) = [](int) {};
    // Recomputes the strength classes of the unit pictures after a change of the unit table.
    void (*compute_unit_strength_classes)() = [] {};
    // Loads the overview tiles, terrain portraits and terrain-modifier pictures of a battle about to start.
    void (*load_battle_pictures)() = [] {};
    // Puts the overview map's frame back at its start.
    void (*reset_overview_frame)() = [] {};
    // Makes CurrentUnit the selected unit on the screen.
    void (*select_current_unit)() = [] {};
    // Writes the overview picture of the map (host path); false with the fault.
    bool (*write_overview_picture)(const char* path, std::string* error) = [](const char*, std::string*) {
        return true;
    };
};

struct DataShellHooks {
    // Takes down the current screen's windows and areas, and builds a screen's again.
    void (*cleanup_phase)(int old_state, int new_state) = [](int, int) {};
    void (*setup_phase_windows)(int state) = [](int) {};
    void (*update_main_window_title)() = [] {};
    // After a saved game or scenario has set option bytes: each is put back into its range.
    void (*option_bytes_loaded)() = [] {};
};

struct DataAiHooks {
    // Lowers by one every unit index above the removed one that the computer player holds.
    void (*update_ai_after_unit_removed)(int unit) = [](int) {};
    // After a scenario load: the tuning file read, the groups and the remembered units reset.
    void (*read_ai_prefs)() = [] {};
    void (*VOK_reset_ai_groups)() = [] {};
    void (*reset_ai_current_units)() = [] {};
};

struct DataRulesHooks {
    // The turn changeover; with gLoading set it ends a battle that a side has lost.
    void (*VOK_end_side_turn)(int finish) = [](int) {};
    // Recomputes every unit's command-range flags.
    void (*update_command_range_flags)() = [] {};
};

struct DataEditorHooks {
    // Reads a map description file (host path) into the record; false with the
    // fault, the record unchanged. Without the editor nothing is read.
    bool (*read_map_description)(MapDesc* record, const char* path,
                                 std::string* error) = [](MapDesc*, const char*, std::string*) { return true; };
    // Shows the Map Size dialog, which leaves the chosen size in gMapDesc.
    void (*run_map_size_dialog)() = [] {};
    // Copies a brigade organisation's values into its unit record before a save.
    void (*update_unit_from_org_record)(int org) = [](int) {};
};

inline DataViewHooks data_view_hooks;
inline DataShellHooks data_shell_hooks;
inline DataAiHooks data_ai_hooks;
inline DataRulesHooks data_rules_hooks;
inline DataEditorHooks data_editor_hooks;

inline void reset_data_hooks()
{
    data_view_hooks = {};
    data_shell_hooks = {};
    data_ai_hooks = {};
    data_rules_hooks = {};
    data_editor_hooks = {};
}
