// The editor's part of the start-up wiring: the Map Size dialog, and the
// map's clicks in the editor until the map tools' dispatcher takes them.
#include "editor/editor_hooks.h"

#include "data/hooks.h"
#include "editor/hex_dialogs.h"
#include "editor/map_size_dialog.h"
#include "editor/terrain_mod_dialog.h"
#include "platform/window.h"

namespace {

// Until the terrain palette chooses a tool, the hex dialogs are reached by
// the keys held with the click (a Shift click is the map's own): none
// Victory Points, Alt Supply Source, Ctrl Map Label, Ctrl+Alt the terrain
// modifier; the right button removes what the same keys' dialog places.
int hex_dialog_click(int, int, int column, int row, int button)
{
    const bool alt = is_key_down(KEY_ALT) != 0;
    const bool ctrl = is_key_down(KEY_CONTROL) != 0;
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
    editor_hooks.editor_click_on_map = hex_dialog_click;
}
