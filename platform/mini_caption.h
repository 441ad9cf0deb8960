// The thin caption bar of the small tool windows: about half as thick as a
// normal caption, across the top or down the left side, with a system-menu
// box at its start and optional minimise and maximise boxes at its end, drawn
// by the window layer with the bitmap fonts. A tool window's procedure calls
// MiniCaptionDefWindowProc in place of default_window_procedure.
#pragma once

#include "platform/pixel_rect.h"
#include "platform/window.h"

// Style bits of a tool window (beside the window layer's own).
enum MiniCaptionStyle : unsigned {
    MINI_CAPTION_SYSMENU = 0x0100,
    MINI_CAPTION_MINBOX = 0x0200,
    MINI_CAPTION_MAXBOX = 0x0400,
    MINI_CAPTION_TOP = 0x4000,
    MINI_CAPTION_LEFT = 0x8000,  // wins where both are set
};

// The system caption's height the bar's thickness is taken from: half of it plus one.
inline constexpr int SYSTEM_CAPTION_HEIGHT = 19;
inline constexpr int MINI_CAPTION_SIZE = SYSTEM_CAPTION_HEIGHT / 2 + 1;

// The system menu's commands (sent as MSG_SYSTEM_COMMAND); a command above
// 0xEFFF that reaches the window as MSG_COMMAND is posted again as one.
enum MiniCaptionCommand : unsigned {
    SYSTEM_MAXIMIZE = 4,
    SYSTEM_MOVE = 5,
    SYSTEM_SIZE = 6,
};

// Whether each item of the system menu may be chosen now.
struct MiniCaptionMenu {
    int size, move, minimize, maximize, restore, close;
};
// Shows the system menu at a point of the window and returns the command
// chosen (0 none), or -1 when no menu could be shown. The game's menus
// install it; without one the menu does not open.
using MiniCaptionMenuHandler = int (*)(WindowHandle window, const MiniCaptionMenu& items, int x, int y);
void set_mini_caption_menu_handler(MiniCaptionMenuHandler handler);

// The bar's parts in the window's client coordinates (right and bottom exclusive).
struct MiniCaptionParts {
    int left_bar;  // 1 down the left side, 0 across the top
    int size;
    PixelRect bar, sysmenu, minbox, maxbox;  // an absent box is empty
};
// 0 for a window without a bar.
int mini_caption_parts(WindowHandle window, MiniCaptionParts* parts);
// What is left of the window beside the bar.
PixelRect mini_caption_client_box(WindowHandle window);
// 1 while the window is maximised or minimised by its boxes.
int mini_caption_maximized(WindowHandle window);
int mini_caption_minimized(WindowHandle window);
// Draws the bar, active or not.
void paint_mini_caption(WindowHandle window, int active);

LParam MiniCaptionDefWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
