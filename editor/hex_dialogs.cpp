// The Victory Points, Supply Source and Map Label dialogs and their removals.
#include "editor/hex_dialogs.h"

#include <cstdio>
#include <cstring>

#include "data/map.h"
#include "data/question_box.h"
#include "data/vok/vok_support.h"
#include "editor/editor_panel_loop.h"
#include "editor/editor_text.h"
#include "platform/types.h"

namespace {

// Turns a hex's points, control and label into panel forms and writes confirmed forms back to
// gWorld and gLabels. The two points dialogs share run_points_dialog, which stores only on
// Confirm; the label dialog repeats until its text is stored or the user cancels. A hex refers to
// its label by id and by index, so adding or deleting a label ends with update_all_hex_links.
constexpr int kFirstLabelId = 1000;

WorldHex* hex_at(int column, int row)
{
    return is_world_xy(column, row) ? &gWorld[column][row] : nullptr;
}

// The gLabels index of the hex's label, by its id (the stored index may be
// left over from a label deleted since); -1 for none.
int label_of(const WorldHex& h)
{
    if (h.label_id == NO_NOTHING) {
        return -1;
    }
    for (int i = 0; i < gNumLabels; ++i) {
        if (gLabels[i].number == h.label_id) {
            return i;
        }
    }
    return -1;
}

int run_points_dialog(int column, int row, bool supply_mode)
{
    if (!hex_at(column, row)) {
        return 0;
    }
    // The panel works on this local form through its address, so it is closed before the function
    // returns.
    VictoryPointsPanelModel form = victory_points_form(column, row, supply_mode);
    show_victory_points_panel(&form);
    run_editor_panel(&form.answer);
    close_victory_points_panel();
    if (form.answer != PANEL_CONFIRM) {
        return 0;
    }
    confirm_victory_points(form, column, row);
    return 1;
}

}  // namespace

VictoryPointsPanelModel victory_points_form(int column, int row, bool supply_mode)
{
    VictoryPointsPanelModel form;
    form.supply_mode = supply_mode ? 1 : 0;
    const WorldHex* h = hex_at(column, row);
    if (!h) {
        return form;
    }
    for (int side = 0; side < 2; ++side) {
        (void)std::snprintf(form.points[side], sizeof form.points[side], "%d", h->victory_points[side]);
    }
    // An owner outside 0..2 is shown as 2, no side. Supply mode then turns 2 into 0, because a
    // source must belong to a side: owner -1 opens as 2 for Victory Points and as 0 for Supply
    // Source.
    form.control = h->owner >= 0 && h->owner <= 2 ? h->owner : 2;
    if (supply_mode && form.control == 2) {
        form.control = 0;
    }
    return form;
}

void confirm_victory_points(const VictoryPointsPanelModel& form, int column, int row)
{
    WorldHex* h = hex_at(column, row);
    if (!h) {
        return;
    }
    for (int side = 0; side < 2; ++side) {
        h->victory_points[side] = leading_int(form.points[side]);
        // Both flags are cleared before one is set, so changing the control moves the source to
        // the other side instead of leaving one for each.
        h->supply_source[side] = 0;
    }
    h->owner = form.control;
    if (form.supply_mode && (form.control == 0 || form.control == 1)) {
        h->supply_source[form.control] = 1;
    }
}

int clear_hex_victory_points(int column, int row)
{
    WorldHex* h = hex_at(column, row);
    if (!h) {
        return 0;
    }
    for (int side = 0; side < 2; ++side) {
        h->victory_points[side] = 0;
        h->supply_source[side] = 0;
    }
    return 1;
}

int open_victory_points_dialog(int column, int row)
{
    return run_points_dialog(column, row, false);
}

int open_supply_source_dialog(int column, int row)
{
    return run_points_dialog(column, row, true);
}

int free_label_id()
{
    // The lowest free id is taken, so ids of deleted labels come back into use: with 1000, 1001
    // and 1003 taken the result is 1002. As many ids are tried as the table has places, so one is
    // free whenever the table is not full.
    for (int id = kFirstLabelId; id < kFirstLabelId + MAX_MAP_LABELS; ++id) {
        bool taken = false;
        for (int i = 0; i < gNumLabels && !taken; ++i) {
            taken = gLabels[i].number == id;
        }
        if (!taken) {
            return id;
        }
    }
    return kFirstLabelId;
}

MapLabelPanelModel map_label_form(int column, int row)
{
    MapLabelPanelModel form;
    const WorldHex* h = hex_at(column, row);
    if (const int index = h ? label_of(*h) : -1; index >= 0) {
        copy_field(form.text, sizeof form.text, gLabels[index].text);
    }
    return form;
}

bool confirm_map_label(const char* text, int column, int row, std::string* refusal)
{
    WorldHex* h = hex_at(column, row);
    if (!h) {
        *refusal = "The hex is not on the map.";
        return false;
    }
    // An existing label is changed in place; its id and index stay, so no relinking is needed.
    // This comes before the check for a full table, so labels can still be reworded when no more
    // fit.
    if (const int index = label_of(*h); index >= 0) {
        copy_field(gLabels[index].text, MAP_LABEL_LEN, text);
        return true;
    }
    if (gNumLabels >= MAX_MAP_LABELS) {
        *refusal = "The map already holds " + std::to_string(MAX_MAP_LABELS) +
                   " labels, as many as it can. Delete a label before adding another.";
        return false;
    }
    MapLabel& label = gLabels[gNumLabels];
    // The id is chosen before gNumLabels is raised, so the search does not look at the unfinished
    // entry. Relinking waits until the label is counted and the hex carries its id.
    label.number = free_label_id();
    copy_field(label.text, MAP_LABEL_LEN, text);
    h->label_id = label.number;
    ++gNumLabels;
    update_all_hex_links();
    return true;
}

void delete_map_label(int index)
{
    if (index < 0 || index >= gNumLabels) {
        return;
    }
    // Closes the gap by moving the later labels down one place: deleting index 1 of 5 moves 3
    // entries, deleting the last moves none.
    std::memmove(&gLabels[index], &gLabels[index + 1],
                 sizeof(MapLabel) * static_cast<std::size_t>(gNumLabels - index - 1));
    --gNumLabels;
    // The last place still holds a copy of the label moved down from it, or the deleted one, so it
    // is reset.
    gLabels[gNumLabels] = MapLabel{};
}

int delete_hex_label(int column, int row)
{
    WorldHex* h = hex_at(column, row);
    const int index = h ? label_of(*h) : -1;
    if (index < 0) {
        return 0;
    }
    delete_map_label(index);
    // The id must go too: free_label_id may give it to the next label made, and this hex would
    // then show that label as its own.
    h->label_id = NO_NOTHING;
    h->label_index = NO_NOTHING;
    // Labels behind the deleted one have moved down, so the indexes stored in their hexes are out
    // of date until this call.
    update_all_hex_links();
    return 1;
}

int open_map_label_dialog(int column, int row)
{
    if (!hex_at(column, row)) {
        return 0;
    }
    MapLabelPanelModel form = map_label_form(column, row);
    show_map_label_panel(&form);
    for (;;) {
        // After a refusal the answer still holds Confirm, which would end the next loop at once.
        // The panel stays up and the form is not refilled, so the user can correct the text
        // already typed.
        form.answer = PANEL_OPEN;
        run_editor_panel(&form.answer);
        // A quit request leaves the answer at its open value, so it takes the cancel path here.
        if (form.answer != PANEL_CONFIRM) {
            close_map_label_panel();
            return 0;
        }
        std::string refusal;
        if (confirm_map_label(form.text, column, row, &refusal)) {
            close_map_label_panel();
            return 1;
        }
        editor_error_box("%s", refusal.c_str());
    }
}
