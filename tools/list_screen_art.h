// The demo pictures of the battle and campaign lists: the backdrop
// "backdrp5.lbm" (a dark walnut desk with a parchment plate for the army
// question) and the parts sheet "startj.lbm" (brass-framed parchment for the
// lists, the description and the overview, the two flags plain and lit, the
// push button's looks and the list's scroll parts), beside the chat's cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void build_list_backdrop(std::vector<std::uint8_t>* pixels);
// The sheet: the chat's cell, then the cells of shell/list_screen_cells.h;
// the flags carry the backdrop's pixels behind them, so they are drawn opaque.
void build_list_sheet(const std::vector<std::uint8_t>& backdrop, std::vector<std::uint8_t>* pixels);
// The campaign pictures the campaign list shows, each a 388 x 155 scene at
// the top left of a 640 x 480 picture: the demo campaign's ("ashcombe.lbm",
// its "portrait=" name), the one shown while nothing is selected
// ("default.mrt") and the one shown while a game loads ("loadsave.mrt").
enum CampaignPictureKind : int { CAMPAIGN_PICTURE_VALLEY = 0, CAMPAIGN_PICTURE_DEFAULT = 1, CAMPAIGN_PICTURE_LOAD = 2 };
void build_campaign_picture(int kind, std::vector<std::uint8_t>* pixels);
bool write_list_screen_art(const std::string& pics_folder, std::string* error);
