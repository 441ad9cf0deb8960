// The About box drawn by the ImGui layer: the notice, the version line, a
// second line and the OK button, the only way out.
#pragma once

inline constexpr int ABOUT_TEXT_LEN = 128;

struct AboutPanelModel {
    char notice[ABOUT_TEXT_LEN * 2] = {};
    char version[ABOUT_TEXT_LEN] = {};
    char second[ABOUT_TEXT_LEN] = {};
    int answered = 0;  // set by OK
};

// Shows the model's box, centred on the picture, until OK; the model must
// stay alive while it is shown.
void show_about_panel(AboutPanelModel* model);
void close_about_panel();
