// A board battle kept as text tables, the form in which the demo battles are
// written and read back by the build's tool: one tab-separated table per
// record type in a folder. Ids count from 1 (the row's place + 1), so that a
// heading line is never a row.
//
//   battle.txt     1  last turn, start time, supply 0, supply 1, Army morale 0, 1, name 1, name 2
//   terrain.txt    type + 1, name, ten lists of 7 values (one per movement class)
//   modifiers.txt  modifier number, movement cost change, cover bonus, morale boost
//   map.txt        row + 1, a list of 50 terrain types, 50 heights, 50 modifier numbers
//   weapons.txt    row + 1, power, range, hand-to-hand, capture supply, full supply,
//                  morale effect, capture value, picture
//   leaders.txt    row + 1, id, side, rank title, influence, corps commander, branch
//                  letters, loyalty, organisation, successor id, health
//   areas.txt      row + 1, area id, shown, entry hex count, list of the entry hexes
//   units.txt      row + 1, side, type, name, second name, weapon row, leader row (0 none),
//                  hex (-1 off the map), men, experience, quality, health, organisation,
//                  morale, movement allowance, formation, arrival turn, arrival area
#pragma once

#include <string>

#include "data/board/board_records.h"

// The table files' names, in the order they are read.
inline constexpr const char* BOARD_TABLE_FILES[] = {"battle.txt",  "terrain.txt", "modifiers.txt", "map.txt",
                                                    "weapons.txt", "leaders.txt", "areas.txt",     "units.txt"};
inline constexpr int NUM_BOARD_TABLE_FILES = 8;

// Parses the tables' texts (in the order of BOARD_TABLE_FILES; names as the
// faults give them) into an empty battle: every count and index checked, the
// units placed on the board. False with "<file>, line <n>, column <c>: <what>".
bool parse_board_tables(const std::string (&texts)[NUM_BOARD_TABLE_FILES], const std::string& folder_name,
                        BoardBattle* board, std::string* error);
// Reads the tables of a folder (host path).
bool read_board_tables(const std::string& folder, BoardBattle* board, std::string* error);
