// What the small bars of the battle screen share: the button sheet's sprite
// set, the bar's backdrop of the side whose layout is shown, a face drawn at
// a place of a bar, the pressed-button animation of a click area and the
// repaint of every bar.
#pragma once

#include "platform/sprite.h"
#include "platform/window.h"
#include "view/bar_button_cells.h"

extern Sprite bar_button_sprites[NUM_BAR_BUTTON_SPRITES];
// Rows bound to the sheet; 0 while it was not read.
extern int bar_button_count;

// Reads and cuts the sheet once; a sheet that cannot be read is warned of by
// name and leaves the set empty (the faces are not drawn). Returns the rows bound.
int load_bar_button_sprites();

// The states in which the bars act: both parts and the corps-commander box.
bool in_bar_states();
// The side whose layout the battle screen shows (the side to move).
int bar_layout_side();
// The screen part of a bar's backdrop: side 0's or side 1's.
void draw_bar_backdrop(WindowHandle window, int side0_sprite, int side1_sprite);
// A face of the set at (x, y) of the bar, into the back buffer; nothing for a row not bound.
void draw_bar_face(WindowHandle window, int sprite, int x, int y);
// The bar's area of the back buffer shown.
void show_bar_window(WindowHandle window);
// The pressed face of a button drawn and shown, a short pause, then its up
// face again (the bar shows the press without holding the game up).
void animate_bar_button(WindowHandle window, int pressed_sprite, int up_sprite, int x, int y);

// The bars that repaint on the battle view's request (the button bars and
// the turn display): each joins at its creation and leaves when destroyed.
void join_small_windows(WindowHandle window);
void leave_small_windows(WindowHandle window);
// Sends every joined bar its repaint message.
void repaint_small_windows();

// The messages every bar answers alike in the battle states: its creation
// (the sheet cut, the bar joined to the repaints, a first repaint), its
// paint and repaint (drawn by paint and shown), a left click (to click), and
// the full screens' shared answers for the rest.
LParam handle_bar_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam,
                          void (*paint)(WindowHandle window), void (*click)(WindowHandle window, LParam lparam));

void reset_bar_buttons();
