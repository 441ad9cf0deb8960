// The scenario editor's dialogs drawn by the ImGui layer from plain data: the
// hex dialogs (Victory Points / Supply Source, Map Label, Edit Terrain
// Modifiers), Map Size, the modeless Scenario Setup and its sub-dialogs
// (Select Item, File List, Description, Full Description, Army Commanders).
// Each panel writes the player's answer into its model; the editor's runners
// read it and do the work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What ended a dialog; a model's answer stays PANEL_OPEN while it is up.
enum EditorPanelAnswer : int {
    PANEL_OPEN = 0,
    PANEL_CONFIRM = 1,
    PANEL_CANCEL = 2,
    PANEL_CLOSED = 3,  // the close box
};

// A picture shown in a dialog: width x height colours (ImGui's packed
// 0xAABBGGRR), row by row; empty draws a grey box.
struct PanelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours;
};

// Victory Points (or, with supply_mode, Supply Source): the points of each
// side as typed (4 characters) and the control radio (0 Confederate, 1 Union,
// 2 Uncontrolled, disabled in supply mode).
struct VictoryPointsPanelModel {
    char points[2][5] = {};
    int control = 0;
    int supply_mode = 0;
    int answer = PANEL_OPEN;
    int focus = 1;
};

// Map Label: the label's text, at most 39 characters.
struct MapLabelPanelModel {
    char text[40] = {};
    int answer = PANEL_OPEN;
    int focus = 1;
};

// Edit Terrain Modifiers: the five values as typed (3 characters each:
// morale, movement, attack cost, natural cover, prepared cover), the id shown
// and its picture; scroll is -1 or +1 when an arrow was pressed (the runner
// steps the id and clears it).
struct TerrainModPanelModel {
    char values[5][4] = {};
    int id = 0;
    PanelPicture picture;
    int scroll = 0;
    int answer = PANEL_OPEN;
};

// Map Size: width and height as typed (3 characters each).
struct MapSizePanelModel {
    char width[4] = {};
    char height[4] = {};
    int answer = PANEL_OPEN;
};

// The buttons of Scenario Setup, by the ids its runner answers.
enum SetupButton : int {
    SETUP_NONE = 0,
    SETUP_CANCEL = 1,
    SETUP_LOAD = 6,
    SETUP_SAVE = 7,
    SETUP_LIFT_ALL = 200,
    SETUP_NEW = 1138,
    SETUP_DESCRIPTION = 1157,
    SETUP_DELETE = 1178,
    SETUP_FULL_DESCRIPTION = 1218,
    SETUP_COMMANDERS = 1219,
    SETUP_CLOSE_BOX = -1,
};

// One date of Scenario Setup: month, day, year and time selections.
struct SetupDateChoice {
    int month = 0;
    int day = 0;
    int year = 0;
    int time = 0;
    std::vector<std::string> days;  // the day combo's entries
};

// Scenario Setup (modeless): the fields as the player edits them. The panel
// sets date_changed (1 first, 2 last) when a combo of a date changed, and
// pressed when a button was pressed, then calls notify (when set) so that its
// runner handles them outside the frame.
struct ScenarioSetupPanelModel {
    char full_name[50] = {};
    char file_name[9] = {};
    char map_title[50] = {};
    int first_player = 0;  // 0 Confederate, 1 Union
    int level = 2;         // 2 Brigade, 3 Regiment
    int historical = 1;    // 1 Yes, 0 No
    SetupDateChoice first;
    SetupDateChoice last;
    std::vector<std::string> months;
    std::vector<std::string> years;
    std::vector<std::string> times;
    // By side: [0] Confederate, [1] Union (6 characters each).
    char supply[2][7] = {};
    char morale[2][7] = {};
    char victory[2][7] = {};
    int turns = 0;
    int unit_size_enabled = 1;
    int lift_all_enabled = 0;
    int busy = 0;  // a sub-dialog is up: the setup's own controls rest
    int date_changed = 0;
    int pressed = SETUP_NONE;
    void (*notify)() = nullptr;
};

// Select Item: "<mode> Scenario", "<mode> what?"; the answer is the button:
// SELECT_SCENARIO, SELECT_MAP, SELECT_UNITS, SELECT_CANCEL, or SELECT_CLOSED.
enum SelectItemAnswer : int {
    SELECT_OPEN = -1,
    SELECT_CLOSED = 0,
    SELECT_CANCEL = 2,
    SELECT_MAP = 3,
    SELECT_UNITS = 4,
    SELECT_SCENARIO = 1169,
};
struct SelectItemPanelModel {
    std::string mode_word;  // "Load", "Save", "New" or "Delete"
    int map_and_units_enabled = 1;
    int answer = SELECT_OPEN;
};

// File List: the full names listed, the description of the line selected,
// the historical filter radio; the runner refills on filter_changed.
struct FileListPanelModel {
    std::vector<std::string> names;
    int selected = 0;
    std::string description;
    int historical = 0;
    int filter_changed = 0;
    int selection_changed = 0;
    int answer = PANEL_OPEN;
};

// Description and Full Description: one text of at most 1999 characters.
struct DescriptionPanelModel {
    const char* title = "Description";
    std::vector<char> text = std::vector<char>(2000, '\0');
    int answer = PANEL_OPEN;
};

// Army Commanders: the two names (39 characters) and portraits; step is
// -1 or +1 for a side's arrow (step_side 0 or 1), which the runner applies.
struct ArmyCommandersPanelModel {
    char names[2][40] = {};
    int portraits[2] = {};
    PanelPicture pictures[2];
    int step = 0;
    int step_side = 0;
    int answer = PANEL_OPEN;
};

// While hidden, none of these panels is drawn (a message box of the program
// is up over them; its picture lies below the panels' layer).
void hide_scenario_dialog_panels(bool hidden);

// Each show adds the model's panel (the model must stay alive while shown);
// each close removes it.
void show_victory_points_panel(VictoryPointsPanelModel* model);
void close_victory_points_panel();
void show_map_label_panel(MapLabelPanelModel* model);
void close_map_label_panel();
void show_terrain_mod_panel(TerrainModPanelModel* model);
void close_terrain_mod_panel();
void show_map_size_panel(MapSizePanelModel* model);
void close_map_size_panel();
void show_scenario_setup_panel(ScenarioSetupPanelModel* model);
void close_scenario_setup_panel();
void show_select_item_panel(SelectItemPanelModel* model);
void close_select_item_panel();
void show_file_list_panel(FileListPanelModel* model);
void close_file_list_panel();
void show_description_panel(DescriptionPanelModel* model);
void close_description_panel();
void show_army_commanders_panel(ArmyCommandersPanelModel* model);
void close_army_commanders_panel();
