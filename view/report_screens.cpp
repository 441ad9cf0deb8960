// The battle result, game over and reinforcement report screens.
#include "view/report_screens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/music.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "rules/battle_result.h"
#include "rules/campaign_steps.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/interlude_screens.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_overview.h"

// Runs the full-screen reports for a battle's result, the end of a game and the reinforcements
// due. Each window procedure passes its messages to report_procedure() with a set of steps: one
// loads the picture, one draws over it at each paint, and one answers a click. Clicks mostly
// record what is wanted in the shared state here and ask for a repaint, and the drawing step then
// acts on it. The result level is worked out when the result screen is created and serves both of
// its pages. Leaving a report clears the screen and asks for fresh colours.
int stats_shown = 0;
// Nonzero sends leave_report() to the command tent. It is cleared as it is used, so it serves one
// report only.
int return_to_tent = 0;
int battle_visit = 0;
// How many turns after currentturn the listed arrivals come; the report's own buttons keep it from
// going below 0.
int reinf_turn_offset = 0;
// 1 when the arrivals need more than one page; clicks on the list's arrows are ignored while it is
// 0.
int reinf_more_rows = 0;
// What the next paint does to the list: -1 goes to the first row, 869 and 870 turn a page back or
// on, and 0 leaves the page as it is.
int reinf_redraw_action = -1;
int palette_reset_pending = 0;
LOCAL_STATE(stats_shown);
LOCAL_STATE(return_to_tent);
LOCAL_STATE(battle_visit);
LOCAL_STATE(reinf_turn_offset);
LOCAL_STATE(reinf_more_rows);
LOCAL_STATE(reinf_redraw_action);
LOCAL_STATE(palette_reset_pending);
int scenario_choice_pending = 0;
LOCAL_STATE(scenario_choice_pending);

namespace {

// The screens' texts: their slots of the string table, and the words shown
// while the table has none.
enum ReportText : int {
    // The order matters, as slots are also reached by adding to a name: a result level is added to
    // TEXT_MAJOR_VICTORY, and a statistics row from 0 to 7 to TEXT_MEN_KILLED. A name put in
    // between would shift all the later slots away from the string table.
    TEXT_MAJOR_VICTORY = 3300,
    TEXT_MINOR_VICTORY,
    TEXT_DRAW,
    TEXT_MINOR_DEFEAT,
    TEXT_MAJOR_DEFEAT,
    TEXT_A_DRAW,
    TEXT_CONFEDERACY_SUFFERED,
    TEXT_FOR_CONFEDERATE,
    TEXT_UNION_SUFFERED,
    TEXT_FOR_UNION,
    TEXT_HEAD_CONFEDERATE,
    TEXT_HEAD_UNION,
    TEXT_MEN_KILLED,
    TEXT_MEN_WOUNDED,
    TEXT_LEADERS_KILLED,
    TEXT_LEADERS_WOUNDED,
    TEXT_MEN_DESERTED,
    TEXT_MEN_SURRENDERED,
    TEXT_SUPPLY_CAPTURED,
    TEXT_WEAPON_COST_CAPTURED,
    TEXT_POINTS_FROM_HEXES,
    TEXT_VALUE_OF_HEXES,
    TEXT_VICTORY_POINTS,
    TEXT_TURN_OF,
    TEXT_ENDING_TIME,
    TEXT_HEAD_UNIT_TYPE,
    TEXT_HEAD_UNIT_NAME,
    TEXT_HEAD_MEN,
    TEXT_SELECT_ARRIVAL_TIME,
};
struct TextRow {
    int slot;
    const char* words;
};
constexpr TextRow kTexts[] = {
    {TEXT_MAJOR_VICTORY, "Major Victory"},
    {TEXT_MINOR_VICTORY, "Minor Victory"},
    {TEXT_DRAW, "Draw"},
    {TEXT_MINOR_DEFEAT, "Minor Defeat"},
    {TEXT_MAJOR_DEFEAT, "Major Defeat"},
    {TEXT_A_DRAW, "A Draw"},
    {TEXT_CONFEDERACY_SUFFERED, "The Confederacy has suffered a %s"},
    {TEXT_FOR_CONFEDERATE, "A %s for the Confederate player"},
    {TEXT_UNION_SUFFERED, "The Union has suffered a %s"},
    {TEXT_FOR_UNION, "A %s for the Union player"},
    {TEXT_HEAD_CONFEDERATE, "Conf."},
    {TEXT_HEAD_UNION, "Union"},
    {TEXT_MEN_KILLED, "Men Killed"},
    {TEXT_MEN_WOUNDED, "Men Wounded"},
    {TEXT_LEADERS_KILLED, "Leaders Killed"},
    {TEXT_LEADERS_WOUNDED, "Leaders Wounded"},
    {TEXT_MEN_DESERTED, "Men Deserted"},
    {TEXT_MEN_SURRENDERED, "Men Surrendered"},
    {TEXT_SUPPLY_CAPTURED, "Supply Captured"},
    {TEXT_WEAPON_COST_CAPTURED, "Weapon Cost Captured"},
    {TEXT_POINTS_FROM_HEXES, "Victory Points from Victory Hexes"},
    {TEXT_VALUE_OF_HEXES, "Value of Controlled Victory Hexes"},
    {TEXT_VICTORY_POINTS, "Victory Points"},
    {TEXT_TURN_OF, "Turn %d of %d"},
    {TEXT_ENDING_TIME, "Ending Time : %s on %s"},
    {TEXT_HEAD_UNIT_TYPE, "Unit type"},
    {TEXT_HEAD_UNIT_NAME, "Unit name"},
    {TEXT_HEAD_MEN, "men"},
    {TEXT_SELECT_ARRIVAL_TIME, "Select Reinforcement Arrival Time:\n%s %d, %s"},
};

// The table's own text wins; the built-in words serve for an empty slot, and a slot known to
// neither gives an empty string, so callers need no null test.
const char* text(int slot)
{
    const char* table = message_string(slot);
    if (table[0]) {
        return table;
    }
    for (const TextRow& row : kTexts) {
        if (row.slot == slot) {
            return row.words;
        }
    }
    return "";
}

// A text of the table with its %s and %d filled in, in order, from the
// values given as words: the table is a file, so its texts never reach
// printf as formats; a conversion past the values is left out.
void fill_in(char* out, int size, int slot, std::initializer_list<const char*> values)
{
    const char* format = text(slot);
    auto next = values.begin();
    int n = 0;
    // Both loops stop at size - 1 to leave room for the closing zero, so a long text is cut. The
    // size must be at least 1.
    for (const char* p = format; *p && n < size - 1; ++p) {
        // "Turn %d of %d" with "3" and "12" becomes "Turn 3 of 12". Any other use of the percent
        // sign is copied as it stands.
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            const char* value = next != values.end() ? *next++ : "";
            for (; *value && n < size - 1; ++value) {
                out[n++] = *value;
            }
            ++p;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = '\0';
}

std::string number_text(int value)
{
    return std::to_string(value);
}

const BitmapFont* head_font(int game_over)
{
    return game_over ? sheet2_font4 : sheet2_font2;
}

// The rows' labels must end before the first column of numbers at x 385.
const BitmapFont* row_font()
{
    return sheet2_font3;
}

void draw_text(const char* words, const BitmapFont* font, std::uint8_t* buffer, int x, int y)
{
    // A font that is not loaded or a missing buffer draws nothing, so the callers pass both on
    // unchecked.
    if (font && buffer) {
        (void)DrawString(words, font, buffer, x, y, nullptr, 0);
    }
}

// The result line inside the page: wrapped onto a second line above when it
// is too long for one, and shortened, with a sign, when too long for two.
void draw_result_line(const char* words, const BitmapFont* font, std::uint8_t* buffer)
{
    if (!font || !buffer) {
        return;
    }
    constexpr int kMostLines = 2;
    const int width = RESULT_LINE_RIGHT - RESULT_LINE_X;
    const std::vector<std::string> lines = fit_lines(words, font, width, kMostLines);
    // The start moves up by one line height for each extra line, so the last line always stands at
    // RESULT_LINE_Y.
    int y = RESULT_LINE_Y - (static_cast<int>(lines.size()) - 1) * font->line_height;
    for (const std::string& line : lines) {
        draw_text(line.c_str(), font, buffer, RESULT_LINE_X, y);
        y += font->line_height;
    }
}

void draw_number(int value, const BitmapFont* font, std::uint8_t* buffer, int x, int y)
{
    draw_text(number_text(value).c_str(), font, buffer, x, y);
}

bool game_in_progress()
{
    return BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART || BattlePhase == PHASE_NO_MOVES_FIRST ||
           BattlePhase == PHASE_NO_MOVES_SECOND;
}

// A report left: back to the command tent when it opened it, else back to the battle in play.
void leave_report()
{
    // The tent comes before a battle in play. With neither, the screen state does not change.
    if (return_to_tent) {
        return_to_tent = 0;
        change_screen_state(PHASE_COMMAND_TENT);
    } else if (game_in_progress()) {
        change_screen_state(BattlePhase);
    }
}

int last_turn_of_battle()
{
    return turns_between_dates(CurrentScenario.first, CurrentScenario.last);
}

// What the result screen shows and plays: by the side whose view it takes,
// for side 0's win and for side 1's; and for a draw.
struct ResultLook {
    const char* picture;
    int cursor;
    int music;
};
// The first index is the side whose view is taken and the second is the winner, so [0][1] is side
// 0 looking at side 1's win.
constexpr ResultLook kResultLooks[2][2] = {
    {{"rebwin.lbm", 25, 8}, {"rebdef.lbm", 23, 10}},
    {{"unondef.lbm", 31, 9}, {"unonwin.lbm", 33, 7}},
};
constexpr ResultLook kDrawLook = {"draw.lbm", 39, 11};

// The battle result screen's first picture, kept for the name of its second.
char g_result_picture[16] = "";
int g_result_level = RESULT_DRAW;

// The reinforcement list's first row shown, and its page: nine units, the
// type, the name (clipped) and the men at the start, on every second line.
int g_reinf_first_row = 0;
constexpr int kReinfRowsPerPage = 9;
constexpr int kReinfListTop = 80;
constexpr int kReinfTypeX = 69;
constexpr int kReinfNameX = 192;
constexpr int kReinfNameRight = 327;
constexpr int kReinfMenX = 358;
constexpr int kReinfRowInk = 14;  // the rows' dark grey on the parchment
// The overview's backdrop beside the list, its size, and the mark of an arrival's hex.
constexpr int kReinfOverviewX = 512;
constexpr int kReinfOverviewY = 120;
constexpr int kReinfOverviewSize = 100;
constexpr int kReinfArrivalMark = 63;
// The in-game buttons of the page: the list's arrows and the arrival turn's,
// each up and then pressed.
constexpr int kPageUpSprite = 26;
constexpr int kPageDownSprite = 27;
constexpr int kPageUpPressed = 28;
constexpr int kPageDownPressed = 29;
constexpr int kEarlierTurnSprite = 30;
constexpr int kLaterTurnSprite = 31;
constexpr int kEarlierTurnPressed = 32;
constexpr int kLaterTurnPressed = 33;
constexpr int kPagePressMs = 90;

// A button of the page's in-game set; nothing while the set is not cut.
void put_page_sprite(std::uint8_t* buffer, int sprite, int x, int y)
{
    // The count is tested because the sprite set may hold fewer pictures than the page asks for.
    if (buffer && sprite < in_game_button_count) {
        PutSprite(sprite, in_game_button_sprites, buffer, x, y, NO_CLIP, __FILE__, __LINE__);
    }
}

// The overview of the side's arrivals on the turn, its top-left corner
// copied beside the list, with a mark on each arrival's hex.
void draw_overview_backdrop(std::uint8_t* buffer, int side, int turn, const std::vector<int>& arrivals)
{
    // The overview is drawn into a screen-sized buffer of its own, so that only its corner reaches
    // the page and the marks can be set before the copy.
    std::vector<std::uint8_t> overview(SCREEN_BYTES, 0);
    VOK_render_overview_picture(overview.data(), side, turn);
    for (const int i : arrivals) {
        int x = 0;
        int y = 0;
        hex_to_overview_xy(gUnitDataTable[i].hex, &x, &y, 0, 0);
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                // Each mark is 2 by 2 pixels and is cut to the copied corner, pixel by pixel; an
                // arrival beyond the corner gets none.
                if (x + dx >= 0 && x + dx < kReinfOverviewSize && y + dy >= 0 && y + dy < kReinfOverviewSize) {
                    overview[static_cast<std::size_t>(y + dy) * SCREEN_PITCH + static_cast<std::size_t>(x + dx)] =
                        kReinfArrivalMark;
                }
            }
        }
    }
    // A map smaller than the corner leaves the page around it.
    const int width = std::clamp(gMapDesc.xsize * OVERVIEW_HEX_PIXELS, 0, kReinfOverviewSize);
    const int height = std::clamp(gMapDesc.ysize * OVERVIEW_HEX_PIXELS, 0, kReinfOverviewSize);
    for (int y = 0; y < height; ++y) {
        std::memcpy(buffer + static_cast<std::size_t>(kReinfOverviewY + y) * SCREEN_PITCH + kReinfOverviewX,
                    overview.data() + static_cast<std::size_t>(y) * SCREEN_PITCH, static_cast<std::size_t>(width));
    }
}

}  // namespace

void close_report_screen()
{
    // The battle screen takes its colours afresh after a report.
    palette_reset_pending = 1;
    // During shutdown, or without a buffer, nothing is cleared or shown.
    if (!gShuttingDown && screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
}

int result_viewpoint(int level)
{
    // With one human side the result is seen from there. Any other value takes the winner's view,
    // and a draw then counts as side 0's.
    if (humanside == 0 || humanside == 1) {
        return humanside;
    }
    return level >= RESULT_MINOR_VICTORY_1 ? 1 : 0;
}

namespace {

const ResultLook& result_look(int level)
{
    if (level == RESULT_DRAW) {
        return kDrawLook;
    }
    return kResultLooks[result_viewpoint(level)][level < RESULT_DRAW ? 0 : 1];
}

}  // namespace

const char* battle_result_name(int level)
{
    // A level outside the range would reach a slot that is not a result's name, so it gives an
    // empty string.
    if (level < RESULT_MAJOR_VICTORY_0 || level > RESULT_MAJOR_VICTORY_1) {
        return "";
    }
    // Seen from side 1 the levels run the other way.
    const int from_side_0 = result_viewpoint(level) == 0 ? level : 6 - level;
    // The next call overwrites this buffer, so a caller that keeps the name must copy it. Level 5
    // seen from side 1 becomes 6 - 5 = 1, which is the slot of "Major Victory"; seen from side 0
    // it stays 5, "Major Defeat".
    static char name[64];
    (void)std::snprintf(name, sizeof name, "%s", text(TEXT_MAJOR_VICTORY + from_side_0 - 1));
    return name;
}

void battle_result_line(int level, char* out, int size)
{
    // A draw has a sentence of its own, since the others speak of a victory or a defeat.
    if (level == RESULT_DRAW) {
        (void)std::snprintf(out, static_cast<std::size_t>(size), "%s", text(TEXT_A_DRAW));
        return;
    }
    const char* name = battle_result_name(level);
    if (result_viewpoint(level) == 0) {
        // Draws are already gone here, so a level above side 0's minor victory is a win for side 1
        // and takes the wording for a loss. The branch for side 1 tests the other way round.
        fill_in(out, size, level > RESULT_MINOR_VICTORY_0 ? TEXT_CONFEDERACY_SUFFERED : TEXT_FOR_CONFEDERATE, {name});
    } else {
        fill_in(out, size, level < RESULT_MINOR_VICTORY_1 ? TEXT_UNION_SUFFERED : TEXT_FOR_UNION, {name});
    }
}

const char* battle_result_picture(int level)
{
    return result_look(level).picture;
}

int battle_result_cursor(int level)
{
    return result_look(level).cursor;
}

int battle_result_music(int level)
{
    return result_look(level).music;
}

// Puts a 2 before the ending: "rebwin.lbm" gives "rebwin2.lbm". The name is cut at its first dot,
// and one without a dot is used whole.
void statistics_picture_name(const char* first, char* out, int size)
{
    const char* dot = std::strchr(first, '.');
    const int stem = dot ? static_cast<int>(dot - first) : static_cast<int>(std::strlen(first));
    (void)std::snprintf(out, static_cast<std::size_t>(size), "%.*s2.lbm", stem, first);
}

int controlled_victory_hex_value(int side)
{
    int value = 0;
    // The map's size is held to the limits of the world table, so the loops cannot read past it.
    const int columns = std::clamp(gMapDesc.xsize, 0, VOK_MAX_MAP_X);
    const int rows = std::clamp(gMapDesc.ysize, 0, VOK_MAX_MAP_Y);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const WorldHex& h = gWorld[x][y];
            // A hex counts when it has victory points for either side, belongs to this side and is
            // no supply source. Only this side's own points are added, which may be 0.
            if (h.victory_points[0] + h.victory_points[1] > 0 && h.owner == side &&
                h.supply_source[0] + h.supply_source[1] < 1) {
                value += h.victory_points[side];
            }
        }
    }
    return value;
}

// Draws the same table for two screens. With game_over set it ends with the value of the hexes
// held now, the turn and the ending time; otherwise with the points gained from hexes and the
// result line.
void draw_battle_statistics(std::uint8_t* buffer, int level, int game_over)
{
    const BitmapFont* heads = head_font(game_over);
    const BitmapFont* rows = row_font();
    draw_text(text(TEXT_HEAD_CONFEDERATE), heads, buffer, 367, 100);
    draw_text(text(TEXT_HEAD_UNION), heads, buffer, 421, 100);
    const BattleStats& s = gBattleStats;
    // The order must match the text slots from TEXT_MEN_KILLED on, because one index picks both
    // the label and the pair of numbers.
    const int* pairs[] = {s.men_killed,   s.men_wounded,     s.ldrs_killed,     s.ldrs_wounded,
                          s.men_deserted, s.men_surrendered, s.supply_captured, s.weapons_captured};
    for (int i = 0; i < 8; ++i) {
        // The eight rows stand at 130 to 270, which leaves 290 and 310 for the two rows below.
        const int y = 130 + 20 * i;
        draw_text(text(TEXT_MEN_KILLED + i), rows, buffer, 175, y);
        draw_number(pairs[i][0], rows, buffer, 385, y);
        draw_number(pairs[i][1], rows, buffer, 435, y);
    }
    if (game_over) {
        draw_text(text(TEXT_VALUE_OF_HEXES), rows, buffer, 175, 290);
        draw_number(controlled_victory_hex_value(0), rows, buffer, 385, 290);
        draw_number(controlled_victory_hex_value(1), rows, buffer, 435, 290);
    } else {
        draw_text(text(TEXT_POINTS_FROM_HEXES), rows, buffer, 175, 290);
        draw_number(s.pts_from_VPs[0], rows, buffer, 385, 290);
        draw_number(s.pts_from_VPs[1], rows, buffer, 435, 290);
    }
    draw_text(text(TEXT_VICTORY_POINTS), rows, buffer, 175, 310);
    draw_number(s.victory_pts[0], rows, buffer, 385, 310);
    draw_number(s.victory_pts[1], rows, buffer, 435, 310);

    char line[160];
    if (game_over) {
        const int last = last_turn_of_battle();
        // The strings made by number_text() live until the end of this statement, so their
        // pointers are good for the whole call; kept in a variable for later they would dangle.
        fill_in(line, sizeof line, TEXT_TURN_OF, {number_text(currentturn).c_str(), number_text(last).c_str()});
        draw_text(line, rows, buffer, 175, 350);
        char date[48];
        // The call gives its result in two parts: the date is written into the buffer and the name
        // of the time of day is returned.
        const char* time_name = format_turn_date(last, date, sizeof date);
        fill_in(line, sizeof line, TEXT_ENDING_TIME, {time_name, date});
        draw_text(line, rows, buffer, 175, 380);
    } else {
        battle_result_line(level, line, sizeof line);
        draw_result_line(line, heads, buffer);
        // Drawing the page also stores the level, which battle_result_click() later passes on for
        // the campaign's text.
        battle_result_level = level;
    }
}

// Finds how far ahead the side's latest arrival lies and holds the offset between 0 and that. On
// turn 5 with the last arrival on turn 9 the limit is 4, so 6 becomes 4; when no arrival is still
// to come the result is 0.
int clamp_reinforcement_offset(int offset, int side)
{
    int last = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side == side && u.arrival_turn != 0) {
            last = std::max(last, u.arrival_turn - currentturn);
        }
    }
    return std::max(0, std::min(offset, last));
}

const BitmapFont* reinforcement_row_font()
{
    return font9;
}

void draw_reinforcement_report(std::uint8_t* buffer, int action, int side, int side_art)
{
    (void)side_art;  // vok battles have no entry areas: the arrivals' own hexes are marked
    const int turn = currentturn + reinf_turn_offset;
    // The overview window shows the same arrivals; its backdrop beside the
    // list marks the hexes where they come on.
    if (hwndOverview != NO_WINDOW && is_window(hwndOverview)) {
        (void)send_window_message(hwndOverview, MSG_OVERVIEW_REINFORCEMENTS, static_cast<WParam>(side), turn);
    }
    std::vector<int> arrivals;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        // A unit with arrival turn 0 is not a reinforcement, so it must not match even when the
        // chosen turn is 0.
        if (u.side == side && u.arrival_turn != 0 && u.arrival_turn == turn) {
            arrivals.push_back(i);
        }
    }
    // Groups the units by type; a stable sort keeps units of one type in the order of the unit
    // table.
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](int a, int b) { return gUnitDataTable[a].unittype_id < gUnitDataTable[b].unittype_id; });
    const int count = static_cast<int>(arrivals.size());
    // The overview window has been told of the turn by now, so it follows even when there is no
    // page to draw on.
    if (!buffer) {
        return;
    }
    draw_overview_backdrop(buffer, side, turn, arrivals);

    char date[48];
    // The heading gives the date of the current turn, while the text at the side gives that of the
    // turn chosen with the buttons.
    const char* time_name = format_turn_date(currentturn, date, sizeof date);
    char line[160];
    (void)std::snprintf(line, sizeof line, " %s  %s", date, time_name);
    const BitmapFont* heads = sheet2_font3;
    draw_text(line, heads, buffer, 67, 34);
    draw_text(text(TEXT_HEAD_UNIT_TYPE), heads, buffer, 68, 68);
    draw_text(text(TEXT_HEAD_UNIT_NAME), heads, buffer, 191, 68);
    draw_text(text(TEXT_HEAD_MEN), heads, buffer, 351, 68);
    DateTime chosen{};
    date_of_turn(&chosen, turn);
    // The calendar counts days from 0, so one is added for the reader.
    fill_in(line, sizeof line, TEXT_SELECT_ARRIVAL_TIME,
            {month_name(chosen.month), number_text(chosen.day + 1).c_str(), time_of_day_label(chosen.time)});
    if (small_font) {
        const ClipBox box{440, 85, 620, 320};
        DrawStringWrapped(kReinfRowInk, line, small_font, buffer, &box, ALIGN_LEFT);
    }
    if (count == 0) {
        // Clears the flag so that the list's arrows do nothing on a page without arrivals.
        reinf_more_rows = 0;
        return;
    }

    // Pages move by nine rows and only onto a page that has a row. With 20 arrivals they begin at
    // 0, 9 and 18, and a further step from 18 is refused as 27 is past the end.
    if (action == -1) {
        g_reinf_first_row = 0;
    } else if (action == 869 && g_reinf_first_row > 0) {
        g_reinf_first_row = std::max(0, g_reinf_first_row - kReinfRowsPerPage);
    } else if (action == 870 && g_reinf_first_row + kReinfRowsPerPage < count) {
        g_reinf_first_row += kReinfRowsPerPage;
    }
    // Brings the list back to its last page when there are fewer arrivals than before: from row 18
    // with 10 left, (10 - 1) / 9 * 9 gives row 9.
    g_reinf_first_row = std::min(g_reinf_first_row, (count - 1) / kReinfRowsPerPage * kReinfRowsPerPage);
    reinf_more_rows = count > kReinfRowsPerPage ? 1 : 0;
    const BitmapFont* font = reinforcement_row_font();
    // Without the font the rows are left out, and the list's arrows too.
    if (!font) {
        return;
    }
    // One unit on every second text line.
    const int step = get_font_height(font) + 5;
    const ClipBox name_clip{kReinfNameX, 0, kReinfNameRight, SCREEN_ROWS - 1};
    for (int k = 0; k < kReinfRowsPerPage && g_reinf_first_row + k < count; ++k) {
        const UnitData& u =
            gUnitDataTable[arrivals[static_cast<std::size_t>(g_reinf_first_row) + static_cast<std::size_t>(k)]];
        // With a font 9 pixels high the step is 14, so the first rows stand at 94, 122 and 150.
        const int y = (2 * k + 1) * step + kReinfListTop;
        const UnitTypeData* type = unit_type_row(u.unittype_addr);
        // A unit whose type has no row in the type table still gets its name and men.
        if (type) {
            char type_name[VOK_NAME_LEN + 1];
            (void)std::snprintf(type_name, sizeof type_name, "%.*s", VOK_NAME_LEN, type->name);
            (void)DrawStringOneColour(kReinfRowInk, type_name, font, buffer, kReinfTypeX, y, nullptr, 0);
        }
        // The precision in the format stops the read after VOK_NAME_LEN characters, so a name that
        // fills its field with no closing zero does not run on.
        char name[VOK_NAME_LEN + 1];
        (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, u.name);
        (void)DrawStringOneColour(kReinfRowInk, name, font, buffer, kReinfNameX, y, &name_clip, 0);
        (void)DrawStringOneColour(kReinfRowInk, number_text(u.men_start).c_str(), font, buffer, kReinfMenX, y, nullptr,
                                  0);
    }
    if (reinf_more_rows) {
        put_page_sprite(buffer, kPageUpSprite, 36, 48);
        put_page_sprite(buffer, kPageDownSprite, 36, 356);
    }
}

namespace {

// A report screen's own steps; the messages every report answers alike are
// answered by report_procedure.
struct ReportSteps {
    void (*create)();
    void (*parts)();
    void (*click)(WindowHandle window, LParam point);
};

LParam report_procedure(const ReportSteps& steps, WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        shell_hooks.hide_menu_bar();
        steps.create();
        return 0;
    case MSG_PAINT:
        // The step is passed on rather than called here, so that its drawing goes over the
        // full-screen picture as part of the paint.
        paint_full_screen(window, steps.parts);
        return 0;
    case MSG_LEFT_DOWN:
        steps.click(window, lparam);
        return 0;
    // Each report is cleared away here, whichever way its window came to close.
    case MSG_DESTROY:
        close_report_screen();
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

void battle_result_created()
{
    // Stays at 7 while the result is up; the click that leaves the screen sets it back to 0.
    input_mode = 7;
    campaign_battle_over = 0;
    stats_shown = 0;
    // The level must be known first, as the music, the picture and the cursor are all chosen by
    // it.
    g_result_level = compute_battle_result();
    start_music_by_id(battle_result_music(g_result_level));
    (void)std::snprintf(g_result_picture, sizeof g_result_picture, "%s", battle_result_picture(g_result_level));
    screen_cursor = battle_result_cursor(g_result_level);
    (void)load_full_screen_picture(g_result_picture);
}

void battle_result_parts()
{
    // The first page is the picture alone.
    if (stats_shown) {
        draw_battle_statistics(screen_buffer, g_result_level, 0);
    }
}

void battle_result_click(WindowHandle window, LParam)
{
    // The first click swaps in the second picture and turns the statistics on; the next one leaves
    // the screen.
    if (!stats_shown) {
        char second[24];
        statistics_picture_name(g_result_picture, second, sizeof second);
        (void)load_full_screen_picture(second);
        // Must be set before the repaint is carried out, or the second picture would appear
        // without its numbers.
        stats_shown = 1;
        invalidate_window(window, nullptr, 0);
        return;
    }
    screen_cursor = 0;
    input_mode = 0;
    if (campaigngame) {
        // The campaign's next step runs on every machine, and its message
        // names the screen that follows.
        show_campaign_battle_text(battle_result_level);
        send_campaign_step(CAMPAIGN_STEP_BATTLE_OVER, 0);
        return;
    }
    // Outside a campaign the game ends here and the title menu follows.
    GameType = GAME_TYPE_NONE;
    change_screen_state(PHASE_TITLE_MENU);
}

// A button of the page shown pressed for a moment before the page changes.
void press_page_button(WindowHandle window, int pressed_sprite, int x, int y)
{
    // Without a buffer there is nothing to press, and the pause is skipped too.
    if (!screen_buffer) {
        return;
    }
    put_page_sprite(screen_buffer, pressed_sprite, x, y);
    // Shown at once instead of through a paint message, which would come only after the pause. The
    // repaint that follows draws the buttons up again.
    show_full_screen(window);
    busy_wait_ms(kPagePressMs);
}

void reinforcement_report_click(WindowHandle window, LParam point)
{
    int index = -1;
    const int area = get_mouse_click_area(point_param_x(point), point_param_y(point), window, &index);
    switch (area) {
    case 869:
    case 870:
        if (!reinf_more_rows) {
            return;
        }
        // The places repeat those used in draw_reinforcement_report(); they must be changed
        // together, or the pressed arrow would appear beside the other.
        press_page_button(window, area == 869 ? kPageUpPressed : kPageDownPressed, 36, area == 869 ? 48 : 356);
        // The page is not turned here: the next paint does it, as only the drawing code knows how
        // many arrivals there are.
        reinf_redraw_action = area;
        break;
    case 871:
        play_sound_effect(SFX_BUTTON_CLICK, 1);
        leave_report();
        return;
    case 889:
        press_page_button(window, kEarlierTurnPressed, 486, 150);
        // Another turn has another list, so it begins at its first row.
        reinf_redraw_action = -1;
        // Turns before the current one cannot be chosen.
        reinf_turn_offset = std::max(0, reinf_turn_offset - 1);
        break;
    case 890:
        press_page_button(window, kLaterTurnPressed, 538, 150);
        reinf_redraw_action = -1;
        // Stops at the side's last arrival, so the player cannot page into turns after which
        // nothing comes.
        reinf_turn_offset = clamp_reinforcement_offset(reinf_turn_offset + 1, CurrentPlayer);
        break;
    // A click on no button leaves the page as it is, without a repaint.
    default:
        return;
    }
    invalidate_window(window, nullptr, 0);
}

constexpr ReportSteps kBattleResult = {battle_result_created, battle_result_parts, battle_result_click};
// RESULT_DRAW only fills the parameter: with game_over set the statistics do not read the level. A
// click anywhere leaves the screen.
constexpr ReportSteps kGameOver = {
    [] { (void)load_full_screen_picture("gameover.lbm"); },
    [] { draw_battle_statistics(screen_buffer, RESULT_DRAW, 1); },
    [](WindowHandle, LParam) { leave_report(); },
};
constexpr ReportSteps kReinforcementReport = {
    [] {
        (void)load_full_screen_picture("reinfrpt.lbm");
        // Makes the first paint start at the first row, whatever page an earlier visit ended on.
        reinf_redraw_action = -1;
    },
    [] {
        draw_reinforcement_report(screen_buffer, reinf_redraw_action, CurrentPlayer, CurrentPlayer == 0 ? 0 : 5);
        put_page_sprite(screen_buffer, kEarlierTurnSprite, 486, 150);
        put_page_sprite(screen_buffer, kLaterTurnSprite, 538, 150);
        // The action is used up by this paint. Left in place, a repaint for some other reason
        // would turn the page again.
        reinf_redraw_action = 0;
    },
    reinforcement_report_click,
};

}  // namespace

LParam BattleResultWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return report_procedure(kBattleResult, window, message, wparam, lparam);
}

LParam GameOverWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return report_procedure(kGameOver, window, message, wparam, lparam);
}

LParam ReinforcementReportWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    return report_procedure(kReinforcementReport, window, message, wparam, lparam);
}

void reset_report_screens()
{
    stats_shown = 0;
    return_to_tent = 0;
    battle_visit = 0;
    reinf_turn_offset = 0;
    reinf_more_rows = 0;
    reinf_redraw_action = -1;
    palette_reset_pending = 0;
    // An empty name and a draw are the values held before a first result.
    g_result_picture[0] = '\0';
    g_result_level = RESULT_DRAW;
    g_reinf_first_row = 0;
}
RESET_ENTRY(reset_report_screens);
