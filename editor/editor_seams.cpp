// The stand-ins of the editor's dialogs that are not built yet.
#include "editor/editor_seams.h"

#include "data/question_box.h"
#include "platform/trace_log.h"

// Sends calls for the editor's dialogs and unit work through one table of function pointers, each
// wrapper testing its entry for null first. An empty dialog entry ends in say_dialog_not_built,
// which counts, logs and shows a box; an empty removal or unit entry returns 0 silently. Entries
// start out null, so a call made before the table is filled gets the fallback.
EditorSeams editor_seams;

namespace {

int g_stand_ins = 0;
// Keeps the caller's pointer, not a copy, so the name must outlive later reads; the string
// literals passed here do.
const char* g_last = "";

// Returns 0, the same as Cancel, so callers need no separate case for a dialog that could not
// open.
int say(const char* dialog)
{
    say_dialog_not_built(dialog);
    return 0;
}

}  // namespace

void say_dialog_not_built(const char* dialog)
{
    // Count and name are set before the box is requested, so both are current while it is up.
    ++g_stand_ins;
    g_last = dialog;
    (void)tarni_log(TRACE_GENERAL, "ED %s is not built yet", dialog);
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Ironvale", "%s: not built yet.", dialog);
}

int editor_stand_in_count()
{
    return g_stand_ins;
}

const char* editor_stand_in_last()
{
    return g_last;
}

int run_victory_points_dialog()
{
    return editor_seams.victory_points_dialog ? editor_seams.victory_points_dialog() : say("Victory Points");
}

int run_supply_source_dialog()
{
    return editor_seams.supply_source_dialog ? editor_seams.supply_source_dialog() : say("Supply Source");
}

int run_map_label_dialog()
{
    return editor_seams.map_label_dialog ? editor_seams.map_label_dialog() : say("Map Label");
}

int run_terrain_modifier_dialog()
{
    return editor_seams.terrain_modifier_dialog ? editor_seams.terrain_modifier_dialog()
                                                : say("Edit Terrain Modifiers");
}

int run_clear_hex_victory_points(int x, int y)
{
    return editor_seams.clear_hex_victory_points ? editor_seams.clear_hex_victory_points(x, y) : 0;
}

int run_delete_hex_label(int x, int y)
{
    return editor_seams.delete_hex_label ? editor_seams.delete_hex_label(x, y) : 0;
}

int run_clear_hex_terrain_modifier(int x, int y)
{
    return editor_seams.clear_hex_terrain_modifier ? editor_seams.clear_hex_terrain_modifier(x, y) : 0;
}

void run_unit_organization_dialog()
{
    // This entry returns nothing, so it cannot share a conditional expression with say, which
    // returns an int.
    if (editor_seams.unit_organization_dialog) {
        editor_seams.unit_organization_dialog();
        return;
    }
    say_dialog_not_built("Unit Organization");
}

int run_placement_pending()
{
    // An empty entry reads as no unit waiting to be placed.
    return editor_seams.placement_pending ? editor_seams.placement_pending() : 0;
}

int run_place_pending_unit(int x, int y)
{
    return editor_seams.place_pending_unit ? editor_seams.place_pending_unit(x, y) : 0;
}

int run_move_selected_unit(int x, int y)
{
    return editor_seams.move_selected_unit ? editor_seams.move_selected_unit(x, y) : 0;
}

int run_select_unit_in_hex(int x, int y)
{
    return editor_seams.select_unit_in_hex ? editor_seams.select_unit_in_hex(x, y) : 0;
}
