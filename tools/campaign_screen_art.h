// The campaign screens' demo pictures: the command tent of each side with its
// colour map, the command map's frame, the hospital report and the campaign
// summary pictures, and the markers and buttons they cut from the cursor sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/report_art.h"

// One painted object of the tent, in the box it is painted in, and its colour in the colour map.
struct TentObjectCell {
    int colour;
    ReportCell box;
};
inline constexpr int TENT_OBJECT_CELLS = 5;
// 1 the orders on the field desk, 2 the open flap, 3 the dispatch case,
// 4 the muster roll on the camp chest, 5 the rack of muskets.
inline constexpr TentObjectCell kTentObjectCells[TENT_OBJECT_CELLS] = {
    {1, {250, 300, 150, 70}}, {2, {270, 110, 100, 170}}, {3, {450, 250, 110, 90}},
    {4, {70, 320, 130, 90}},  {5, {470, 90, 120, 140}},
};
// The strip under the message bar.
inline constexpr ReportCell TENT_HELP_STRIP = {197, 439, 252, 19};
// The command map's box for the map and its exit button.
inline constexpr ReportCell COMMAND_MAP_BOX = {20, 15, 600, 410};
inline constexpr ReportCell COMMAND_MAP_EXIT = {590, 439, 35, 18};
// The hospital report's and the summary's text pages.
inline constexpr ReportCell HOSPITAL_PAGE = {66, 40, 561, 394};
inline constexpr ReportCell SUMMARY_PAGE = {75, 80, 460, 382};

// The tent of a side and its colour map (hot spots 1 to 5, the rest 0).
void build_tent_pictures(int side, std::vector<std::uint8_t>* picture, std::vector<std::uint8_t>* colour_map);
void build_command_map_picture(std::vector<std::uint8_t>* pixels);
void build_hospital_picture(std::vector<std::uint8_t>* pixels);
// kind: REPORT_VICTORY, REPORT_DEFEAT or REPORT_DRAW; side -1 for a draw.
void build_summary_picture(int kind, int side, std::vector<std::uint8_t>* pixels);
// The markers and buttons into the cursor sheet's free rows.
void paint_campaign_screen_cells(std::vector<std::uint8_t>* sheet);
// Writes the tents, colour maps, command map, hospital and summary pictures.
bool write_campaign_screen_art(const std::string& pics_folder, std::string* error);
