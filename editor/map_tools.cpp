// The map-tool dispatcher: one row per tool with its palette button, the
// condition under which it acts, and what its left and right clicks do.
#include "editor/map_tools.h"

#include "data/ground_tiles.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/joined_features.h"
#include "data/line_features.h"
#include "data/vok/vok_tables.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "view/hex_pick.h"

namespace {

// Routes a click on the map to the tool in hand. A click that does not repeat the stroke's last
// one either places a pending unit or goes to the tool's row in kTools, where the row's condition
// is tested on a Click before its left or right operation runs. The operation's result decides
// whether the map is redrawn. Line tools share gLineStartHex, the hex the next segment is joined
// to, and editor_stroke_begins has to be called at each press so that the first click of a stroke
// is not taken for a repeat.
struct Click {
    int x;
    int y;
    HexPick picks[MAX_PICK_CANDIDATES];
    int count;
};

using Op = int (*)(const Click&);
using Condition = bool (*)(const Click&);

struct ToolRow {
    int tool;
    int button;
    Condition condition;  // null: always
    Op left;
    // Null where a right click has no operation; run_tool then returns 0.
    Op right;
};

bool one_or_three(const Click& c)
{
    // base_pattern and area take every count other than 1 as three hexes, so this condition must
    // hold before they run; with 0 or 2 picks they would read entries make_click never filled.
    return c.count == 1 || c.count == 3;
}

bool on_map(const Click& c)
{
    return is_hex_on_map(c.x, c.y);
}

bool has_units(const Click& c)
{
    return gNumUnits > 0 && on_map(c);
}

bool on_edge(const Click& c)
{
    return hex_on_supply_source_edge(c.x, c.y);
}

int base_pattern(const Click& c, int mode)
{
    return c.count == 1 ? apply_base_pattern_one_hex(c.picks, 1, mode)
                        : apply_base_pattern_three_hexes(c.picks, 3, mode);
}

int area(const Click& c, bool add)
{
    // A single pick works on the clicked hex itself, while the three-hex form works on the picks
    // and ignores c.x and c.y.
    if (c.count == 1) {
        return add ? add_feature_128(c.x, c.y, AREA_CENTRE_MODE, 1) : remove_feature_128(c.x, c.y, AREA_CENTRE_MODE, 1);
    }
    return add ? add_feature_128_three_hexes(c.picks, 3, 1) : remove_feature_128_three_hexes(c.picks, 3, 1);
}

// The join or cut of the feature between the hex and the line's previous hex.
int line_to_previous(int x, int y, int feature, bool add, int refresh)
{
    // A hex number is column * 100 + row, so 1207 splits into column 12 and row 7; this holds only
    // while rows stay below 100.
    const int px = gLineStartHex / 100;
    const int py = gLineStartHex % 100;
    const int done =
        add ? add_line_feature(x, y, px, py, feature, refresh) : remove_line_feature(x, y, px, py, feature, refresh);
    // The line's end moves on only after a success. A refused segment leaves the next click
    // measured from the old hex.
    if (done) {
        gLineStartHex = make_hex_num(x, y);
    }
    return done;
}

// A line tool joins the hex to the line's previous hex when they neighbour;
// otherwise the hex only starts a new line.
template <int (*Line)(int, int, int)>
int line(const Click& c)
{
    return is_neighbour_of_last_hex(c.x, c.y) ? Line(c.x, c.y, 1) : 0;
}

// Binds the type so that the function has the three-int shape line expects.
template <int Type>
int add_creek_group(int x, int y, int refresh)
{
    return add_feature_256_group(x, y, Type, refresh);
}

// The operation is a template argument, not a captured value, so each instance is a plain function
// that fits Op.
template <int (*Change)(int, int, int)>
int on_hex(const Click& c)
{
    return Change(c.x, c.y, 1);
}

int open_for_hex(const Click& c, int (*dialog)())
{
    // The dialogs take no arguments: the clicked hex reaches them through gDialogHex, which must
    // be set before the call.
    gDialogHex = make_hex_num(c.x, c.y);
    return dialog();
}

// Rows are found by tool or by button and the first match wins, so both must stay unique while the
// order is free. Some removals are shared: creek, ford and bridge use one, fired works are removed
// as works are, and a supply source is cleared by the victory point call.
const ToolRow kTools[] = {
    {TOOL_BASE_PATTERN, 1148, one_or_three, [](const Click& c) { return base_pattern(c, PATTERN_RAISE); },
     [](const Click& c) { return base_pattern(c, PATTERN_LOWER); }},
    {TOOL_WOODS, 1149, nullptr, on_hex<add_feature_32768>, on_hex<remove_feature_32768>},
    {TOOL_RIVER, 1150, nullptr, on_hex<add_feature_2>, on_hex<remove_feature_2>},
    {TOOL_VICTORY_POINTS, 1151, on_map, [](const Click& c) { return open_for_hex(c, run_victory_points_dialog); },
     [](const Click& c) { return run_clear_hex_victory_points(c.x, c.y); }},
    {TOOL_MAP_LABEL, 1152, nullptr, [](const Click& c) { return open_for_hex(c, run_map_label_dialog); },
     [](const Click& c) { return run_delete_hex_label(c.x, c.y); }},
    {TOOL_AREA_WHOLE_HEX, 1153, nullptr, [](const Click& c) { return add_feature_128(c.x, c.y, AREA_FILL_MODE, 1); },
     [](const Click& c) { return remove_feature_128(c.x, c.y, AREA_FILL_MODE, 1); }},
    {TOOL_AREA, 1154, one_or_three, [](const Click& c) { return area(c, true); },
     [](const Click& c) { return area(c, false); }},
    {TOOL_CREEK, 1155, nullptr, line<add_creek_group<1>>, line<remove_feature_256_group>},
    {TOOL_ROAD, 1156, nullptr, line<add_feature_32_line>, line<remove_feature_32_line>},
    {TOOL_STONE_WALL, 1158, nullptr, line<add_feature_4096>, line<remove_feature_4096>},
    {TOOL_RAILROAD, 1157, nullptr, line<add_feature_1024_line>, line<remove_feature_1024_line>},
    {TOOL_TRAIL, 1159, nullptr, line<add_feature_64_line>, line<remove_feature_64_line>},
    {TOOL_FIELDS, 1160, nullptr, on_hex<add_feature_8>, on_hex<remove_feature_8>},
    {TOOL_RIDGE, 1161, nullptr, line<add_feature_2048_line>, line<remove_feature_2048_line>},
    {TOOL_WORKS, 1183, nullptr, on_hex<add_feature_16>, on_hex<remove_feature_16>},
    {TOOL_FORD, 1188, nullptr, line<add_creek_group<2>>, line<remove_feature_256_group>},
    {TOOL_UNIT, 1191, has_units, [](const Click& c) { return run_move_selected_unit(c.x, c.y); },
     [](const Click& c) { return run_select_unit_in_hex(c.x, c.y); }},
    {TOOL_TERRAIN_MODIFIER, 1185, nullptr, [](const Click& c) { return open_for_hex(c, run_terrain_modifier_dialog); },
     [](const Click& c) { return run_clear_hex_terrain_modifier(c.x, c.y); }},
    {TOOL_HILL, 1187, nullptr, [](const Click& c) { return apply_base_patterns_around_hex(c.x, c.y); }, nullptr},
    {TOOL_BRIDGE, 1189, nullptr, line<add_creek_group<4>>, line<remove_feature_256_group>},
    {TOOL_ABATIS, 1190, nullptr, on_hex<add_feature_524288>, on_hex<remove_feature_524288>},
    {TOOL_PONTOON, 1193, nullptr, on_hex<add_feature_8192>, on_hex<remove_feature_8192>},
    {TOOL_TOWN, 1186, nullptr, on_hex<add_feature_65536>, on_hex<remove_feature_65536>},
    {TOOL_SUPPLY_SOURCE, 1192, on_edge, [](const Click& c) { return open_for_hex(c, run_supply_source_dialog); },
     [](const Click& c) { return run_clear_hex_victory_points(c.x, c.y); }},
    {TOOL_FIRED_WORKS, 1184, nullptr, on_hex<add_feature_131072>, on_hex<remove_feature_16>},
};

const ToolRow* tool_row(int tool)
{
    for (const ToolRow& r : kTools) {
        if (r.tool == tool) {
            return &r;
        }
    }
    return nullptr;
}

// The hex and button of the stroke's last click: a drag's moves over it are
// not clicks of their own.
int g_stroke_hex = NO_TOOL_HEX;
// Matches neither button 0 nor button 1.
int g_stroke_button = -1;
// True from a press until its first click is taken, so a second press on the same hex counts as a
// new click.
bool g_stroke_fresh = true;

Click make_click(int column, int row)
{
    Click c{column, row, {}, 0};
    // Bounded by both the list's count and the array's size; picks past MAX_PICK_CANDIDATES are
    // dropped and count never exceeds the array.
    for (int i = 0; i < gHexPickCount && i < MAX_PICK_CANDIDATES; ++i) {
        c.picks[c.count++] = HexPick{gHexPickList[i].column, gHexPickList[i].row};
    }
    return c;
}

int run_tool(int tool, int column, int row, int button)
{
    const int hex = make_hex_num(column, row);
    // The hill tool does not act twice running on one hex, even in a new stroke. The hex is
    // remembered for every tool, before its row and condition are looked at.
    if (hex == gLastToolHex && tool == TOOL_HILL) {
        return 0;
    }
    gLastToolHex = hex;
    const ToolRow* r = tool_row(tool);
    if (r == nullptr) {
        return 0;
    }
    const Click c = make_click(column, row);
    // The condition governs both buttons, so a right click is refused wherever a left one is.
    if (r->condition && !r->condition(c)) {
        return 0;
    }
    const Op op = button == 0 ? r->left : r->right;
    return op ? op(c) : 0;
}

}  // namespace

int add_feature_256_group(int x, int y, int type, int refresh)
{
    // Types 1, 2 and 4 choose creek, ford and bridge; any other value returns 0 and leaves the
    // line's previous hex alone.
    const int feature = type == 1 ? FEATURE_CREEK : type == 2 ? FEATURE_FORD : type == 4 ? FEATURE_BRIDGE : 0;
    return feature ? line_to_previous(x, y, feature, true, refresh) : 0;
}

int remove_feature_256_group(int x, int y, int refresh)
{
    // Takes no type: FEATURE_CREEK is passed whichever of the three is being removed, which lets
    // three tool rows share this function.
    return line_to_previous(x, y, FEATURE_CREEK, false, refresh);
}

// This and the functions below fix the feature and the direction, giving each line tool an
// operation that line can take as its template argument.
int add_feature_4096(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_STONE_WALL, true, refresh);
}

int remove_feature_4096(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_STONE_WALL, false, refresh);
}

int add_feature_32_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_ROAD, true, refresh);
}

int remove_feature_32_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_ROAD, false, refresh);
}

int add_feature_64_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_TRAIL, true, refresh);
}

int remove_feature_64_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_TRAIL, false, refresh);
}

int add_feature_1024_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_RAILROAD, true, refresh);
}

int remove_feature_1024_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_RAILROAD, false, refresh);
}

int add_feature_2048_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_RIDGE, true, refresh);
}

int remove_feature_2048_line(int x, int y, int refresh)
{
    return line_to_previous(x, y, FEATURE_RIDGE, false, refresh);
}

void editor_stroke_begins()
{
    g_stroke_fresh = true;
}

int editor_click_on_map(int /*mouse_x*/, int /*mouse_y*/, int column, int row, int button)
{
    const int hex = make_hex_num(column, row);
    // Only the last hex is kept. Dragging from 1207 to 1208 and back runs the tool three times,
    // while moves inside 1207 run it once; a change of button also counts as a new click.
    if (!g_stroke_fresh && hex == g_stroke_hex && button == g_stroke_button) {
        return 0;
    }
    // Recorded before anything runs, so a refused click is not tried again while the mouse stays
    // over the hex.
    g_stroke_fresh = false;
    g_stroke_hex = hex;
    g_stroke_button = button;
    int changed = 0;
    // While a placement is pending a left click never reaches the tool, even if placing the unit
    // fails; a right click still does.
    if (button == 0 && run_placement_pending()) {
        changed = run_place_pending_unit(column, row);
    } else {
        // A right click with the hill tool lowers as the base-pattern tool
        // does; the hill tool stays in hand.
        const int tool = button == 1 && gEditTool == TOOL_HILL ? TOOL_BASE_PATTERN : gEditTool;
        changed = run_tool(tool, column, row, button);
    }
    // The unit tool redraws on any map hex while there are units, even when its operation reports
    // no change; the caller still gets 0 then.
    if (changed || (gEditTool == TOOL_UNIT && has_units(make_click(column, row)))) {
        redraw_edited_map();
    }
    return changed;
}

void scatter_cover_command(int)
{
    scatter_feature_32768();
    redraw_edited_map();
}

int palette_button_of_tool(int tool)
{
    const ToolRow* r = tool_row(tool);
    return r ? r->button : 0;
}

int editor_tool_from_button(int button)
{
    // A button without a row, such as TURN_BUTTON, falls through to 0.
    for (const ToolRow& r : kTools) {
        if (r.button == button) {
            return r.tool;
        }
    }
    return 0;
}
