// The map's three files, read with the shared table tokenizer: the hexes
// (.mhx), the labels (.mlb) and the terrain modifiers (.tmd); and the editor's
// load of only the map members of a scenario.
//
// Every reader reads into new storage and swaps it in only when the whole file
// is good: on any fault it returns false with the error (file, line and column
// of a damaged line) and the map in play is as it was. The callers show the
// error; a missing file's text begins "File not found", a short modifier file's
// "Not enough entries", a failed write "File problems" (hexes, labels) or
// "File write problems" (modifiers). Writers write a temporary file and rename
// it into place. Paths are host paths.
#pragma once

#include <string>

#include "data/hex_patterns.h"
#include "data/text_table.h"

// Rows of the hex file: a hex number 1..9999, or a line beginning "0" (hex 0).
extern const TextRowRule MAP_HEX_ROWS;
// Rows of the label file: a label number 1..9999.
extern const TextRowRule MAP_LABEL_ROWS;

// One row per hex, 21 columns: number, tile, feature bits, overlay ids (list
// of 4), base code, variant, elevation, owner, victory points (list of 2),
// label id, unit ids (list of 2), base pattern, side codes 1..4, terrain
// modifier, side code 5, supply source flags (list of 2), unit marker and
// attack counter. A row fills the fields of its columns; hexes without a row,
// and the columns a short row lacks, keep their values. The first line, when it
// is not a row, is kept in gMapHexHeader. Derived fields are left for the refresh.
bool read_map_hexes(const char* path, std::string* error);
// Writes the hexes of the current map size, column by column, without a header.
bool write_map_hexes(const char* path, std::string* error);

// Label number and text (at most 39 characters); at most MAX_MAP_LABELS rows.
// gNumLabels becomes the number of rows; the header is kept in gMapLabelHeader.
bool read_map_labels(const char* path, std::string* error);
// Writes the kept header, then one row per label.
bool write_map_labels(const char* path, std::string* error);

// Exactly NUM_TERR_MODS lines of five values (morale, movement, attack cost,
// natural cover, prepared cover); every line counts; lines after the last are
// not read.
bool read_terrain_mods(const char* path, std::string* error);
bool write_terrain_mods(const char* path, std::string* error);

// The same three readers into the caller's storage instead of the map in play
// (the first pass of a scenario load); the same faults. A hex file fills the
// rows it has over what the storage holds; one without rows is a fault.
bool read_map_hexes_into(const char* path, WorldArray& world, char (&header)[MAP_FILE_LINE_LEN], std::string* error);
bool read_map_labels_into(const char* path, MapLabel (&labels)[MAX_MAP_LABELS], int* count,
                          char (&header)[MAP_FILE_LINE_LEN], std::string* error);
bool read_terrain_mods_into(const char* path, TerrModEntry (&mods)[NUM_TERR_MODS], std::string* error);

// The editor's load of the map members of a scenario index file (a name in the
// scenario folder): its lines "mapdesc=", "maphex=", "maplabel=" and "terrmod="
// name the members, each in the scenario folder, once a stopped save of the
// set is finished or undone. The world is cleared and the
// members read into new storage; only when all are good is the map replaced,
// every hex refreshed, the hex pictures reloaded, the view centred on the
// current unit when it belongs to the side to move (else put at the map's
// corner), the screen rebuilt and redrawn.
bool load_map_files(const char* index_name, std::string* error);
