// The demo art of the load and save screen: its panel and scroll-bar parts
// ("panel.lbm") and the overview pictures' colour remap table ("remap.lbm").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 640 x 480 sheets.
void build_load_save_panel_sheet(std::vector<std::uint8_t>* pixels);
void build_remap_sheet(std::vector<std::uint8_t>* pixels);

bool write_load_save_art(const std::string& pics_folder, std::string* error);
