// The scenario editor's own state: whether it runs, the map tool in hand, the
// hexes its tools remember between clicks, and the map's edge ring where
// supply sources may stand. The map being edited is the map of play (gWorld,
// gMapDesc, data/map.h); the turn shown is gEditTurn (data/game_state.h).
#pragma once

#include "data/game_state.h"
#include "data/map.h"

// gEditMode (data/game_state.h): 1 while the editor runs; the editor-mode
// menu command switches it.

// The map tools, one per palette button but the Turn button. Values outside
// 0..EDIT_TOOL_LAST make clicks do nothing.
enum EditTool : int {
    TOOL_BASE_PATTERN = 0,
    TOOL_WOODS = 1,
    TOOL_RIVER = 2,
    TOOL_VICTORY_POINTS = 3,
    TOOL_MAP_LABEL = 4,
    TOOL_AREA_WHOLE_HEX = 5,
    TOOL_AREA = 6,
    TOOL_CREEK = 7,
    TOOL_ROAD = 8,
    TOOL_STONE_WALL = 9,
    TOOL_RAILROAD = 10,
    TOOL_TRAIL = 11,
    TOOL_FIELDS = 12,
    TOOL_RIDGE = 13,
    TOOL_WORKS = 14,
    TOOL_FORD = 15,
    TOOL_UNIT = 16,
    TOOL_TERRAIN_MODIFIER = 17,
    TOOL_HILL = 18,
    TOOL_BRIDGE = 19,
    TOOL_ABATIS = 20,
    TOOL_PONTOON = 21,
    TOOL_TOWN = 22,
    TOOL_SUPPLY_SOURCE = 23,
    TOOL_FIRED_WORKS = 24,
};
inline constexpr int EDIT_TOOL_LAST = TOOL_FIRED_WORKS;
// No hex remembered.
inline constexpr int NO_TOOL_HEX = 99999;

// The tool in hand; 0 at start and whenever the palette opens.
extern int gEditTool;
// The hex of the last click the tools were handed, whatever the tool.
extern int gLastToolHex;
// The hex a hex dialog (Victory Points, Supply Source, Map Label, terrain
// modifiers) is opened for; those dialogs read it.
extern int gDialogHex;
// The previous hex of the line being drawn, shared by every line tool.
extern int gLineStartHex;

// The map redrawn after an edit or a dialog over it, then the cursor resting
// on it drawn again over the redraw, which covered it: at once, not at the
// pointer's next move.
void redraw_edited_map();

// 1 when the hex is one of the six neighbours of gLineStartHex (which stays);
// otherwise the hex becomes gLineStartHex and 0 is returned.
int is_neighbour_of_last_hex(int x, int y);

// The edge ring marked for the Supply Source tool when its button is pressed:
// kept apart from the map's own marks (map_mark), which the movement search
// clears and sets, so that selecting a unit never wipes it. Marking takes the
// map's size at that moment: column 0 and xsize-2, row ysize-2 and the top row
// (0 in even, 1 in odd columns), without the ring's corners.
void mark_supply_source_edge();
bool hex_on_supply_source_edge(int x, int y);

// Everything above back to its start (a new editor session, tests).
void reset_editor_state();
