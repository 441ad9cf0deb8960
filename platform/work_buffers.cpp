// The start-up work buffers, the map's tile geometry and clip box, the small
// file routines and the text-window kit.
#include "platform/work_buffers.h"

#include <algorithm>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bitmap_font.h"
#include "data/game_state.h"
#include "platform/guarded_file.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "view/map_view.h"
#include "platform/support.h"

std::uint8_t* work_buffer1 = nullptr;
std::uint8_t* work_buffer2 = nullptr;
std::uint8_t* background_buffer = nullptr;
std::uint8_t* picture_buffer = nullptr;
std::uint8_t* screen_part_page = nullptr;
std::uint8_t* sprite_sheet_buffer = nullptr;
std::uint8_t* weapon_part_page = nullptr;
int alloc_mode = 0;
int modules_started = 0;
TileInfo tile_info = {};
ClipBox clip_area = {};
UiTextBuffer ui_text_buffers[2] = {};
int ui_font_width = 0;
int ui_font_height = 0;
int ui_initialised = 0;

MACHINE_STATE(alloc_mode);

namespace {

std::uint8_t** const kWorkBuffers[NUM_WORK_BUFFERS] = {
    &work_buffer1,     &work_buffer2,        &background_buffer, &picture_buffer,
    &screen_part_page, &sprite_sheet_buffer, &weapon_part_page,
};

// 1 once free_work_buffers has run.
int g_buffers_freed = 0;

constexpr int kOpenFailedCode = -73;
constexpr int kTextBufferSide = 200;

void free_buffers()
{
    for (std::uint8_t** buffer : kWorkBuffers) {
        delete[] * buffer;
        *buffer = nullptr;
    }
}

}  // namespace

void reset_startup_state()
{
    modules_started = 0;
    modem_game = 0;
    alloc_mode = STARTUP_ALLOC_MODE;
}

void alloc_work_buffers()
{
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
    g_buffers_freed = 1;
    free_buffers();
    free_font_sheets();
}

void free_spare_buffer() {}

void free_medium_unit_sprites()
{
    trace_function_entry("free_medium_unit_sprites, File=%s, Line=%d", __FILE__, __LINE__);
}

int set_default_tile_info(int mode)
{
    if (mode != 1) {
        return 0;
    }
    tile_info = {70, 60, 53, 30, 17, 30, 4, 4};
    return 0;
}

void set_map_scroll_limits()
{
    VOK_ASSERT(tile_info.x_stagger > 0);
    VOK_ASSERT(tile_info.y_stagger > 0);
    if (tile_info.x_stagger <= 0 || tile_info.y_stagger <= 0) {
        return;
    }
    const int across = tile_info.x_offset + map_view_right;
    const int down = tile_info.y_offset + map_view_bottom;
    const int columns = across / tile_info.x_stagger + (across % tile_info.x_stagger > 0 ? 1 : 0);
    const int rows = down / (2 * tile_info.y_stagger) + (down % tile_info.y_stagger > 0 ? 1 : 0);
    tile_info.columns_visible = static_cast<std::int16_t>(columns);
    tile_info.rows_visible = static_cast<std::int16_t>(rows);
    // The map view's scrolling reads the full-size counts from its own geometry.
    map_view_geometry[FULL_ZOOM].columns_visible = columns;
    map_view_geometry[FULL_ZOOM].rows_visible = rows;

    int map_columns = 0;
    int map_rows = 0;
    if (gVokEngine) {
        platform_map_hooks.vok_map_size(&map_columns, &map_rows);
    } else {
        platform_map_hooks.board_map_size(&map_columns, &map_rows);
    }
    max_origin_x = map_columns - columns;
    max_origin_y = map_rows - rows;
    if (map_origin_x > max_origin_x || map_origin_y > max_origin_y) {
        // A map smaller than the view keeps its origin at 0, never left of or above the map.
        set_view_origin(std::max(0, std::min(map_origin_x, max_origin_x)),
                        std::max(0, std::min(map_origin_y, max_origin_y)));
    }
}

void load_clip_areas()
{
    trace_function_entry("load_clip_areas, File=%s, Line=%d", __FILE__, __LINE__);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (platform_shell_hooks.find_ui_window_box(MAP_WINDOW_ID, &x, &y, &width, &height)) {
        clip_area = {x, y, x + width - 1, y + height - 1};
    }
}

int open_file_checked(const char* path)
{
    if (!path) {
        return NO_FILE_PATH;
    }
    const int handle = ::open(path, O_RDWR);
    if (handle < 0) {
        fatal_error(kOpenFailedCode, path, __FILE__, __LINE__);
        return -1;
    }
    register_open_file(handle);
    return handle;
}

int create_file_checked(const char* path)
{
    if (!path) {
        return -1;
    }
    const int handle = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (handle < 0) {
        return -1;
    }
    register_open_file(handle);
    return handle;
}

bool file_exists(const char* path)
{
    struct stat info {};
    return path && ::stat(path, &info) == 0;
}

void initialize_ui_system(int font_width, int font_height)
{
    trace_function_entry("initialize_ui_system, File=%s, Line=%d", __FILE__, __LINE__);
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
    free_buffers();
    free_fonts();
    free_font_sheets();
    shutdown_windows();
    g_buffers_freed = 0;
    modules_started = 0;
    tile_info = {};
    clip_area = {};
    ui_font_width = 0;
    ui_font_height = 0;
}
