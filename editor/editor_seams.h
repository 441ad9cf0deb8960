// The one place where the map tools and the palette reach the editor's other
// dialogs: the hex dialogs (Victory Points, Supply Source, Map Label, the
// terrain modifiers), the Unit Organization dialog, and the unit work of the
// map (a pending "Place", the unit pick and move). Each entry starts as a
// stand-in that says the dialog is not built yet (the removals and the unit
// work do nothing); the module that builds a dialog fills its entry, one line
// each, from its own install routine.
#pragma once

struct EditorSeams {
    // Hex dialogs, opened for gDialogHex; 1 for Confirm, 0 for Cancel.
    int (*victory_points_dialog)() = nullptr;
    int (*supply_source_dialog)() = nullptr;
    int (*map_label_dialog)() = nullptr;
    int (*terrain_modifier_dialog)() = nullptr;
    // The right click's removals on hex (x, y), without a dialog; 1 when the
    // map changed.
    int (*clear_hex_victory_points)(int x, int y) = nullptr;
    int (*delete_hex_label)(int x, int y) = nullptr;
    int (*clear_hex_terrain_modifier)(int x, int y) = nullptr;
    // The Unit Organization dialog, opened by the unit button of the palette.
    void (*unit_organization_dialog)() = nullptr;
    // 1 while a unit waits to be placed by the next map click.
    int (*placement_pending)() = nullptr;
    // That click: the unit placed on hex (x, y); 1 when the map changed.
    int (*place_pending_unit)(int x, int y) = nullptr;
    // The unit tool: moves the selected unit to the hex, or selects the unit
    // standing in it; 1 when something changed.
    int (*move_selected_unit)(int x, int y) = nullptr;
    int (*select_unit_in_hex)(int x, int y) = nullptr;
};

// The entries in force; null entries run the stand-ins.
extern EditorSeams editor_seams;

// Each entry through its stand-in when it is empty.
int run_victory_points_dialog();
int run_supply_source_dialog();
int run_map_label_dialog();
int run_terrain_modifier_dialog();
int run_clear_hex_victory_points(int x, int y);
int run_delete_hex_label(int x, int y);
int run_clear_hex_terrain_modifier(int x, int y);
void run_unit_organization_dialog();
int run_placement_pending();
int run_place_pending_unit(int x, int y);
int run_move_selected_unit(int x, int y);
int run_select_unit_in_hex(int x, int y);

// The stand-in's word: "<dialog>: not built yet." in a message box.
void say_dialog_not_built(const char* dialog);
// How many times a stand-in has spoken, and the last dialog named (tests).
int editor_stand_in_count();
const char* editor_stand_in_last();
