// The open and save dialog drawn by the ImGui layer from plain data: a title,
// the folders to choose from, the folder's files, a name field and the two
// buttons; the answer and the changes of folder and filter are read back.
#pragma once

#include <string>
#include <vector>

enum FileDialogPanelAnswer : int {
    FILE_PANEL_OPEN = 0,  // still up
    FILE_PANEL_OK = 1,
    FILE_PANEL_CANCEL = 2,
};

struct FileDialogPanelModel {
    std::string title;
    int save = 0;  // the button reads "Save", else "Open"
    std::vector<std::string> folders;
    int folder = 0;
    std::vector<std::string> filters;  // the filter's own, then "All Files (*.*)"
    int filter = 0;
    std::vector<std::string> files;
    char name[256] = {};
    int answer = FILE_PANEL_OPEN;
    int relist = 0;  // 1 after the folder or the filter changed
    int focus_name = 1;  // the name field takes the keyboard when the dialog opens
};

// Shows the model's dialog until it is answered or closed; the model must
// stay alive while it is shown.
void show_file_dialog_panel(FileDialogPanelModel* model);
void close_file_dialog_panel();
