// The Edit Terrain Modifiers dialog and the modifiers' removal.
#include "editor/terrain_mod_dialog.h"

#include <cstdio>

#include "data/map.h"
#include "editor/editor_panel_loop.h"
#include "editor/editor_text.h"
#include "editor/panel_pictures.h"
#include "platform/reset_registry.h"
#include "platform/types.h"
#include "view/terrain_modifier_sprites.h"

// Edits one hex's terrain modifier in a modal loop: a form is filled from the shared table
// gTerrMods, scrolling steps through the entries, and a confirm writes the five typed values back
// to the table and the entry's index to the hex. The values belong to the table entry, so a
// confirmed change holds for every hex that names the same modifier. The clearing functions reset
// only the hexes' indexes.
int gCurTerrMod = 0;

namespace {

constexpr int kPictureBackground = 63;

// Ties form.values to the table: filling and confirming both go through this order, so moving an
// entry changes which typed field reaches which value. The index must be 0 to 4.
int* field_of(TerrModEntry& m, int i)
{
    int* const fields[5] = {&m.morale, &m.movement, &m.attack_cost, &m.natural_cover, &m.prepared_cover};
    return fields[i];
}

void show_modifier(TerrainModPanelModel* form, int id)
{
    const int answer = form->answer;
    *form = terrain_mod_form(id);
    // The whole form was just replaced, typed values included, so the answer is carried across.
    form->answer = answer;
    const SpriteSlot& slot = terr_mod_slots[id];
    form->picture = panel_picture(slot.pixels, slot.width, 70, 60, true, kPictureBackground);
}

void reset_terrain_mod_dialog()
{
    gCurTerrMod = 0;
}
RESET_ENTRY(reset_terrain_mod_dialog);

}  // namespace

int step_terrain_mod(int id, int step)
{
    // The second addition and modulo lift a negative remainder: id 0 with step -1 gives -1, then
    // 71; id 71 with step 1 gives 0.
    return ((id + step) % NUM_TERR_MODS + NUM_TERR_MODS) % NUM_TERR_MODS;
}

TerrainModPanelModel terrain_mod_form(int id)
{
    TerrainModPanelModel form;
    form.id = id >= 0 && id < NUM_TERR_MODS ? id : 0;
    TerrModEntry& m = gTerrMods[form.id];
    for (int i = 0; i < 5; ++i) {
        (void)std::snprintf(form.values[i], sizeof form.values[i], "%d", *field_of(m, i));
    }
    return form;
}

bool confirm_terrain_mod(const TerrainModPanelModel& form, int column, int row, std::string* refusal)
{
    if (!is_world_xy(column, row) || form.id < 0 || form.id >= NUM_TERR_MODS) {
        *refusal = "The hex or the modifier is not on the map.";
        return false;
    }
    // Parses and checks all five values before the first store, so a bad last value cannot leave
    // half an entry written.
    int values[5];
    for (int i = 0; i < 5; ++i) {
        values[i] = leading_int(form.values[i]);
        if (values[i] < TERR_MOD_VALUE_MIN || values[i] > TERR_MOD_VALUE_MAX) {
            *refusal = "Terrain modifier values must lie between " + std::to_string(TERR_MOD_VALUE_MIN) + " and " +
                       std::to_string(TERR_MOD_VALUE_MAX) + ".";
            return false;
        }
    }
    for (int i = 0; i < 5; ++i) {
        *field_of(gTerrMods[form.id], i) = values[i];
    }
    gWorld[column][row].terrain_modifier = form.id;
    return true;
}

int clear_hex_terrain_modifier(int column, int row)
{
    if (!is_world_xy(column, row)) {
        return 0;
    }
    gWorld[column][row].terrain_modifier = NO_NOTHING;
    return 1;
}

void clear_all_terrain_modifiers()
{
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            h.terrain_modifier = NO_NOTHING;
        }
    }
}

int open_terrain_mod_dialog(int column, int row)
{
    if (!is_world_xy(column, row)) {
        return 0;
    }
    const int own = gWorld[column][row].terrain_modifier;
    if (own >= 0 && own < NUM_TERR_MODS) {
        gCurTerrMod = own;
    }
    // A step of 0 only wraps the index into range, because show_modifier uses it to index
    // terr_mod_slots without a check.
    gCurTerrMod = step_terrain_mod(gCurTerrMod, 0);
    TerrainModPanelModel form;
    show_modifier(&form, gCurTerrMod);
    show_terrain_mod_panel(&form);
    const auto scroll = [&form] {
        if (form.scroll != 0) {
            gCurTerrMod = step_terrain_mod(gCurTerrMod, form.scroll);
            show_modifier(&form, gCurTerrMod);
        }
    };
    for (;;) {
        // A refused confirm leaves PANEL_CONFIRM in the answer, so each pass must set it back
        // before the loop runs again.
        form.answer = PANEL_OPEN;
        run_editor_panel(&form.answer, PANEL_OPEN, scroll);
        if (form.answer != PANEL_CONFIRM) {
            close_terrain_mod_panel();
            return 0;
        }
        std::string refusal;
        if (confirm_terrain_mod(form, column, row, &refusal)) {
            close_terrain_mod_panel();
            return 1;
        }
        editor_error_box("%s", refusal.c_str());
    }
}
