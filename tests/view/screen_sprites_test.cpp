// The screen sprite sets cut from the built sheets, the frame painters, the
// smoke sprites and the overlay and highlight commands with their menu checks;
// the sheets and frames are written as pictures for people to look at.
#include "view/screen_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/work_buffers.h"
#include "view/map_view.h"
#include "redraw_recorder.h"
#include "view_pictures.h"

namespace {

// Every non-zero pixel of the sprite is in the buffer (the back surface
// unless another is named) with its top-left at (x, y).
bool tile_at(const Sprite* set, int index, int x, int y, const std::uint8_t* buffer = nullptr)
{
    // Null selects the back surface as it is at the time of the call, since SetUp() points it at
    // new memory for each test.
    if (!buffer) {
        buffer = back_buffer;
    }
    const Sprite& s = set[index];
    for (int r = 0; r < s.height; ++r) {
        for (int k = 0; k < s.width; ++k) {
            // A sprite's pixels lie inside its sheet, so its rows are SCREEN_PITCH apart, not
            // width apart. Zero is the see-through colour: those pixels are skipped, and what the
            // buffer holds there is not checked.
            const std::uint8_t v = s.pixels[r * SCREEN_PITCH + k];
            if (v && buffer[(y + r) * SCREEN_PITCH + x + k] != v) {
                return false;
            }
        }
    }
    return true;
}

// Holds both drawing surfaces as its own memory and loads the sprite sets that the tests draw
// with. googletest makes a new object for each test, so both surfaces start out zeroed.
class ScreenSprites : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the loaders, which cut their sprites from these pictures.
        use_demo_pictures();
        back_buffer = back_pixels_.data();
        screen_buffer = screen_pixels_.data();
        load_button_sprites();
        load_in_game_button_sprites();
        load_panel_frame_sprites();
        init_hex_cursor_sprites();
        load_all_screen_sprites();
    }
    void TearDown() override { screen_buffer = nullptr; }
    std::vector<std::uint8_t> back_pixels_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    std::vector<std::uint8_t> screen_pixels_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    const std::uint8_t* page(int sheet) const
    {
        // Maps a sheet's number to the page its sprites point into; any number other than the
        // first two gives the weapon parts.
        return sheet == SHEET_MOUSE01    ? mouse_sprite_page
               : sheet == SHEET_SCRNPART ? screen_part_page
                                         : weapon_part_page;
    }
};

TEST_F(ScreenSprites, EverySetHoldsItsCellsClippedToTheSheetAndPointsIntoIt)
{
    for (int set = 0; set < NUM_SCREEN_SPRITE_SETS; ++set) {
        const ScreenSpriteSetCells& cells = screen_sprite_set_cells[set];
        SCOPED_TRACE(cells.name);
        // Stops the test on a mismatch, because the loop below indexes the table up to
        // cells.count.
        ASSERT_EQ(*screen_sprite_counter(set), cells.count);
        ASSERT_LE(cells.count, cells.room);
        const Sprite* table = screen_sprite_table(set);
        for (int i = 0; i < cells.count; ++i) {
            const SpriteCell& c = cells.cells[i];
            EXPECT_EQ(table[i].x, c.x);
            EXPECT_EQ(table[i].y, c.y);
            // A cell that crosses the right or bottom edge is cut there. One that starts 63
            // columns before the right edge and asks for more becomes 63 wide, as the second night
            // picture does.
            EXPECT_EQ(table[i].width, std::min<int>(c.width, SCREEN_PITCH - c.x)) << i;
            EXPECT_EQ(table[i].height, std::min<int>(c.height, SCREEN_ROWS - c.y)) << i;
            EXPECT_EQ(table[i].transparent, c.transparent);
            EXPECT_EQ(table[i].count, cells.count);
            // Compares addresses, not colours: a sprite refers to its place in the page and has no
            // copy of the pixels.
            EXPECT_EQ(table[i].pixels, page(cells.sheet) + static_cast<std::ptrdiff_t>(c.y) * SCREEN_PITCH + c.x);
        }
    }
    // The cells that run past their sheet: the second night picture and two bar backdrops.
    EXPECT_EQ(night_unit_sprites[1].width, 63);
    EXPECT_EQ(screen_part_sprites[52].width, 189);
    EXPECT_EQ(screen_part_sprites[56].width, 74);
}

TEST_F(ScreenSprites, EveryCellOfTheBuiltSheetsIsPainted)
{
    for (int set = 0; set < NUM_SCREEN_SPRITE_SETS; ++set) {
        const Sprite* table = screen_sprite_table(set);
        for (int i = 0; i < *screen_sprite_counter(set); ++i) {
            // Counts the non-zero pixels. One is enough to pass; a cell with none would show
            // nothing when drawn.
            int inked = 0;
            for (int y = 0; y < table[i].height; ++y) {
                for (int x = 0; x < table[i].width; ++x) {
                    inked += table[i].pixels[y * SCREEN_PITCH + x] != 0;
                }
            }
            EXPECT_GT(inked, 0) << screen_sprite_set_cells[set].name << " " << i;
        }
    }
}

TEST_F(ScreenSprites, AFullSetIsRefusedWithoutWritingPastIt)
{
    // Three slots, though the call is told there are two. The third is there to catch a write past
    // the limit without harming other memory.
    Sprite set[3] = {};
    Sprite guard{};
    int counter = 2;
    // Has to be scripted before the call, as the failed check shows a box and needs an answer to
    // go on.
    script_system_box_answer(BOX_IGNORE);
    EXPECT_EQ(add_sprite_slot(set, &counter, 0, 0, 5, 5, 1, 2), -1);
    ASSERT_FALSE(shown_system_boxes().empty());
    EXPECT_NE(shown_system_boxes().back().text.find("old_ctr >= 0 && old_ctr < max_sprites"), std::string::npos);
    EXPECT_EQ(counter, 2);
    // The guard and the third slot both began as zeroes, so equal bytes mean the slot was not
    // written.
    EXPECT_EQ(std::memcmp(&set[2], &guard, sizeof guard), 0);
}

// Tiles are 32 pixels square and a partly filled tile counts as whole: 100 pixels need 4 columns,
// 65 need 3 and 97 need 4. A width of 10 would need one, but a frame has two corners each way, so
// it gets 2.
TEST_F(ScreenSprites, BoxFrameRoundsUpToWholeTilesOfAtLeastTwo)
{
    const struct {
        int width, height, columns, rows;
    } cases[] = {{100, 40, 4, 2}, {10, 10, 2, 2}, {64, 64, 2, 2}, {65, 97, 3, 4}};
    for (const auto& c : cases) {
        // Cleared for each size, or a larger frame drawn earlier would show up outside a smaller
        // one.
        std::memset(back_buffer, 0, SCREEN_BYTES);
        draw_box_frame(back_buffer, 40, 40, 40 + c.width, 40 + c.height);
        // The frame covers columns x 32 by rows x 32 pixels from its corner, nothing beyond.
        for (int y = 30; y < 40 + 32 * c.rows + 10; ++y) {
            for (int x = 30; x < 40 + 32 * c.columns + 10; ++x) {
                // The scan goes 10 pixels beyond the frame on each side, and the frame can exceed
                // the box asked for: 100 x 40 paints 128 x 64.
                const bool inside = x >= 40 && y >= 40 && x < 40 + 32 * c.columns && y < 40 + 32 * c.rows;
                if (!inside) {
                    ASSERT_EQ(back_buffer[y * SCREEN_PITCH + x], 0)
                        << c.width << "x" << c.height << " at " << x << "," << y;
                }
            }
        }
        // Its corners are the corner tiles and its middle the fill tile.
        const int last_x = 40 + 32 * (c.columns - 1);
        // Top edge of the bottom row of tiles: 72 for two rows, 136 for four.
        const int last_y = 40 + 32 * (c.rows - 1);
        // The tiles are numbered row by row in a 3 x 3 block: 0 to 2 along the top, 3 to 5 across
        // the middle, 6 to 8 along the bottom.
        EXPECT_TRUE(tile_at(panel_sprites, 0, 40, 40));
        EXPECT_TRUE(tile_at(panel_sprites, 2, last_x, 40));
        EXPECT_TRUE(tile_at(panel_sprites, 6, 40, last_y));
        EXPECT_TRUE(tile_at(panel_sprites, 8, last_x, last_y));
        // With two columns the corners meet and there is no edge tile between them. 72 is the
        // second column, 40 + 32.
        if (c.columns > 2) {
            EXPECT_TRUE(tile_at(panel_sprites, 1, 72, 40));
            EXPECT_TRUE(tile_at(panel_sprites, 7, 72, last_y));
        }
        if (c.rows > 2 && c.columns > 2) {
            EXPECT_TRUE(tile_at(panel_sprites, 4, 72, 72));
            EXPECT_TRUE(tile_at(panel_sprites, 3, 40, 72));
            EXPECT_TRUE(tile_at(panel_sprites, 5, last_x, 72));
        }
    }
}

// Pressed wins over focused, and focused wins over up, whatever other bits are set. A state of 0
// uses piece 0 in all places, without end pieces of its own.
TEST_F(ScreenSprites, ButtonFramePiecesFollowTheState)
{
    const struct {
        int state, first, middle, last;
    } cases[] = {
        {BUTTON_UP, 0, 1, 2},
        {BUTTON_PRESSED, 3, 4, 5},
        {BUTTON_PRESSED | BUTTON_FOCUSED | BUTTON_UP, 3, 4, 5},
        {BUTTON_FOCUSED, 6, 7, 8},
        {BUTTON_FOCUSED | BUTTON_UP, 6, 7, 8},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        std::memset(back_buffer, 0, SCREEN_BYTES);
        // 61 pixels: four pieces.
        draw_button_frame(back_buffer, c.state, 100, 50, 161);
        // Pieces are 20 pixels apart, so the 61 pixels from 100 to 161 take an end piece at 100,
        // middles at 120 and 140, and the other end at 160.
        EXPECT_TRUE(tile_at(button_sprites, c.first, 100, 50));
        EXPECT_TRUE(tile_at(button_sprites, c.middle, 120, 50));
        EXPECT_TRUE(tile_at(button_sprites, c.middle, 140, 50));
        EXPECT_TRUE(tile_at(button_sprites, c.last, 160, 50));
        // Just to the right of the last piece, to show that no fifth one was drawn.
        EXPECT_EQ(back_buffer[60 * SCREEN_PITCH + 181], 0);
    }
}

TEST_F(ScreenSprites, PictureFrameTilesSitOnTheRectangleEnlargedByThree)
{
    std::memset(back_buffer, 0, SCREEN_BYTES);
    const ClipBox box = {103, 103, 252, 252};  // enlarged: 100 .. 255
    draw_picture_frame(box, panel_sprites);
    // This set has no fill tile in its numbering, so the bottom corners are 5 and 7 where
    // draw_box_frame() uses 6 and 8. The far tiles start at 255 - 32 = 223, which makes them end
    // at the enlarged edge.
    EXPECT_TRUE(tile_at(panel_sprites, 0, 100, 100));
    EXPECT_TRUE(tile_at(panel_sprites, 2, 255 - 32, 100));
    EXPECT_TRUE(tile_at(panel_sprites, 5, 100, 255 - 32));
    EXPECT_TRUE(tile_at(panel_sprites, 7, 255 - 32, 255 - 32));
    // One pixel above and one pixel to the left of the enlarged rectangle must stay empty.
    EXPECT_EQ(back_buffer[99 * SCREEN_PITCH + 150], 0);
    EXPECT_EQ(back_buffer[150 * SCREEN_PITCH + 99], 0);
}

TEST_F(ScreenSprites, SmokeIsClippedToTheMapAndAnUnknownKindOnlyWarns)
{
    // The smoke goes into the picture of the map shown, not the surface behind it.
    std::memset(back_buffer, 0, SCREEN_BYTES);
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    // The limits are inclusive, which is why the test for in_map below uses <= on both far sides.
    clip_area = {3, 3, 634, 362};
    // Close to the map's lower right corner: from here 35 columns and 33 rows remain inside the
    // clip area.
    draw_smoke_sprite(SMOKE_LARGE, 600, 330);
    // Each painted pixel raises exactly one of the two counters, chosen by in_map.
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            const bool in_map = x >= 3 && x <= 634 && y >= 3 && y <= 362;
            (in_map ? inside : outside) += screen_buffer[y * SCREEN_PITCH + x] != 0;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // As many zeroes as there are bytes means that nothing was drawn on the back surface.
    EXPECT_EQ(std::count(back_buffer, back_buffer + SCREEN_BYTES, 0), SCREEN_BYTES);

    std::memset(screen_buffer, 0, SCREEN_BYTES);
    // A kind that is not known shows a warning and returns without painting.
    draw_smoke_sprite(2, 100, 100);
    ASSERT_FALSE(shown_system_boxes().empty());
    EXPECT_NE(shown_system_boxes().back().text.find("unknown smoke type"), std::string::npos);
    // Stops at the first painted pixel instead of reporting each one.
    for (int i = 0; i < SCREEN_BYTES; ++i) {
        ASSERT_EQ(screen_buffer[i], 0);
    }
}

TEST_F(ScreenSprites, ASpriteOfAChildWindowLandsAtThatWindowsPlaceInTheFrame)
{
    ASSERT_TRUE(register_window_class("SpriteTestWindow", default_window_procedure, 0, 0));
    const WindowHandle frame = create_window("SpriteTestWindow", "", 0, 0, 0, 640, 480, NO_WINDOW, 1, 0);
    // The frame is the main window that the child's place is measured against. The child sits at
    // (100, 50), so its own point (5, 5) comes out at (105, 55).
    set_main_window(frame);
    const WindowHandle child = create_window("SpriteTestWindow", "", 0, 100, 50, 200, 100, frame, 2, 0);
    ASSERT_NE(child, NO_WINDOW);
    std::memset(back_buffer, 0, SCREEN_BYTES);
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    draw_sprite_at_window(child, 0, panel_sprites, 5, 5);
    // Into the surface that the screen is shown from, not the spare back surface.
    EXPECT_TRUE(tile_at(panel_sprites, 0, 105, 55, screen_buffer));
    // One row above the sprite, then one column to its left: an offset added wrongly would leave
    // paint here.
    EXPECT_EQ(screen_buffer[54 * SCREEN_PITCH + 110], 0);
    EXPECT_EQ(screen_buffer[60 * SCREEN_PITCH + 104], 0);
    EXPECT_TRUE(std::all_of(back_pixels_.begin(), back_pixels_.end(), [](std::uint8_t p) { return p == 0; }));
    destroy_window(frame);
}

TEST_F(ScreenSprites, SheetsFramesAndButtonsArePicturedForPeople)
{
    std::string error;
    for (int sheet = 0; sheet < NUM_SCREEN_SHEETS; ++sheet) {
        std::string name = screen_sheet_names[sheet];
        // Cuts the extension off the sheet's name, so that the picture is called "sprites-" and
        // the bare name.
        name = "sprites-" + name.substr(0, name.find('.'));
        ASSERT_TRUE(write_screen_png(name, page(sheet), SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                     demo_picture_palette(screen_sheet_names[sheet]), &error))
            << error;
    }
    // A message box's frame with its buttons in their three looks, on the map's ground.
    std::memset(back_buffer, 30, SCREEN_BYTES);
    // Drawn before the buttons, which lie inside it and would be covered by its fill tiles
    // otherwise.
    draw_box_frame(back_buffer, 40, 40, 40 + 320, 40 + 160);
    draw_button_frame(back_buffer, BUTTON_UP, 70, 150, 150);
    draw_button_frame(back_buffer, BUTTON_PRESSED, 170, 150, 250);
    draw_button_frame(back_buffer, BUTTON_FOCUSED, 270, 150, 350);
    draw_box_frame(back_buffer, 400, 40, 400 + 100, 40 + 40);
    // Fifteen buttons to a row, 40 pixels apart, with rows 33 pixels apart. Button 16 lands in
    // column 1 of row 1, at (60, 413).
    for (int i = 0; i < in_game_button_count; ++i) {
        PutSprite(i, in_game_button_sprites, back_buffer, 20 + (i % 15) * 40, 380 + (i / 15) * 33, nullptr, __FILE__,
                  __LINE__);
    }
    ASSERT_TRUE(write_screen_png("sprites-frames", back_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                 demo_picture_palette(screen_sheet_names[SHEET_MOUSE01]), &error))
        << error;
}

// The steps share one set of switches and must stay in order. Within a group one overlay replaces
// another, different groups can be on together, and Victory Points and all other overlays exclude
// each other.
TEST(VokOverlays, GroupsSwitchEachOtherOffAsTheMenuShows)
{
    // Each toggle asks the map window for one whole redraw.
    RedrawRecorder windows;
    toggle_vok_hex_info_overlay(40156);  // Unit Firepower
    toggle_vok_hex_info_overlay(40159);  // Unit Morale Level: another group
    EXPECT_EQ(vok_overlay_on(40156), 1);
    EXPECT_EQ(vok_overlay_on(40159), 1);
    toggle_vok_hex_info_overlay(40157);  // Natural Cover: Firepower's group
    EXPECT_EQ(vok_overlay_on(40156), 0);
    EXPECT_EQ(vok_overlay_on(40157), 1);
    toggle_vok_hex_info_overlay(40166);  // Labels
    toggle_vok_hex_info_overlay(40165);  // Victory Points clears all others
    // Goes through the whole command table, so an overlay left on in any group is found, and the
    // menu's check must agree with the switch.
    for (const VokOverlayCommand& c : vok_overlay_commands) {
        EXPECT_EQ(vok_overlay_on(c.command), c.command == 40165 ? 1 : 0) << c.command;
        EXPECT_EQ(overlay_menu_check(c.command), c.command == 40165 ? 1 : 0) << c.command;
    }
    toggle_vok_hex_info_overlay(40159);  // Morale back on: Victory Points off, Firepower stays off
    EXPECT_EQ(vok_overlay_on(40165), 0);
    // Turning Victory Points off does not bring back the overlays it had cleared.
    EXPECT_EQ(vok_overlay_on(40156), 0);
    EXPECT_EQ(vok_overlay_on(40159), 1);
    toggle_vok_hex_info_overlay(40166);  // Labels keep Morale
    toggle_vok_hex_info_overlay(40165);
    toggle_vok_hex_info_overlay(40166);  // Labels turn Victory Points off
    EXPECT_EQ(vok_overlay_on(40165), 0);
    EXPECT_EQ(vok_overlay_on(40166), 1);
    toggle_vok_hex_info_overlay(40166);  // and off again
    EXPECT_EQ(vok_overlay_on(40166), 0);
    EXPECT_EQ(overlay_menu_check(40166), 0);
    // One entry for each of the ten toggles above, including those that switch an overlay off.
    // Adding a toggle means raising this number.
    EXPECT_EQ(windows.take(), std::vector<std::string>(10, "map 1"));
    // An unknown command asks for no redraw, and its menu check is -1, which differs from the 0 of
    // an overlay that is off.
    toggle_vok_hex_info_overlay(12345);
    EXPECT_TRUE(windows.take().empty());
    EXPECT_EQ(overlay_menu_check(12345), -1);
}

// The mode is a single number, so choosing one mode drops the one before it, and 0 means that none
// is on.
TEST(HighlightMode, ACommandSelectsItsModeAndAgainSwitchesItOff)
{
    toggle_unit_highlight_mode(40175);
    EXPECT_EQ(highlight_mode, 3);
    EXPECT_EQ(overlay_menu_check(40175), 1);
    EXPECT_EQ(overlay_menu_check(40154), 0);
    toggle_unit_highlight_mode(40154);
    EXPECT_EQ(highlight_mode, 1);
    EXPECT_EQ(overlay_menu_check(40175), 0);
    toggle_unit_highlight_mode(40154);
    EXPECT_EQ(highlight_mode, 0);
    EXPECT_EQ(overlay_menu_check(40154), 0);
    toggle_unit_highlight_mode(40178);
    toggle_unit_highlight_mode(40001);  // not a highlight command: the mode stays
    EXPECT_EQ(highlight_mode, 6);
    // Refreshing the menu must keep the check on the mode in force.
    update_highlight_mode_menu();
    EXPECT_EQ(overlay_menu_check(40178), 1);
}

TEST(BoardOverlays, AtMostOneIsOnAndMinusOneChangesNothing)
{
    EXPECT_EQ(get_map_overlay_command(), -1);
    // Switched on by hand to show that choosing an overlay clears this switch too.
    board_display_switches[3] = 1;
    set_map_overlay_command(40092);
    EXPECT_EQ(get_map_overlay_command(), 40092);
    EXPECT_EQ(board_display_switches[3], 0);
    set_map_overlay_command(40060);
    EXPECT_EQ(get_map_overlay_command(), 40060);
    // The flags are 0 or 1, so their sum is the number of overlays that are on.
    int on = 0;
    for (const int flag : board_overlay_flags) {
        on += flag;
    }
    EXPECT_EQ(on, 1);
    // -1 is what the query returns for no overlay, but passing it in keeps the present one;
    // clear_map_overlays() is the way to switch it off.
    set_map_overlay_command(-1);
    EXPECT_EQ(get_map_overlay_command(), 40060);
    clear_map_overlays();
    EXPECT_EQ(get_map_overlay_command(), -1);
    // The order of the query: the first in the table wins when two are on.
    board_overlay_flags[9] = 1;
    // Both flags are written directly, because set_map_overlay_command() would leave just one of
    // them on.
    board_overlay_flags[5] = 1;
    EXPECT_EQ(get_map_overlay_command(), 40016);
}

}  // namespace
