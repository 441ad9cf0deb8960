// The game's open and save dialogs: each command's title, folder, filter,
// default name and extension, over the game's data folders.
#pragma once

#include "ui/file_dialog.h"

// The commands that use it.
enum FileDialogCommand : int {
    CMD_SAVE_GAME = 40005,
    CMD_LOAD_GAME = 40006,
    CMD_OPEN_SCENARIO = 40114,
    CMD_SAVE_SCENARIO = 40117,
    CMD_OPEN_CAMPAIGN = 40126,
};

// Null for a command without a dialog.
const FileDialogSpec* file_dialog_spec(int command);

// Puts up the dialog of the command; 1 with the chosen file's full path in
// the buffer of the given size, 0 on Cancel (the buffer left untouched). A
// path that does not fit the buffer is refused with a notice.
int show_file_dialog(char* path_out, int size, int command);
