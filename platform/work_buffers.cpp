// The start-up work buffers and the text-window kit.
#include "platform/work_buffers.h"

#include <new>

#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"

// Seven equal work buffers and two small text buffers are created, freed and reset here. The work
// buffers are handled as one group through a table of their addresses, and a flag lets the normal
// release run once per allocation. The text buffers have their own started flag and their own
// shutdown, so freeing the work buffers leaves them alone. The final reset releases both groups
// and puts the flags back, so that start-up can run again.
std::uint8_t* work_buffer1 = nullptr;
std::uint8_t* work_buffer2 = nullptr;
std::uint8_t* background_buffer = nullptr;
std::uint8_t* picture_buffer = nullptr;
std::uint8_t* screen_part_page = nullptr;
std::uint8_t* sprite_sheet_buffer = nullptr;
std::uint8_t* weapon_part_page = nullptr;
int alloc_mode = 0;
int modules_started = 0;
UiTextBuffer ui_text_buffers[2] = {};
int ui_font_width = 0;
int ui_font_height = 0;
int ui_initialised = 0;

LOCAL_STATE(alloc_mode);

namespace {

// The table holds the addresses of the global pointers, not their values, so the loops below can
// both fill and null the globals themselves.
std::uint8_t** const kWorkBuffers[NUM_WORK_BUFFERS] = {
    &work_buffer1,     &work_buffer2,        &background_buffer, &picture_buffer,
    &screen_part_page, &sprite_sheet_buffer, &weapon_part_page,
};

// 1 once free_work_buffers has run.
int g_buffers_freed = 0;

constexpr int kTextBufferSide = 200;

void free_buffers()
{
    for (std::uint8_t** buffer : kWorkBuffers) {
        // Deleting a null pointer does nothing and each pointer is nulled afterwards, so this can
        // run with some or all buffers absent.
        delete[] * buffer;
        *buffer = nullptr;
    }
}

}  // namespace

void reset_startup_state()
{
    modules_started = 0;
    alloc_mode = STARTUP_ALLOC_MODE;
}

void alloc_work_buffers()
{
    // All seven are nulled before the first allocation, so a failure part of the way leaves the
    // later pointers null.
    for (std::uint8_t** buffer : kWorkBuffers) {
        *buffer = nullptr;
    }
    g_buffers_freed = 0;
    for (std::uint8_t** buffer : kWorkBuffers) {
        *buffer = new (std::nothrow) std::uint8_t[SCREEN_BYTES]();
        if (!*buffer) {
            fatal_error(FATAL_WORK_BUFFER, "", __FILE__, __LINE__);
            return;
        }
    }
}

void free_work_buffers()
{
    if (g_buffers_freed) {
        warning_message("We are in the free again");
        return;
    }
    // Raised before the freeing starts, and lowered again by alloc_work_buffers or
    // reset_work_buffers.
    g_buffers_freed = 1;
    free_buffers();
    free_font_sheets();
}

void free_spare_buffer() {}

void free_medium_unit_sprites()
{
    trace_function_entry("free_medium_unit_sprites, File=%s, Line=%d", __FILE__, __LINE__);
}

void initialize_ui_system(int font_width, int font_height)
{
    trace_function_entry("initialize_ui_system, File=%s, Line=%d", __FILE__, __LINE__);
    // Both edges count, so corners 0 and 200 give 201 x 201 = 40401 bytes a buffer.
    const long size = window_size(0, 0, kTextBufferSide, kTextBufferSide);
    VOK_ASSERT(size > 0 && size < 200000L);
    for (UiTextBuffer& buffer : ui_text_buffers) {
        buffer.data = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]();
        if (!buffer.data) {
            fatal_error(FATAL_WORK_BUFFER, "", __FILE__, __LINE__);
            return;
        }
        buffer.size = static_cast<std::int32_t>(size);
        buffer.zero = 0;
    }
    set_font_size(font_width, font_height);
    ui_initialised = 1;
}

void set_font_size(int font_width, int font_height)
{
    trace_function_entry("set_font_size, File=%s, Line=%d", __FILE__, __LINE__);
    // Width and height are each asserted to lie from 1 to 49.
    VOK_ASSERT(font_width > 0 && font_width < 50);
    VOK_ASSERT(font_height > 0 && font_height < 50);
    ui_font_width = font_width;
    ui_font_height = font_height;
}

int window_size(int left, int top, int right, int bottom)
{
    trace_function_entry("window_size, File=%s, Line=%d", __FILE__, __LINE__);
    return (right - left + 1) * (bottom - top + 1);
}

void shutdown_windows()
{
    trace_function_entry("shutdown_windows, File=%s, Line=%d", __FILE__, __LINE__);
    // Without a completed initialize_ui_system there is nothing to release; this also makes a
    // second shutdown harmless.
    if (!ui_initialised) {
        return;
    }
    for (UiTextBuffer& buffer : ui_text_buffers) {
        delete[] buffer.data;
        buffer = {};
    }
    ui_initialised = 0;
}

void reset_work_buffers()
{
    // Goes straight to free_buffers, past the once-flag and its warning, so a reset works whether
    // or not the buffers were already freed.
    free_buffers();
    free_fonts();
    free_font_sheets();
    shutdown_windows();
    g_buffers_freed = 0;
    modules_started = 0;
    ui_font_width = 0;
    ui_font_height = 0;
}

RESET_ENTRY(reset_work_buffers);
