// The editor's part of the start-up wiring: the map's clicks in the editor go
// to its map tools, whose dialogs and unit work are the editor's other
// modules'; a Shift or double right click on a unit edits its brigade; the
// Map Size dialog; the copy of the organisations into their units before a
// save.
#include "editor/editor_hooks.h"

#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "editor/army_dialogs.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "editor/hex_dialogs.h"
#include "editor/map_size_dialog.h"
#include "editor/map_tools.h"
#include "editor/org_records.h"
#include "editor/terrain_mod_dialog.h"
#include "editor/unit_organization.h"
#include "editor/unit_pick.h"

namespace {

// A hex dialog opened for the hex the tools set in gDialogHex.
template <int (*open)(int, int)>
int on_dialog_hex()
{
    int x = 0;
    int y = 0;
    split_hex_num(gDialogHex, &x, &y);
    return open(x, y);
}

}  // namespace

void install_editor_hooks()
{
    editor_hooks.editor_click_on_map = editor_click_on_map;
    editor_hooks.editor_stroke_begins = editor_stroke_begins;
    editor_hooks.editor_unit_dialog_on_map = [](int column, int row) {
        return open_brigade_dialog_for_hex(column, row) ? 1 : 0;
    };
    editor_hooks.run_map_size_dialog = run_map_size_panel;
    editor_hooks.update_unit_from_org_record = update_unit_from_org_record;

    editor_seams.victory_points_dialog = on_dialog_hex<open_victory_points_dialog>;
    editor_seams.supply_source_dialog = on_dialog_hex<open_supply_source_dialog>;
    editor_seams.map_label_dialog = on_dialog_hex<open_map_label_dialog>;
    editor_seams.terrain_modifier_dialog = on_dialog_hex<open_terrain_mod_dialog>;
    editor_seams.clear_hex_victory_points = clear_hex_victory_points;
    editor_seams.delete_hex_label = delete_hex_label;
    editor_seams.clear_hex_terrain_modifier = clear_hex_terrain_modifier;
    editor_seams.unit_organization_dialog = open_unit_organization_dialog;
    editor_seams.placement_pending = [] { return gPlacingMode; };
    editor_seams.place_pending_unit = [](int column, int row) {
        return editor_take_map_click_for_placement(column, row) ? 1 : 0;
    };
    editor_seams.move_selected_unit = editor_move_selected_unit;
    editor_seams.select_unit_in_hex = editor_select_unit_in_hex;
}
