// What lives from start-up to shut-down: the seven full-screen work buffers
// and the text-window kit.
#pragma once

#include <cstdint>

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
