// Small services shared by the vok engine's modules: data-file paths, the
// formula debug log, display names, hex numbers and neighbours (from
// data/hex_math.h), feature bit sets, text helpers, rounding and a few unit
// queries.
#pragma once

#include "data/hex_math.h"

// The data folders, by index.
enum DataFolder : int {
    FOLDER_SPREAD = 0,
    FOLDER_SCENARIO = 1,
    FOLDER_SAVEGAME = 2,
    FOLDER_CAMPAIGN = 3,
    FOLDER_PICS = 4,
    FOLDER_MUSIC = 5,
    FOLDER_SOUND = 6,
    FOLDER_VIDEO = 7,
    FOLDER_NETSAVES = 8,
    NUM_DATA_FOLDERS = 9,
};

inline constexpr int BASE_PATH_LEN = 200;
inline constexpr int RESOLVED_PATH_LEN = 560;

// The base paths every data-file path is built from: the game path (setting
// "GamePath") and the second location (setting "CDRootPath"). Empty means the
// current folder.
extern char gGamePath[BASE_PATH_LEN];
extern char gSecondLocation[BASE_PATH_LEN];

// The folder name of a data folder, with its trailing backslash ("spread\").
const char* data_folder_name(int folder);

// The game path, the folder and the name joined, for a file about to be
// written; the host path, in a static buffer. Null for a name that would
// leave its folder.
const char* make_data_file_path(const char* name, int folder);

// The host path of an existing data file for reading: the game path first,
// then the second location, names matched without regard to case. Null when
// the file is in neither place or the name would leave its folder.
const char* locate_data_file(const char* name, int folder);

// As locate_data_file, for files the game cannot go on without: when the file
// is in neither place the player is told which file and both folders, and the
// program ends with exit status 1. Up to four results are held at once.
const char* find_data_file_path(const char* name, int folder);

// The formula debug log "ulto.log", written while the combat-log switch is on.
void VOK_log_int(const char* text, int number);
void VOK_log_float(const char* text, double number);

// Names. An organisation chain name, and a name turned last name first, need
// ORG_CHAIN_NAME_LEN characters; a longer one is cut.
inline constexpr int ORG_CHAIN_NAME_LEN = 128;
void make_org_chain_name(char* out, int corps, int division, int brigade, int level);
void make_last_name_first(char* out, const char* name);
int count_words(const char* text);
const char* get_nth_word(const char* text, int n);
const char* get_first_word(const char* text);
const char* get_last_word(const char* text);
const char* reverse_string(const char* text);
int replace_char(char* text, char a, char b);
int count_fields(const char* text, char c);

// Bit sets of hex features.
bool is_flag_set(int set, int flag);
int add_flag(int set, int flag);
int remove_flag(int set, int flag);

// The unit's column and row from its hex number.
void set_unit_xy_from_hex(int unit);

// Unit queries.
int get_unit_effective_strength(int unit);
// 0 when the hex holds no unit, 1 when its first unit is of the side, 2 when
// it is of the other side. The hex is given by number (x and y -1) or by
// column and row (number -1).
int get_hex_occupant_side(int side, int hex, int x, int y);
bool side_has_units(int side);
bool VOK_is_ai_turn();
bool VOK_is_ai_unit(int unit);

// Text and numbers.
// The parts are written into buffers of TXT_LEN characters, cut to fit.
void split_path(const char* path, char* drive, char* folder, char* name);
void split_extension(const char* name, char* base, char* extension);
int find_last_backslash(const char* path);
void string_to_upper(char* text);
void strip_char(char* text, char c);
void keep_digits_only(char* text);
int get_nth_number(const char* text, char separator, int n);
int round_nearest(double x);
int round_away_from_zero(double x);
int get_sign(int n);

// The last word of the leader's name, "'s " and the branch row's title for the
// echelon (0 corps .. 3 regiment), in a static buffer; for an echelon outside
// 0..3 the text ends after "'s ".
const char* make_leader_title_name(const char* name, int branch, int echelon);
