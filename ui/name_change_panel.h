// The Name Change dialog drawn by the ImGui layer from plain data: the prompt,
// the name field of a fixed length and the Confirm and Cancel buttons.
#pragma once

enum NameChangePanelAnswer : int {
    NAME_PANEL_OPEN = 0,  // still up
    NAME_PANEL_CONFIRM = 1,
    NAME_PANEL_CANCEL = 2,
};

inline constexpr int NAME_PANEL_FIELD_BYTES = 21;  // 20 characters and the terminator

struct NameChangePanelModel {
    char name[NAME_PANEL_FIELD_BYTES] = {};
    int answer = NAME_PANEL_OPEN;
    int focus_name = 1;  // the field takes the keyboard when the dialog opens
};

// Shows the model's dialog, centred on the picture, until it is answered or
// closed; the model must stay alive while it is shown.
void show_name_change_panel(NameChangePanelModel* model);
void close_name_change_panel();
