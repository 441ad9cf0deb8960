// The splash window shown while the frame is made, the version line it
// builds, and the few colours the start-up pictures are drawn in.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr const char* SPLASH_CLASS_NAME = "SplashDialog";
inline constexpr int VERSION_LINE_LEN = 64;
inline constexpr int SPLASH_WIDTH = 320;
inline constexpr int SPLASH_HEIGHT = 120;

// Palette entries of the start-up pictures, set by set_startup_colours.
inline constexpr int FRAME_BACKGROUND_COLOUR = 1;
inline constexpr int TITLE_TEXT_COLOUR = 2;
inline constexpr int SPLASH_PANEL_COLOUR = 3;
inline constexpr int SPLASH_BORDER_COLOUR = 4;

// The version word and number ("Version 1.01"), kept for the About box.
extern char version_line[VERSION_LINE_LEN];
// Writes the version line from the string table and the version number.
void make_version_line();

void set_startup_colours();
// Creates the splash, centred on the picture; 0 when it cannot be made.
WindowHandle create_splash_window();
LParam SplashDlgProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// The game's name and the version line, centred on x, from y down.
void draw_title_lines(std::uint8_t* picture, int center_x, int y);

void reset_splash();
