// The load and save screen: a modal panel over the game screen that lists the
// saved games of the saved-game folder (name, full name, turn and overview
// picture), edits a name of up to 8 letters and digits, deletes a save's
// files, and hands the chosen name back to its caller, who saves or loads.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

// The modes, by the command the caller gives.
inline constexpr int LOAD_SAVE_EMAIL_FILE = 0;  // a received e-mail game file (".pbm")
inline constexpr int LOAD_SAVE_SAVE = 1;        // save, as 40005
inline constexpr int LOAD_SAVE_SAVE_GAME = 40005;
inline constexpr int LOAD_SAVE_LOAD_GAME = 40006;

inline constexpr int LOAD_SAVE_NAME_LEN = 8;
// The list has room for this many saves; more are left out with a notice.
inline constexpr int MAX_SAVE_ENTRIES = 640;
// A settings file's line is read up to this many characters.
inline constexpr int SAVE_INFO_LINE_LEN = 499;

// The screen's results.
inline constexpr int LOAD_SAVE_RUNNING = -1;
inline constexpr int LOAD_SAVE_CANCELLED = 0;
inline constexpr int LOAD_SAVE_ACCEPTED = 1;

// The screen's window while it is up, else NO_WINDOW.
extern WindowHandle hwndLoadSave;

// Runs the screen for the command (the mode): the cursor mode is the game
// cursor's shape while it is up, a non-zero remap draws the overview pictures
// through "remap.lbm", the default picture (none: null) shows while no save is
// selected. Returns 0 when cancelled; 1 with the name field, given the mode's
// extension (in place of any it had), in out_name. A name that does not fit
// out_size counts as cancelled. A second screen while one is up is refused (0).
int run_load_save_screen(WindowHandle parent, char* out_name, int out_size, int command, int cursor_mode, int remap,
                         const char* default_picture);
// The window and its own loop, which waits for messages and keeps the sound and
// the idle step running; the result. A quit request ends it as cancelled and is
// left for the main loop.
int run_load_save_window(WindowHandle parent);
LParam LoadSaveWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Deletes every file of the saved game of that name (the name up to its first
// "." with each member's extension, the e-mail game's ".pbm" too) in the
// saved-game folder; missing files are passed over. A name that would leave
// the folder deletes nothing.
void delete_saved_game(const char* name);

// The saved-game folder: the network saves' while two machines or more play.
int load_save_folder();
// The mode's title, pattern extension (".saf" or ".pbm") and returned extension.
const char* load_save_title(int command);
const char* load_save_list_extension(int command);
const char* load_save_result_extension(int command);

// The name field: up to 8 characters and a cursor from 0 to 8 (8: behind
// the eighth, where nothing more fits).
struct SaveNameField {
    char text[LOAD_SAVE_NAME_LEN + 1] = {};
    int cursor = 0;
};
// Home, End, Left, Right and Delete.
void name_field_key(SaveNameField* field, int key);
// Backspace, and the characters typed: a letter or digit is written at the
// cursor, which moves on; any other character, or one more behind the
// eighth, is refused and the field stays as it was (the screen sounds the
// refusal and marks it with a red cursor); control characters are passed over.
enum NameFieldAnswer : int { NAME_FIELD_KEPT = 0, NAME_FIELD_REFUSED = 1, NAME_FIELD_IGNORED = 2 };
int name_field_char(SaveNameField* field, int character);

// One listed save.
struct SaveEntry {
    std::string name;       // the file name up to its first "."
    std::string full_name;  // "full_filename="
    std::string overview;   // "overview="
    int turn = -1;          // "currentturn=", -1 when the file has none
};
// Reads the entry of a listed file (host path of the folder and the file's
// name): its settings file (the name with ".saf") gives the full name, turn and
// picture. In e-mail mode a file without settings gets an empty full name and
// turn 0. False with the fault (file, line, key) when the settings file is
// missing in the other modes, or damaged.
bool read_save_info(const std::string& folder, const std::string& file_name, int command, SaveEntry* entry,
                    std::string* error);
// The mode's saves of the folder, sorted by name without regard to case, at most
// MAX_SAVE_ENTRIES; notices gets one line for each file left out and for a
// list cut short.
std::vector<SaveEntry> read_save_entries(const std::string& folder, int command, std::vector<std::string>* notices);

// What the screen holds, for tests.
const SaveNameField& load_save_name_field();
const std::vector<SaveEntry>& load_save_entries();
int load_save_selected_row();

void reset_load_save_screen();
