// The battle screen's two unit panels ("Unit1WindowClass" for side 0,
// "Unit2WindowClass" for side 1): their page table and saved pages, the
// window procedures, the panel paint, the Rally button, the Name Change
// dialog's model, and the small shared drawing steps (gauge pips and their
// colours).
#pragma once

#include "platform/window.h"
#include "rules/rename_message.h"

inline constexpr int NUM_PANEL_PARTS = 8;
inline constexpr int NUM_SAVED_PANEL_PAGES = 6;

// One part of a panel: 0 leader, 1 weapon and condition, 2 terrain, 3 the
// order button; entries 0-3 belong to side 0's panel, 4-7 to side 1's.
struct PanelPart {
    int part;
    int base_sprite;  // the screen-part row before page 1's backdrop
    int page_state;   // 1 or 2 (page shown), 0 without a unit; the button: 1 in play, 2 pressed
};
extern PanelPart panel_page_table[NUM_PANEL_PARTS];
// The pages chosen for parts 0-2 of each side, kept while the windows are re-created.
extern int saved_panel_page_states[NUM_SAVED_PANEL_PAGES];

// Layout ids: the panel windows and their parts.
inline constexpr int UNIT_PANEL_1_ID = 116;
inline constexpr int UNIT_PANEL_2_ID = 117;
int panel_part_layout_id(int part);
// The panel window of a side (NO_WINDOW while there is none).
WindowHandle unit_panel_window(int side);

// Click areas of the panels.
enum PanelClickArea : int {
    AREA_LEADER_NAME = 648,
    AREA_UNIT_NAME = 868,
    AREA_PAGE_WEAPON_1 = 848,
    AREA_PAGE_WEAPON_2 = 849,
    AREA_RALLY_1 = 861,
    AREA_RALLY_2 = 862,
    AREA_PAGE_LEADER_1 = 863,
    AREA_PAGE_TERRAIN_1 = 864,
    AREA_PAGE_LEADER_2 = 865,
    AREA_PAGE_TERRAIN_2 = 866,
    AREA_ALL_PAGES = 0xffff,
};

LParam Unit1WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
LParam Unit2WndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Draws a panel (selector -1 side 0, -2 side 1, -3 both, or one part 0-7)
// into the screen surface and shows its box.
void paint_unit_panel(WindowHandle window, int selector, int side);
// side -1: the side in play, -2 the other, 0 or 1 that side. An enemy unit of
// the side in play is unselected first; the panel is repainted.
void repaint_unit_panel(int side);
// Turns every page of the side's panel (0 or 1) and repaints it: the map's
// click on the selected unit's own hex and the menu's Toggle Data commands.
void toggle_unit_panel_page(int side);
// Both panels (the battle view's hook).
void repaint_unit_panels();

// Page 2 becomes 1, anything else 2; entries 0-2 and 4-6 are saved.
void toggle_panel_page_state(int entry);
// At a panel's creation: the saved pages when it has a unit to show, else 0;
// the button entry 1 when its side is in play.
void update_side0_panel_page_states();
void update_side1_panel_page_states();
// 1 while the weapon part of the side's panel shows page 2.
int weapon_page_shows_page2(int side);

// Page dispatchers: page 2 when the entry's state is 2, else page 1.
void draw_panel_leader_page(int part_id, int entry, int group, int x, int y);
void draw_panel_weapon_page(int part_id, int entry, int group, int x, int y);
void draw_panel_terrain_page(int part_id, int entry, int group, int x, int y);

// The Rally button of the panel: rallies a routed CurrentUnit, else switches
// the charge that the next close attack makes. from_click is 1 for a
// player's click, which is refused while the side in play is not his.
void rally_unit(WindowHandle window, int entry, int area, int from_click);
// Unpresses the Rally button of a unit's side when it is pressed.
void cancel_morale_boost(int unit);

// Nothing for a value of 0 or less; else (value + 1) / 2 pips of the screen
// part row, y moving by step after each.
void draw_gauge_pips(int value, int sprite, int x, int y, int step);
// 0, 1 or 2: the pip of a value below 40, from 40 to 59, from 60 (the
// low, middle and high pips of the screen parts).
int pick_gauge_pip_sprite(int value);
// The pip of a vok unit's morale gauge: 0 when it may not attack, 2 when it
// may charge, else 1.
int vok_morale_pip_sprite(int unit);

// ---- the Name Change dialog ----

// Dialog codes: 0 the leader and 1 the unit of side 0, 4 and 5 of side 1.
inline constexpr int NAME_CHANGE_FIELD_LEN = 20;  // what the edit takes
struct NameChangeRequest {
    int code = -1;
    int side = 0;
    int leader = 0;  // 1: the leader gets the name, 0 the unit
    int unit = -1;   // the panel's unit
    int leader_index = -1;
    char name[NAME_CHANGE_FIELD_LEN + 1] = {};
};
// 1 when the panel may open the dialog: a vok battle outside the editor, not
// between machines, with a unit shown whose leader (or unit) is found.
int name_change_offered(int code);
// The request for a code: the unit and the text the edit starts with.
bool prepare_name_change(int code, NameChangeRequest* request);
// Sends the confirmed name to every machine as a game message; its handler
// writes it into the record (cut to what the record keeps) and, for a unit,
// into its organisation's name.
void apply_name_change(const NameChangeRequest& request);
// What asks the player: 1 with the new name in the request, 0 on Cancel.
// The game draws the dialog with the ImGui layer; tests put a script here.
using NameChangeChooser = int (*)(NameChangeRequest& request);
void set_name_change_chooser(NameChangeChooser chooser);
int imgui_name_change_chooser(NameChangeRequest& request);
// Opens the dialog for the code when it is offered; 1 when a new name was sent.
int open_name_change_dialog(int code);

// Back to the start-up state (tests).
void reset_unit_panels();
