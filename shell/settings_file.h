// The settings file "ironvale.ini" of the game folder: its section "main",
// read once at start-up into the folders the program finds its files in,
// this machine's two victory weights and the display switches.
#pragma once

#include <string>
#include <string_view>

#include "data/settings_text.h"

inline constexpr int GAME_FOLDER_LEN = 512;
// The game folder (the working folder at start-up, which never changes) and
// the settings file's path, both absolute.
extern char gGameFolder[GAME_FOLDER_LEN];
extern char IniFileName[GAME_FOLDER_LEN];
// Section "main" of the settings file as read.
extern MainSettings gMainSettings;

// Values of the settings file that no other module owns.
extern int interlaceSmacker;
extern int hideWPInstructions;
// The folders of the file dialogs for scenarios and for saved games.
extern char ScenarioPath[GAME_FOLDER_LEN];
extern char SaveGamePath[GAME_FOLDER_LEN];

// The text of a key of section "main" (without regard to case); null when missing.
const char* find_main_setting(const char* key);
// Into a buffer of "size" bytes; false when the key is missing.
bool read_main_setting(const char* key, char* text, int size);

// The settings text with the key of section "main" set to the value: its
// line rewritten in place (the key matched without regard to case), or added
// at the section's end, or the section added at the end of the text when
// there is none. Every other line is kept as it was.
std::string set_main_setting_in_text(std::string_view content, const char* key, const char* value);
// Sets the key in the settings file (written whole to a temporary file and
// renamed into place) and in the settings read; false with the fault, the
// file and the settings read as they were. A key or value too long, or one
// with a line break, "=" in the key or a section bracket, is refused.
bool write_main_setting(const char* key, const char* value, std::string* error);

// Takes the working folder as the game folder (false when it cannot be
// read or is too long) and builds IniFileName.
bool set_game_folder(std::string* error);

// Reads the settings file and sets every value it governs: a missing file,
// a missing key or a value that is no number gives the documented default
// (the folders: the game folder; the victory weights 10); every folder is
// made absolute. A fault in the file is returned in "warning" (the defaults
// are used for the whole file then); false only when the game folder is
// unusable. The temporary of a write stopped before its rename is removed.
bool read_ini_settings(std::string* warning);

// Reads a file of the game folder by its stored name (found without regard
// to case); "path" gets the host path that error texts name. False with
// "File not found: <path>" when it cannot be read.
bool read_game_folder_file(const char* stored_name, std::string* path, std::string* content, std::string* error);

// A folder of the settings made absolute, ending in "/": relative to the
// game folder, the game folder itself for an empty text.
std::string absolute_setting_folder(const char* text);

void reset_settings_file();
