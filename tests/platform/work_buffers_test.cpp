// The start-up work buffers, the scroll limits of the map view, the map
// window's clip box, the small file routines and the text-window kit.
#include "platform/work_buffers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "data/game_state.h"
#include "platform/guarded_file.h"
#include "platform/hooks.h"
#include "view/map_view.h"
#include "platform/system_box.h"

namespace {

std::string last_box()
{
    return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text;
}

TEST(WorkBuffers, SevenZeroedBuffersFreedOnce)
{
    reset_startup_state();
    EXPECT_EQ(alloc_mode, 901);
    alloc_work_buffers();
    std::uint8_t* const buffers[] = {work_buffer1,     work_buffer2,        background_buffer, picture_buffer,
                                     screen_part_page, sprite_sheet_buffer, weapon_part_page};
    std::set<std::uint8_t*> distinct;
    for (std::uint8_t* buffer : buffers) {
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[SCREEN_BYTES - 1], 0);
        distinct.insert(buffer);
    }
    EXPECT_EQ(distinct.size(), 7u);
    free_work_buffers();
    EXPECT_EQ(work_buffer1, nullptr);
    EXPECT_EQ(weapon_part_page, nullptr);
    EXPECT_TRUE(shown_system_boxes().empty());
    free_work_buffers();
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(last_box(), "We are in the free again");
}

TEST(WorkBuffers, ScrollLimitsFromTheTileGeometry)
{
    EXPECT_EQ(set_default_tile_info(2), 0);
    EXPECT_EQ(tile_info.x_stagger, 0);
    EXPECT_EQ(set_default_tile_info(1), 0);
    EXPECT_EQ(tile_info.width, 70);
    EXPECT_EQ(tile_info.height, 60);
    EXPECT_EQ(tile_info.y_stagger, 30);
    EXPECT_EQ(tile_info.columns_visible, 4);

    // A 50 x 50 board map in a view whose edges are 634 and 362: (17 + 634) / 53
    // = 12 columns and 1 for the remainder; (30 + 362) / 60 = 6 rows and 1 for
    // the remainder of 392 / 30.
    gVokEngine = 0;
    platform_map_hooks.board_map_size = [](int* columns, int* rows) { *columns = *rows = 50; };
    map_view_right = 634;
    map_view_bottom = 362;
    set_view_origin(40, 10);
    set_map_scroll_limits();
    EXPECT_EQ(tile_info.columns_visible, 13);
    EXPECT_EQ(tile_info.rows_visible, 7);
    EXPECT_EQ(map_view_geometry[FULL_ZOOM].columns_visible, 13);
    EXPECT_EQ(max_origin_x, 37);
    EXPECT_EQ(max_origin_y, 43);
    EXPECT_EQ(map_origin_x, 37);
    EXPECT_EQ(map_origin_y, 10);

    // The vok map's size, and one smaller than the view: the origin stays at 0.
    gVokEngine = 1;
    platform_map_hooks.vok_map_size = [](int* columns, int* rows) { *columns = 10, *rows = 60; };
    set_view_origin(2, 50);
    set_map_scroll_limits();
    EXPECT_EQ(max_origin_x, -3);
    EXPECT_EQ(map_origin_x, 0);
    EXPECT_EQ(map_origin_y, 50);

    tile_info.x_stagger = 0;
    script_system_box_answer(BOX_IGNORE);
    set_map_scroll_limits();
    EXPECT_NE(last_box().find("Assertion Failed: tile_info.x_stagger > 0"), std::string::npos);
}

TEST(WorkBuffers, ClipAreaFromTheMapWindow)
{
    clip_area = {1, 2, 3, 4};
    load_clip_areas();
    EXPECT_EQ(clip_area.right, 3);  // no map window: kept
    platform_shell_hooks.find_ui_window_box = [](int id, int* x, int* y, int* width, int* height) {
        if (id != MAP_WINDOW_ID) {
            return 0;
        }
        *x = 3, *y = 3, *width = 631, *height = 360;
        return 1;
    };
    load_clip_areas();
    EXPECT_EQ(clip_area.left, 3);
    EXPECT_EQ(clip_area.top, 3);
    EXPECT_EQ(clip_area.right, 633);
    EXPECT_EQ(clip_area.bottom, 362);
}

TEST(WorkBuffers, CheckedOpenAndCreate)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ironvale_work_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string existing = (dir / "map.bin").string();
    std::ofstream(existing) << "grid";

    EXPECT_EQ(open_file_checked(nullptr), NO_FILE_PATH);
    const int handle = open_file_checked(existing.c_str());
    ASSERT_GE(handle, 0);
    EXPECT_GE(find_open_file_slot(handle), 0);
    unregister_open_file(handle);
    ::close(handle);

    const std::string missing = (dir / "absent.bin").string();
    script_system_box_answer(BOX_IGNORE);
    EXPECT_EQ(open_file_checked(missing.c_str()), -1);
    EXPECT_NE(last_box().find("\n\n" + missing + "\n"), std::string::npos);

    EXPECT_EQ(create_file_checked(nullptr), -1);
    EXPECT_EQ(create_file_checked((dir / "no" / "such.bin").string().c_str()), -1);
    const int created = create_file_checked(existing.c_str());
    ASSERT_GE(created, 0);
    unregister_open_file(created);
    ::close(created);
    EXPECT_EQ(std::filesystem::file_size(existing), 0u);  // emptied
    EXPECT_TRUE(file_exists(existing.c_str()));
    EXPECT_FALSE(file_exists(missing.c_str()));
    EXPECT_FALSE(file_exists(nullptr));
    EXPECT_EQ(shown_system_boxes().size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(WorkBuffers, TextWindowKit)
{
    EXPECT_EQ(window_size(0, 0, 200, 200), 201 * 201);
    initialize_ui_system(8, 12);
    EXPECT_EQ(ui_initialised, 1);
    EXPECT_EQ(ui_text_buffers[0].size, 40401);
    EXPECT_NE(ui_text_buffers[1].data, nullptr);
    EXPECT_EQ(ui_font_width, 8);
    EXPECT_EQ(ui_font_height, 12);
    struct Case {
        int width;
        int height;
        const char* expression;
    };
    const Case cases[] = {{0, 12, "font_width > 0 && font_width < 50"},
                          {50, 12, "font_width > 0 && font_width < 50"},
                          {8, 0, "font_height > 0 && font_height < 50"}};
    for (const Case& c : cases) {
        script_system_box_answer(BOX_IGNORE);
        set_font_size(c.width, c.height);
        EXPECT_NE(last_box().find(std::string("Assertion Failed: ") + c.expression), std::string::npos);
    }
    shutdown_windows();
    EXPECT_EQ(ui_initialised, 0);
    EXPECT_EQ(ui_text_buffers[0].data, nullptr);
    EXPECT_EQ(ui_text_buffers[0].size, 0);
}

}  // namespace
