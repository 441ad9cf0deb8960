// The report screens' demo pictures: the battle result's first pictures (a
// side's colours raised under a laurel for a victory, torn and lowered for a
// defeat, two colours crossed for a draw, each with a banner naming the
// result) and their statistics pages with both sides' flags, the game over and
// reinforcement report pages, and the combat report panel, all parchment on
// wood in brass frames, drawn from the cell tables below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "tools/paint_kit.h"
#include "view/report_screens.h"

// What a 640 x 480 report picture shows.
enum ReportPictureKind : int {
    REPORT_VICTORY = 0,    // the side's colours raised under a laurel
    REPORT_DEFEAT = 1,     // the side's colours torn and lowered in smoke
    REPORT_DRAW = 2,       // both colours crossed
    REPORT_STATS = 3,      // a parchment page for the statistics panel
    REPORT_GAME_OVER = 4,  // the statistics page with the turn and ending time
    REPORT_REINFORCEMENTS = 5,
};
struct ReportPictureSheet {
    const char* name;
    int kind;
    int side;           // the side whose colours show; -1 both
    const char* words;  // the result a first picture names on its banner; null for the others
};
inline constexpr int NUM_REPORT_PICTURES = 12;
extern const ReportPictureSheet report_picture_sheets[NUM_REPORT_PICTURES];

// A rectangle of a picture: where the game draws, or where a button is painted.
struct ReportCell {
    int x;
    int y;
    int width;
    int height;
};
// The banner of a battle result's first picture, which names the result: the
// game draws nothing over that picture.
inline constexpr ReportCell REPORT_RESULT_BANNER = {130, 372, 380, 56};
// A flag of the statistics and game over pages: its side, the pole's column,
// the cloth's top, width and height, and the pole's foot. The Confederate
// flag stands on the side of the "Conf." column, the Union flag on the other.
struct ReportFlagCell {
    int side;
    int pole_x;
    int top;
    int width;
    int height;
    int pole_bottom;
};
inline constexpr ReportFlagCell REPORT_PAGE_FLAGS[2] = {{0, 50, 70, 70, 46, 210}, {1, 548, 70, 70, 46, 210}};
// The statistics page's parchment, which holds the panel's texts.
inline constexpr ReportCell REPORT_STATS_PAGE = {STATS_PAGE_LEFT, STATS_PAGE_TOP, STATS_PAGE_RIGHT - STATS_PAGE_LEFT,
                                                 300};
inline constexpr ReportCell REPORT_GAME_OVER_PAGE = {STATS_PAGE_LEFT, STATS_PAGE_TOP,
                                                     STATS_PAGE_RIGHT - STATS_PAGE_LEFT, 355};
// The reinforcement report's list page (the date, the column heads and nine
// rows), the page of the arrival time beside it (its words, the overview's
// corner and the arrival-turn buttons the screen draws), and its leave
// button; the list's arrows are drawn by the screen left of the list page.
inline constexpr ReportCell REPORT_REINF_PAGE = {62, 26, 366, 392};
inline constexpr ReportCell REPORT_REINF_TIME_PAGE = {434, 78, 194, 250};
inline constexpr ReportCell REPORT_REINF_LEAVE = {590, 439, 35, 18};
// The combat report panel at the top-left of its picture, and its OK button.
inline constexpr ReportCell COMBAT_REPORT_PANEL = {0, 0, 260, 163};
inline constexpr ReportCell COMBAT_REPORT_OK_CELL = {220, 140, 35, 18};
inline constexpr const char* COMBAT_REPORT_SHEET = "comb_rpt.lbm";

// A report picture, its banner lettered from the faces of the font folder;
// false with the reason when a face cannot be read.
bool build_report_picture(const ReportPictureSheet& sheet, const std::string& font_folder,
                          std::vector<std::uint8_t>* pixels, std::string* error);
void build_combat_report_picture(std::vector<std::uint8_t>* pixels);
// Writes the twelve report pictures and the combat report into the pictures folder.
bool write_report_art(const std::string& pics_folder, std::string* error);

// The painters the report pictures are made of, for the other screens' pictures.
void paint_wood(Canvas& c, const ReportCell& box, int seed);
void paint_brass_frame(Canvas& c, const ReportCell& box, int thickness);
// A framed parchment page.
void paint_page(Canvas& c, const ReportCell& box, int seed);
enum ReportGlyph : int { GLYPH_UP = 0, GLYPH_DOWN, GLYPH_LEFT, GLYPH_RIGHT, GLYPH_OK };
void paint_button(Canvas& c, const ReportCell& box, int glyph);
// A side's colours flying from a pole; a torn one loses its fly end in rags.
void paint_flag(Canvas& c, int side, int pole_x, int top, int width, int height, int pole_bottom, bool torn, int seed);
void paint_laurel(Canvas& c, int cx, int cy, int radius);
