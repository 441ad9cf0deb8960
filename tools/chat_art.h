// The demo sheet "startj.lbm": the chat's background cell, a strip of
// parchment in a wooden frame with an inset input line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 640 x 480 sheet; every pixel outside the cells is 0.
void build_chat_sheet(std::vector<std::uint8_t>* pixels);
bool write_chat_sheet(const std::string& pics_folder, std::string* error);
