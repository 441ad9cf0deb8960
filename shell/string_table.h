// The program's string table "resources\strings.txt" of the game folder and
// the message table filled from it: each of the 577 slots takes the text of
// one fixed string id.
#pragma once

#include <string>
#include <string_view>

inline constexpr int NUM_MESSAGE_SLOTS = 577;
// The longest text a slot holds.
inline constexpr int MAX_STRING_TEXT_LEN = 1024;
inline constexpr const char* STRING_TABLE_NAME = "resources\\strings.txt";

// Slots the shell reads.
enum ShellMessageSlot : int {
    STR_TOO_FEW_COLOURS = 81,
    STR_VERSION = 305,
    STR_CANNOT_SAVE_CONFIGURATION = 318,
    STR_CANNOT_LOAD_CONFIGURATION = 319,
    STR_NO_USER_INFO = 320,
    STR_HELP_NO_MUSIC = 355,
    STR_HELP_NO_SOUND = 356,
    STR_HELP_NO_SPEECH = 357,
    STR_HELP_SKIP_INTRO = 358,
    STR_ONLY_ONE_COPY = 374,
};

// The string id whose text fills a slot; -1 for a slot outside the table.
int string_id_of_slot(int slot);

// Decodes a stored text: "\n", "\r", "\t" and "\\" stand for a line break, a
// carriage return, a tab and a backslash; any other "\" is a fault (false,
// with what is wrong in "what").
bool decode_string_text(std::string_view stored, std::string* text, std::string* what);

// Reads a string table's content: every slot's id must have one row with a
// text of 1 to 1024 characters. A fault names the file and line (or the
// missing id and its slot); then false and the message table is unchanged.
bool parse_message_table(std::string_view content, const char* name, std::string* error);
// Reads the game folder's string table into the message table.
bool load_message_table(std::string* error);
