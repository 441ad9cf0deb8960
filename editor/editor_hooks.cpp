// The editor's part of the start-up wiring: the Map Size dialog, the copy of
// the organisations into their units before a save, and the map's clicks in
// the editor until the map tools' dispatcher takes them.
#include "editor/editor_hooks.h"

#include "data/hooks.h"
#include "editor/army_dialogs.h"
#include "editor/hex_dialogs.h"
#include "editor/map_size_dialog.h"
#include "editor/org_records.h"
#include "editor/terrain_mod_dialog.h"
#include "editor/unit_organization.h"
#include "platform/window.h"

namespace {

// Until the terrain palette chooses a tool, a left click first places the
// unit Place asked for; the hex dialogs are reached by the keys held with the
// click (a Shift click is the map's own): none Victory Points, Alt Supply
// Source, Ctrl Map Label, Ctrl+Alt the terrain modifier. The right button
// with no key edits the unit in the hex, else removes what the same keys'
// dialog places.
int editor_map_click(int, int, int column, int row, int button)
{
    const bool alt = is_key_down(KEY_ALT) != 0;
    const bool ctrl = is_key_down(KEY_CONTROL) != 0;
    if (button == 0 && editor_take_map_click_for_placement(column, row)) {
        return 1;
    }
    if (button != 0 && !alt && !ctrl && open_brigade_dialog_for_hex(column, row)) {
        return 1;
    }
    int changed = 0;
    if (alt && ctrl) {
        changed = button == 0 ? open_terrain_mod_dialog(column, row) : clear_hex_terrain_modifier(column, row);
    } else if (ctrl) {
        changed = button == 0 ? open_map_label_dialog(column, row) : delete_hex_label(column, row);
    } else if (alt) {
        changed = button == 0 ? open_supply_source_dialog(column, row) : clear_hex_victory_points(column, row);
    } else {
        changed = button == 0 ? open_victory_points_dialog(column, row) : clear_hex_victory_points(column, row);
    }
    if (changed) {
        battle_view_hooks.refresh_map_window(1);
    }
    return changed;
}

}  // namespace

void install_editor_hooks()
{
    editor_hooks.run_map_size_dialog = run_map_size_panel;
    editor_hooks.editor_click_on_map = editor_map_click;
    editor_hooks.update_unit_from_org_record = update_unit_from_org_record;
}
