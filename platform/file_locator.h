// The file locator: finds a file by name and kind under the installed game
// folder and under the product disc's folder, in the order of a search
// strategy. Names are matched without regard to case.
#pragma once

#include <string>

inline constexpr int LOCATOR_PATH_LEN = 200;

// The kinds of file, each a folder on the hard disk or on the disc.
enum FileKind : int {
    KIND_PICS = 1,
    KIND_DATA = 2,
    KIND_SAVEGAME = 3,
    KIND_SOUND = 4,
    KIND_SPEECH = 5,
    KIND_CD_PICS = 6,
    KIND_CD_SOUND = 7,
    KIND_CD_SPEECH = 8,
    KIND_VIDEO = 9,
    KIND_CD_VIDEO = 10,
    KIND_CD_MUSIC = 11,
    KIND_MUSIC = 12,
    KIND_CD_DATA = 13,
};

// Set up by the shell from the settings file: the game path, the disc root
// (with "IRONVALE\" appended) and the language folder.
extern char gLocatorGamePath[LOCATOR_PATH_LEN];
extern char gDiscRootPath[LOCATOR_PATH_LEN];
extern char gLanguageFolder[LOCATOR_PATH_LEN];
// The folder of the current battle; null until a battle is chosen.
extern const char* gBattleFolder;

// One candidate path of a file; the path when the file exists, else null. The
// result is overwritten by the next build.
const char* build_game_file_path(const char* file_name, int kind, int search_code);

// The first candidate of the strategy that exists; empty when none does, after
// telling the player which file could not be found.
std::string locate_game_file(const char* file_name, int kind, int strategy);

// The (hard disk, disc) pair of a kind; false for a kind without a pair.
bool get_file_kind_pair(int kind, int* hard_disk_kind, int* disc_kind);

void reset_file_locator();
