// What lives from start-up to shut-down: the seven full-screen work buffers,
// the hex-tile geometry of the map view with the scroll limits it gives, the
// map window's clip box, three small file routines and the text-window kit.
#pragma once

#include <cstdint>

#include "platform/surface.h"

// The work buffers, 640 x 480 each, allocated zeroed in this order.
extern std::uint8_t* work_buffer1;         // the first drawing buffer
extern std::uint8_t* work_buffer2;         // the second drawing buffer
extern std::uint8_t* background_buffer;    // the current screen's background picture
extern std::uint8_t* picture_buffer;       // pictures loaded by the screens
extern std::uint8_t* screen_part_page;     // the screen-part sheet "scrnpart.lbm"
extern std::uint8_t* sprite_sheet_buffer;  // pictures loaded to cut sprites from
extern std::uint8_t* weapon_part_page;     // the weapon-part sheet "weappart.lbm"
inline constexpr int NUM_WORK_BUFFERS = 7;

// The allocation mode of the start-up, kept in saved games.
inline constexpr int STARTUP_ALLOC_MODE = 901;
extern int alloc_mode;
// 1 once the modules have been started.
extern int modules_started;

// Before the buffers: the start-up flags back to their first values.
void reset_startup_state();
// Allocates the work buffers; a failure stops the program (out of memory).
void alloc_work_buffers();
// Frees the work buffers and the font sheets, once; a second call only warns.
void free_work_buffers();
// Shut-down steps for a spare buffer and two medium-size unit sheets that
// nothing creates.
void free_spare_buffer();
void free_medium_unit_sprites();

// The full-size hex tiles of the map view.
struct TileInfo {
    std::int32_t width;
    std::int32_t height;
    std::int32_t x_stagger;  // pixels from one column to the next
    std::int32_t y_stagger;  // half the pixels from one row to the next
    std::int32_t x_offset;
    std::int32_t y_offset;
    std::int16_t columns_visible;
    std::int16_t rows_visible;
};
extern TileInfo tile_info;

// Mode 1 sets the default geometry (70 x 60 tiles, staggers 53 and 30,
// offsets 17 and 30, 4 x 4 visible) and returns 0; other modes do nothing.
int set_default_tile_info(int mode);
// The hexes the map view shows and the largest origins they leave; an origin
// past its largest is pulled back.
void set_map_scroll_limits();

// The map window's clip box, inclusive; load_clip_areas takes it from the
// window layout's map window (id 103) and keeps it when there is none.
inline constexpr int MAP_WINDOW_ID = 103;
extern ClipBox clip_area;
void load_clip_areas();

// An existing file opened for reading and writing, entered in the open-file
// table; -9999 for a null path; the fatal error box (code -73) when it cannot
// be opened.
inline constexpr int NO_FILE_PATH = -9999;
int open_file_checked(const char* path);
// A file created or emptied for writing, entered in the open-file table; -1
// for a null path or when it cannot be created.
int create_file_checked(const char* path);
bool file_exists(const char* path);

// The text-window kit: two text buffers and a font size that nothing reads yet.
struct UiTextBuffer {
    std::int32_t size;
    std::uint8_t* data;
    std::uint16_t zero;
};
extern UiTextBuffer ui_text_buffers[2];
extern int ui_font_width;
extern int ui_font_height;
extern int ui_initialised;

void initialize_ui_system(int font_width, int font_height);
void set_font_size(int font_width, int font_height);
int window_size(int left, int top, int right, int bottom);
void shutdown_windows();

// Frees everything and goes back to the values before start-up (tests).
void reset_work_buffers();
