// The resupply window over the battle screen (screen state 990): the player
// picks the supply level for one resting or digging-in unit, or for every
// unit of the side to move that did not move, at the cost the rules give.
// The choice travels in the game message; the window changes nothing itself.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr const char* RESUPPLY_PICTURE = "comb_rpt.lbm";
inline constexpr int RESUPPLY_WIDTH = 260;
inline constexpr int RESUPPLY_HEIGHT = 163;
inline constexpr int RESUPPLY_OK = 871;
inline constexpr int RESUPPLY_LINE_LEN = 64;
// The marker of the chosen line in the picture, beside the panel.
inline constexpr int RESUPPLY_MARKER_X = 261;
inline constexpr int RESUPPLY_MARKER_Y = 18;
inline constexpr int RESUPPLY_MARKER_SIZE = 7;

// The window's state, kept from one call to the next (the choice survives the window).
struct ResupplyWindowState {
    int unit = -1;    // the unit resupplied, -1 every unmoved unit of the side to move
    int choice = -1;  // a supply level, -1 none
    int best = -1;    // the best (lowest) level the player may choose, -1 none
    int enemies = 0;  // enemy hexes next to the single unit
    int points = 0;   // the side's supply points
    int first_paint = 0;
    int done = 0;
    char header[4][RESUPPLY_LINE_LEN] = {};
    char lines[5][RESUPPLY_LINE_LEN] = {};  // by level, over supply first
};
extern ResupplyWindowState gResupplyWindow;

// Fills the header and level lines for the unit (or -1), the default choice
// and the best level allowed, as the window's creation does; 1 when some
// level was chosen (the window waits for the player), else 0 with the
// choice no supply. The notices of a unit that cannot be helped are shown.
int prepare_resupply_choice(int unit);
// A level's or OK's press (a click or a key): a level better than the best
// allowed is ignored (no supply always goes); OK ends the wait. 1 when taken.
int press_resupply_area(int id);
// The window's keys: Down or Tab one level toward no supply, Up or Shift-Tab
// one level up while it is allowed, Enter or Space OK. Every key is taken.
void press_resupply_key(int key, int shift);
// The panel, its lines and the marker on the chosen line, at (x, y) of a 640-pitch buffer.
void draw_resupply_window(std::uint8_t* buffer, int x, int y);

// Runs the window with argument -1 and returns the level chosen (1040 to
// 1044); any other argument returns the last choice without opening it.
// The action code (dig in, rest) is not used. A single unit that takes no
// supply, or that no longer takes it when the player has chosen, gets no
// supply; a quit while the window waits gives no supply and ends the run.
int VOK_run_resupply_window(int unit, int action, int argument);

LParam VOKResupplyWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

void reset_resupply_window();
