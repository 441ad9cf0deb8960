// The report screens of the generic window: the battle result (its picture,
// then its statistics), game over / the casualty report and the
// reinforcement report, with the statistics panel, the result names and
// lines, and the screen flags they share.
#pragma once

#include <cstdint>

#include "platform/bitmap_font.h"
#include "platform/window.h"

// The battle result screen: 0 while its first picture shows, 1 with the statistics.
extern int stats_shown;
// Set by the command tent before it opens a report; the report goes back to it.
extern int return_to_tent;
// Set when the weapon purchase or the hospital report is opened during a
// battle: leaving it goes back to the battle instead of on with the campaign.
extern int battle_visit;
// The reinforcement report: the arrival turn shown as an offset from the
// current turn (never negative), whether the list holds more rows than a
// page, and what the next paint asks of the list (-1 its first page, 0 the same).
extern int reinf_turn_offset;
extern int reinf_more_rows;
extern int reinf_redraw_action;
// Set when a report screen's window goes: the next battle-screen redraw
// clears the screen and takes the palette afresh.
extern int palette_reset_pending;
// What a report-like screen does when its window goes: the battle screen
// takes its colours afresh, and the screen is cleared unless the program ends.
void close_report_screen();
// Set on the way to the choice of a campaign's next battle: states 993 and
// 995 show the choice instead of the lists until its Start clears it.
extern int scenario_choice_pending;

// The side whose view the result's name, line, picture and music take: the
// side played here; with both sides or none played here (humanside 2), the
// winner's, side 0 for a draw.
int result_viewpoint(int level);
// The result's name by level for that side ("Major Victory" .. "Major
// Defeat"); an empty text for a level outside 1 to 5.
const char* battle_result_name(int level);
// The battle result screen's line ("A Draw", "A %s for the Confederate
// player", ...) into out.
void battle_result_line(int level, char* out, int size);
// The first picture, the screen cursor and the tune of the result screen.
const char* battle_result_picture(int level);
int battle_result_cursor(int level);
int battle_result_music(int level);
// The statistics page's picture of a first picture: the name cut at its
// first dot with "2.lbm" appended, into out.
void statistics_picture_name(const char* first, char* out, int size);

// The value of the victory hexes a side holds: the hexes of the map with
// victory points, held by the side, that are no side's supply source.
int controlled_victory_hex_value(int side);

// The statistics page's parchment on the result and game over pictures (the
// art builder paints it there): its left and right edges and its top.
inline constexpr int STATS_PAGE_LEFT = 150;
// Wide enough for the longest result line, "The Confederacy has suffered a Major Defeat".
inline constexpr int STATS_PAGE_RIGHT = 525;  // the first column past it
inline constexpr int STATS_PAGE_TOP = 50;
// Where the result line stands: from x 175 to a margin short of the page's
// right edge, its last line at y 70; a line too long for that wraps onto a
// line above, and one too long for two is shortened.
inline constexpr int RESULT_LINE_X = 175;
inline constexpr int RESULT_LINE_Y = 70;
inline constexpr int RESULT_LINE_RIGHT = STATS_PAGE_RIGHT - 10;
// The statistics panel into a 640-pitch buffer: the heads, the ten rows and,
// on the result screen (game_over 0), the result line; on the game over
// screen the value of the held victory hexes and the turn and ending time.
void draw_battle_statistics(std::uint8_t* buffer, int level, int game_over);

// The reinforcement report's arrival turn offset kept within its range: not
// past the last arrival turn of the side's units still to come (0 with none),
// never below 0.
int clamp_reinforcement_offset(int offset, int side);
// The list of the side's units arriving on turn currentturn + offset, sorted
// by unit type, a page of nine from the first row (action -1 the first page,
// 0 the same page, 869 a page up, 870 a page down), with the date, the column
// heads, the arrival time chosen and the overview's corner with the arrivals'
// hexes marked; sets reinf_more_rows. Its rows are in the font below, one
// on every second line.
void draw_reinforcement_report(std::uint8_t* buffer, int action, int side, int side_art);
const BitmapFont* reinforcement_row_font();

LParam BattleResultWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
LParam GameOverWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
LParam ReinforcementReportWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

void reset_report_screens();
