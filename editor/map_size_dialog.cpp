// The Map Size dialog.
#include "editor/map_size_dialog.h"

#include "data/map.h"
#include "editor/editor_panel_loop.h"
#include "editor/editor_text.h"
#include "ui/scenario_dialog_panels.h"

// Takes a new map's width and height from a panel into gMapDesc. The same form goes back to the
// panel after each refused entry, until a size passes the check or the user leaves.
bool check_map_size_entry(const char* width_text, const char* height_text, int* width, int* height)
{
    *width = leading_int(width_text);
    *height = leading_int(height_text);
    return *width >= EDITOR_MAP_MIN_X && *width <= EDITOR_MAP_MAX_X && *height >= EDITOR_MAP_MIN_Y &&
           *height <= EDITOR_MAP_MAX_Y;
}

int run_map_size_panel()
{
    // Copied before the panel is shown, so Cancel restores the whole record.
    const MapDesc kept = gMapDesc;
    MapSizePanelModel form;
    copy_field(form.width, sizeof form.width, "50");
    copy_field(form.height, sizeof form.height, "50");
    show_map_size_panel(&form);
    int result = 0;
    for (;;) {
        // Reset each round, or the last Confirm would still stand.
        form.answer = PANEL_OPEN;
        run_editor_panel(&form.answer);
        if (form.answer == PANEL_CANCEL) {
            gMapDesc = kept;
            break;
        }
        if (form.answer != PANEL_CONFIRM) {
            break;
        }
        int width = 0;
        int height = 0;
        // Both limits are inclusive: 25 by 20 passes, 24 by 20 is refused.
        if (check_map_size_entry(form.width, form.height, &width, &height)) {
            gMapDesc.xsize = width;
            gMapDesc.ysize = height;
            result = 1;
            break;
        }
        editor_error_box("Maps may be no smaller than %d by %d and no larger than %d by %d.", EDITOR_MAP_MIN_X,
                         EDITOR_MAP_MIN_Y, EDITOR_MAP_MAX_X, EDITOR_MAP_MAX_Y);
    }
    close_map_size_panel();
    return result;
}
