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
#include "platform/surface.h"
#include "rules/battle_result.h"
#include "rules/campaign_steps.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/interlude_screens.h"
#include "view/map_painting.h"
#include "view/map_view.h"

int stats_shown = 0;
int return_to_tent = 0;
int battle_visit = 0;
int reinf_turn_offset = 0;
int reinf_more_rows = 0;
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
    TEXT_REINFORCEMENTS_HEAD,
    TEXT_NO_REINFORCEMENTS,
    TEXT_MEN,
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
    {TEXT_REINFORCEMENTS_HEAD, "Reinforcements"},
    {TEXT_NO_REINFORCEMENTS, "No units arrive on this turn."},
    {TEXT_MEN, "%d men"},
};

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
    for (const char* p = format; *p && n < size - 1; ++p) {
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
    int y = RESULT_LINE_Y - (static_cast<int>(lines.size()) - 1) * font->line_height;
    for (const std::string& line : lines) {
        draw_text(line.c_str(), font, buffer, RESULT_LINE_X, y);
        y += font->line_height;
    }
}

// A name of a list row in the room before the row's figure: in the row's
// font when it fits, else in the narrower small font on the same baseline,
// in the rows' ink; shortened, with a sign, only when even that is too wide.
void draw_list_name(const char* name, const BitmapFont* font, std::uint8_t* buffer, int x, int y, int room)
{
    if (!font || !buffer) {
        return;
    }
    if (fitted_text_width(name, font) <= room || !small_font) {
        const std::string shown = shorten_to_width(name, font, room);
        draw_text(shown.c_str(), font, buffer, x, y);
        return;
    }
    constexpr int kRowInk = 14;  // the rows' own dark grey
    const int shift = get_font_baseline(font) - get_font_baseline(small_font);
    const std::string shown = shorten_to_width(name, small_font, room);
    (void)DrawStringOneColour(kRowInk, shown.c_str(), small_font, buffer, x, y + shift, nullptr, 0);
}

void draw_number(int value, const BitmapFont* font, std::uint8_t* buffer, int x, int y)
{
    draw_text(number_text(value).c_str(), font, buffer, x, y);
}

bool game_in_progress()
{
    return BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART ||
           BattlePhase == PHASE_NO_MOVES_FIRST || BattlePhase == PHASE_NO_MOVES_SECOND;
}

// A report left: back to the command tent when it opened it, else back to the battle in play.
void leave_report()
{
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
constexpr ResultLook kResultLooks[2][2] = {
    {{"rebwin.lbm", 25, 8}, {"rebdef.lbm", 23, 10}},
    {{"unondef.lbm", 31, 9}, {"unonwin.lbm", 33, 7}},
};
constexpr ResultLook kDrawLook = {"draw.lbm", 39, 11};

// The battle result screen's first picture, kept for the name of its second.
char g_result_picture[16] = "";
int g_result_level = RESULT_DRAW;

// The reinforcement list's first row shown.
int g_reinf_first_row = 0;
constexpr int kReinfRowsPerPage = 14;
constexpr int kReinfListTop = 100;
// The list's rows on the report's page, left of where the overview stands.
constexpr int kReinfNameX = 80;
constexpr int kReinfRowRight = 278;
constexpr int kReinfRowStep = 20;

}  // namespace

void close_report_screen()
{
    // The battle screen takes its colours afresh after a report.
    palette_reset_pending = 1;
    if (!gShuttingDown && screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
}

int result_viewpoint(int level)
{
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
    if (level < RESULT_MAJOR_VICTORY_0 || level > RESULT_MAJOR_VICTORY_1) {
        return "";
    }
    // Seen from side 1 the levels run the other way.
    const int from_side_0 = result_viewpoint(level) == 0 ? level : 6 - level;
    static char name[64];
    (void)std::snprintf(name, sizeof name, "%s", text(TEXT_MAJOR_VICTORY + from_side_0 - 1));
    return name;
}

void battle_result_line(int level, char* out, int size)
{
    if (level == RESULT_DRAW) {
        (void)std::snprintf(out, static_cast<std::size_t>(size), "%s", text(TEXT_A_DRAW));
        return;
    }
    const char* name = battle_result_name(level);
    if (result_viewpoint(level) == 0) {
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

void statistics_picture_name(const char* first, char* out, int size)
{
    const char* dot = std::strchr(first, '.');
    const int stem = dot ? static_cast<int>(dot - first) : static_cast<int>(std::strlen(first));
    (void)std::snprintf(out, static_cast<std::size_t>(size), "%.*s2.lbm", stem, first);
}

int controlled_victory_hex_value(int side)
{
    int value = 0;
    const int columns = std::clamp(gMapDesc.xsize, 0, VOK_MAX_MAP_X);
    const int rows = std::clamp(gMapDesc.ysize, 0, VOK_MAX_MAP_Y);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const WorldHex& h = gWorld[x][y];
            if (h.victory_points[0] + h.victory_points[1] > 0 && h.owner == side &&
                h.supply_source[0] + h.supply_source[1] < 1) {
                value += h.victory_points[side];
            }
        }
    }
    return value;
}

void draw_battle_statistics(std::uint8_t* buffer, int level, int game_over)
{
    const BitmapFont* heads = head_font(game_over);
    const BitmapFont* rows = row_font();
    draw_text(text(TEXT_HEAD_CONFEDERATE), heads, buffer, 367, 100);
    draw_text(text(TEXT_HEAD_UNION), heads, buffer, 421, 100);
    const BattleStats& s = gBattleStats;
    const int* pairs[] = {s.men_killed,     s.men_wounded,     s.ldrs_killed,     s.ldrs_wounded,
                          s.men_deserted,   s.men_surrendered, s.supply_captured, s.weapons_captured};
    for (int i = 0; i < 8; ++i) {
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
        fill_in(line, sizeof line, TEXT_TURN_OF, {number_text(currentturn).c_str(), number_text(last).c_str()});
        draw_text(line, rows, buffer, 175, 350);
        char date[48];
        const char* time_name = format_turn_date(last, date, sizeof date);
        fill_in(line, sizeof line, TEXT_ENDING_TIME, {time_name, date});
        draw_text(line, rows, buffer, 175, 380);
    } else {
        battle_result_line(level, line, sizeof line);
        draw_result_line(line, heads, buffer);
        battle_result_level = level;
    }
}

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

void draw_reinforcement_report(std::uint8_t* buffer, int action, int side, int side_art)
{
    (void)side_art;  // one set of list art serves both sides
    const int turn = currentturn + reinf_turn_offset;
    int count = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == side && gUnitDataTable[i].arrival_turn == turn) {
            ++count;
        }
    }
    if (action == -1) {
        g_reinf_first_row = 0;
    } else if (action == 869) {
        g_reinf_first_row = std::max(0, g_reinf_first_row - kReinfRowsPerPage);
    } else if (action == 870 && g_reinf_first_row + kReinfRowsPerPage < count) {
        g_reinf_first_row += kReinfRowsPerPage;
    }
    reinf_more_rows = count > kReinfRowsPerPage ? 1 : 0;

    DateTime date{};
    date_of_turn(&date, turn);
    char day[48];
    format_date(date, day, sizeof day);
    // The overview beside the list marks the same arrivals.
    if (hwndOverview != NO_WINDOW && is_window(hwndOverview)) {
        (void)send_window_message(hwndOverview, MSG_OVERVIEW_REINFORCEMENTS, static_cast<WParam>(side), turn);
    }
    draw_text(text(TEXT_REINFORCEMENTS_HEAD), sheet2_font2, buffer, kReinfNameX, 50);
    draw_text(day, sheet2_font1, buffer, kReinfNameX, 70);
    const BitmapFont* font = sheet2_font3;
    if (count == 0) {
        draw_text(text(TEXT_NO_REINFORCEMENTS), font, buffer, kReinfNameX, kReinfListTop);
        return;
    }
    int row = 0;
    for (int i = 0; i < gNumUnits && row < g_reinf_first_row + kReinfRowsPerPage; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side != side || u.arrival_turn != turn) {
            continue;
        }
        if (row >= g_reinf_first_row && font && buffer) {
            const int y = kReinfListTop + kReinfRowStep * (row - g_reinf_first_row);
            char name[VOK_NAME_LEN + 1];
            (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, u.name);
            // The strength ends the row; the name stands whole before it.
            char men[32];
            fill_in(men, sizeof men, TEXT_MEN, {number_text(u.men).c_str()});
            const int men_x = kReinfRowRight - GetStringWidth(men, font);
            draw_list_name(name, font, buffer, kReinfNameX, y, men_x - 8 - kReinfNameX);
            draw_text(men, font, buffer, men_x, y);
        }
        ++row;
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

LParam report_procedure(const ReportSteps& steps, WindowHandle window, unsigned message, WParam wparam,
                        LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        shell_hooks.hide_menu_bar();
        steps.create();
        return 0;
    case MSG_PAINT:
        paint_full_screen(window, steps.parts);
        return 0;
    case MSG_LEFT_DOWN:
        steps.click(window, lparam);
        return 0;
    case MSG_DESTROY:
        close_report_screen();
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

void battle_result_created()
{
    input_mode = 7;
    campaign_battle_over = 0;
    stats_shown = 0;
    g_result_level = compute_battle_result();
    start_music_by_id(battle_result_music(g_result_level));
    (void)std::snprintf(g_result_picture, sizeof g_result_picture, "%s", battle_result_picture(g_result_level));
    screen_cursor = battle_result_cursor(g_result_level);
    (void)load_full_screen_picture(g_result_picture);
}

void battle_result_parts()
{
    if (stats_shown) {
        draw_battle_statistics(screen_buffer, g_result_level, 0);
    }
}

void battle_result_click(WindowHandle window, LParam)
{
    if (!stats_shown) {
        char second[24];
        statistics_picture_name(g_result_picture, second, sizeof second);
        (void)load_full_screen_picture(second);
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
    GameType = GAME_TYPE_NONE;
    change_screen_state(PHASE_TITLE_MENU);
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
        reinf_redraw_action = area;
        break;
    case 871:
        play_sound_effect(SFX_BUTTON_CLICK, 1);
        leave_report();
        return;
    case 889:
        reinf_redraw_action = -1;
        reinf_turn_offset = std::max(0, reinf_turn_offset - 1);
        break;
    case 890:
        reinf_redraw_action = -1;
        reinf_turn_offset = clamp_reinforcement_offset(reinf_turn_offset + 1, CurrentPlayer);
        break;
    default:
        return;
    }
    invalidate_window(window, nullptr, 0);
}

constexpr ReportSteps kBattleResult = {battle_result_created, battle_result_parts, battle_result_click};
constexpr ReportSteps kGameOver = {
    [] { (void)load_full_screen_picture("gameover.lbm"); },
    [] { draw_battle_statistics(screen_buffer, RESULT_DRAW, 1); },
    [](WindowHandle, LParam) { leave_report(); },
};
constexpr ReportSteps kReinforcementReport = {
    [] {
        (void)load_full_screen_picture("reinfrpt.lbm");
        reinf_redraw_action = -1;
    },
    [] {
        draw_reinforcement_report(screen_buffer, reinf_redraw_action, CurrentPlayer, CurrentPlayer == 0 ? 0 : 5);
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
    g_result_picture[0] = '\0';
    g_result_level = RESULT_DRAW;
    g_reinf_first_row = 0;
}
RESET_ENTRY(reset_report_screens);
