// The open and save dialog of the commands that read or write a file: the
// title, folder, filter, default name and extension it is given, the list of
// the folder's matching files, the name field, folders confined to those it
// is given, and the full path handed back. A chooser answers it: the drawn
// dialog in the game, a script in tests. The program's working folder never
// changes. The folders are numbers of the floors above, which say where they
// are (view/game_file_dialogs.h puts up the game's own).
#pragma once

#include <string>
#include <vector>

inline constexpr int FILE_DIALOG_NAME_LEN = 256;

struct FileDialogSpec {
    int command;
    int save;    // 1 a save dialog: the file need not exist
    int folder;  // the data folder it opens in
    int must_exist;
    const char* title;
    const char* filter;   // the first filter's description
    const char* pattern;  // and its pattern
    const char* default_name;
    const char* extension;
};

// The folders a dialog may show and where they are.
struct FileDialogFolders {
    const int* allowed = nullptr;  // the folders a player may look in
    int allowed_count = 0;
    // A file's full path in a folder, null for a name that cannot be used there.
    const char* (*file_path)(const char* name, int folder) = nullptr;
    // A folder's name as the dialog lists it.
    const char* (*folder_name)(int folder) = nullptr;
    // Tells the player why the name given was refused.
    void (*refuse)(const char* reason) = nullptr;
};

// What the dialog shows and what its chooser fills in.
struct FileDialogState {
    const FileDialogSpec* spec = nullptr;
    int folder = 0;                 // one of the allowed folders
    std::vector<int> folders;       // the data folders it may show
    std::vector<std::string> files; // the folder's files matching the pattern, sorted
    std::string name;               // the name field
    int all_files = 0;              // 1 while the filter "All Files (*.*)" is chosen
    // The folders as the dialog's run was given them.
    const FileDialogFolders* where = nullptr;
};
// Lists the state's folder again for its filter.
void list_file_dialog_folder(FileDialogState* state);
// The full path of the name field, or empty with the reason when it cannot be
// taken: a name with a folder in it, an empty name, a file missing where it
// must exist.
std::string file_dialog_choice_path(const FileDialogState& state, std::string* reason);

// Answers the dialog: 1 with the name field (and folder) set, 0 for Cancel.
using FileChooser = int (*)(FileDialogState& state);
void set_file_chooser(FileChooser chooser);
// A chooser that takes its answers from a script, one per dialog: a name (with
// a folder, -1 the dialog's own), or Cancel for a null name. It records the
// states it was shown.
void use_scripted_file_chooser();
// The chooser of the game: the dialog drawn by the ImGui layer, in a loop of
// its own that keeps the idle step running.
int imgui_file_chooser(FileDialogState& state);
void script_file_dialog_answer(const char* name, int folder = -1);
const std::vector<FileDialogState>& scripted_file_dialogs_shown();

// Puts up the dialog that the FileDialogSpec describes, over the folders; 1
// with the chosen file's full path in the buffer of the given size, 0 on
// Cancel (the buffer left untouched). A path that does not fit the buffer is
// refused with a notice.
int run_file_dialog(char* path_out, int size, const FileDialogSpec& spec, const FileDialogFolders& where);
