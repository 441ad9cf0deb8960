// The vok overview: the whole map at 3 x 3 pixels a hex in a small tool
// window, with the units, the Display highlights and the frame of the view;
// clicks in it move the main view. The same picture is the ".ovw" preview
// written beside a scenario or saved game and shown in a 150 x 150 box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sprite.h"
#include "platform/surface.h"
#include "platform/window.h"

// Pixels per hex each way.
inline constexpr int OVERVIEW_HEX_PIXELS = 3;
// The side of the preview box.
inline constexpr int OVERVIEW_PREVIEW_BOX = 150;

// Palette indexes of the picture.
inline constexpr int OVERVIEW_SIDE0_UNIT = 249;
inline constexpr int OVERVIEW_SIDE1_UNIT = 252;
inline constexpr int OVERVIEW_SELECTED_UNIT = 255;
inline constexpr int OVERVIEW_HIGHLIGHT = 250;
inline constexpr int OVERVIEW_BACKGROUND = 34;
inline constexpr int OVERVIEW_BOTTOM_LINE = 0;
inline constexpr int OVERVIEW_FRAME = 255;  // white

// The tile sheets, day and night: 18 pages of 9 x 8 cells, each cell a 3 x 3
// tile on a 4-pixel grid.
inline constexpr const char* OVERVIEW_TILE_SHEET = "overtil1.lbm";
inline constexpr const char* OVERVIEW_TILE_SHEET_NIGHT = "noverti2.lbm";

// Cuts a 3 x 3 mini tile for every tile description: from the light's tile
// sheet when it is there, else sampled from the tile's cut half-size sprite,
// else the background colour. Redone when the light or the tile table changes.
void VOK_load_overview_tiles();
// The tile's mini tile (9 bytes, rows of 3), null for a tile outside the table.
const std::uint8_t* overview_mini_tile(int tile);
// Sets a tile's mini tile to one colour (fixtures, and tiles without art).
void set_overview_mini_tile(int tile, const std::uint8_t pixels[9]);

// Clears the remembered window places: the next creation places it anew.
void reset_overview_view();

// x = column x 3 + add x, y = row x 3 + add y; the staggered form one pixel
// higher when the column and add x differ in parity.
void hex_to_overview_xy(int hex, int* x, int* y, int add_x, int add_y);
void hex_to_overview_xy_staggered(int hex, int* x, int* y, int add_x, int add_y);

// The picture into a 640 x 480 buffer of pitch 640, the window untouched:
// side and turn -1 give the normal picture, else the reinforcements of that
// side arriving on that turn. The picture is xsize x 3 by ysize x 3 at the top left.
void VOK_render_overview_picture(std::uint8_t* pixels, int side, int turn);
void VOK_draw_overview_units(std::uint8_t* pixels, int side, int turn);
void VOK_draw_overview_highlights(std::uint8_t* pixels);
// The white frame of the part of the map in view, into a 640-pitch buffer.
void VOK_draw_overview_view_frame(std::uint8_t* pixels);
// Renders the picture and shows it in the overview window; nothing while the
// window is missing or hidden.
void VOK_render_overview(int side, int turn);

// A click at (x, y) of the window moves the main view there.
void overview_click(int x, int y);

// Writes the normal picture as a PCX file of the map's size; it is rendered
// off-screen, so it never holds a stale picture. False with the fault.
bool save_overview_picture(const char* path, std::string* error);

// Reads an overview picture into a 640-pitch buffer of 480 rows: the
// PictureResult (missing or refused) with the reason naming the file; a
// refused picture leaves the buffer as it was. A picture larger than the
// screen, or with damaged rows, is refused.
int read_overview_picture(const char* path, std::uint8_t* pixels, int* width, int* height, std::string* error);

// Where a picture of w x h goes in the preview box: its offset in the box,
// the first column and row copied and the copied size.
struct PreviewPlacement {
    int dx;
    int dy;
    int sx;
    int sy;
    int width;
    int height;
};
PreviewPlacement overview_preview_placement(int w, int h);

// Reads the picture and draws it centred in the 150 x 150 box at (x, y) of a
// 640 x 480 buffer (clipped to it); with frame tiles the copied picture is
// framed in the same buffer; with a remap table (256 entries) each pixel's
// colour goes through it. Returns the reader's result; nothing is drawn unless
// it is loaded.
int draw_overview_picture(const char* path, std::uint8_t* buffer, int x, int y, const Sprite* frame_tiles,
                          std::string* error, const std::uint8_t* remap = nullptr);

LParam VOKOverviewWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Fills the battle-view hooks of the overview.
void install_overview_hooks();
