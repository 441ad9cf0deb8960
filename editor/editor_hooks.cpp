// The editor's part of the start-up wiring: the map's clicks while a unit is
// placed or a unit's dialog is asked for, and the copy of the organisations
// into their units before a save.
#include "editor/editor_hooks.h"

#include "data/hooks.h"
#include "editor/army_dialogs.h"
#include "editor/org_records.h"
#include "editor/unit_organization.h"

void install_editor_hooks()
{
    editor_hooks.editor_click_on_map = [](int, int, int column, int row, int button) {
        if (button == 0) {
            return editor_take_map_click_for_placement(column, row) ? 1 : 0;
        }
        return open_brigade_dialog_for_hex(column, row) ? 1 : 0;
    };
    editor_hooks.update_unit_from_org_record = update_unit_from_org_record;
}
