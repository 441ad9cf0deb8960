// The idle step that the main loop and every modal loop run while no message
// waits, with its edge scrolling of the battle map.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The modes of idle_step: the main loop and the waiting boxes; inside the
// board engine's combat (no serial poll); inside the vok combat report (no
// serial poll and no game messages).
enum IdleStepMode : int {
    IDLE_NORMAL = 0,
    IDLE_IN_BOARD_COMBAT = 1,
    IDLE_IN_COMBAT_REPORT = 0x61,
};

// The edge-scroll direction of the last step, 0 none; 1 up, 2 up and right,
// 3 right, 4 down and right, 5 down, 6 down and left, 7 left, 8 up and left.
extern int pending_scroll_dir;
// 1 while the program is the player's active application.
extern int app_active;
// The window a pending scroll is sent to (the battle map), 0 while there is none.
extern WindowHandle hwndMain;
// The modeless dialog whose messages go to it first; 0 none.
extern WindowHandle hModeless;
// 1 while the chat line has the keyboard: no accelerator is translated.
extern int chat_mode;
// 1 while the program's own message box is up.
extern int program_box_up;
// When the last scroll key and the last repeat tick went out.
extern std::uint32_t last_scroll_tick;
extern std::uint32_t last_repeat_tick;

// Edge scrolling sends at most one step this often, and the held control
// gets its repeat tick this often, however fast the loop turns.
inline constexpr std::uint32_t EDGE_SCROLL_INTERVAL_MS = 40;
inline constexpr std::uint32_t REPEAT_TICK_INTERVAL_MS = 31;
// The band along each edge of the map where the pointer scrolls, and the
// corner zone of the diagonal scroll directions, in pixels. In a window the
// pointer is not stopped at an edge, so it scrolls anywhere in the band.
inline constexpr int EDGE_BAND = 8;
inline constexpr int EDGE_CORNER = 20;

// The direction for a pointer at (x, y) of a map of width by height (the
// frame's border beside the map lies at negative or larger values); 0 when
// the pointer is in no edge band.
int edge_scroll_direction(int x, int y, int width, int height);
// Sets pending_scroll_dir from the pointer at the map window's edges (and on
// the frame's border beside them, above the map only while no menu bar
// stands over the picture), on the battle screen while the program is
// active: not while it lies on the menu bar or a dialog over the picture, or
// on any other window of the screen.
void update_edge_scroll();
// Sends the direction's key to the map window, at most once an interval.
void send_edge_scroll_key(int direction);

void idle_step(int mode);

void reset_idle_step();
