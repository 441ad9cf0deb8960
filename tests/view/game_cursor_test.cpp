// The drawn cursor: the cursor table, the shape chosen by input mode and
// area, the save-under that leaves the buffer as it was, the union box copied
// to the window, hiding by a flag, the cursor sheet loaded from the pictures
// folder (written as build/screens/cursors.png), and the board's point-to-hex test.
#include "ui/game_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "data/game_state.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "ui/mouse_areas.h"
#include "view_pictures.h"

namespace {

TEST(CursorTable, IdsFindTheSpritesTheStartUpGivesThem)
{
    fill_cursor_table();
    EXPECT_EQ(NumOfMouseCursors, 45);
    const int cases[][2] = {{0, 0},   {1, 0},   {2, 1},   {12, 11}, {13, 0},  {14, 12}, {15, 0},
                            {16, 0},  {17, 14}, {18, 15}, {19, 18}, {20, 19}, {37, 36}, {42, 41}};
    for (const auto& c : cases) {
        EXPECT_EQ(s_mouse_cursors[find_cursor_shape(c[0])].sprite, c[1]) << "id " << c[0];
    }
    EXPECT_EQ(find_cursor_shape(99), 0);
}

// A cursor table of 46 cells cut from a sheet whose cell k is a square of colour k + 1.
class Cursor : public testing::Test {
protected:
    void SetUp() override
    {
        sheet.assign(static_cast<std::size_t>(SCREEN_BYTES), 0);
        for (int cell = 0; cell < CURSOR_CELL_COUNT; ++cell) {
            for (int y = 0; y < CURSOR_SIZE; ++y) {
                for (int x = 0; x < CURSOR_SIZE; ++x) {
                    sheet[static_cast<std::size_t>(cursor_cell_y(cell) + y) * SCREEN_PITCH +
                          static_cast<std::size_t>(cursor_cell_x(cell) + x)] = static_cast<std::uint8_t>(cell + 1);
                }
            }
        }
        table = make_sprite_table_at_row(CURSOR_CELL_COUNT, sheet.data(), CURSOR_SHEET_FIRST_ROW, CURSOR_SIZE,
                                         CURSOR_SIZE, 1);
        frame = open_test_frame();
        open_test_screen(frame);
        for (int i = 0; i < SCREEN_BYTES; ++i) {
            screen_buffer[i] = static_cast<std::uint8_t>(100 + i % 7);
        }
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
        fill_cursor_table();
        SetupMouseShape(0, table);
    }
    void TearDown() override { free_sprite_table(table); }

    std::vector<std::uint8_t> sheet;
    Sprite* table = nullptr;
    WindowHandle frame = NO_WINDOW;
};

TEST_F(Cursor, NearTheCornerOnlyTheVisiblePartIsDrawnAndTheBufferStaysAsItWas)
{
    const std::vector<std::uint8_t> before(screen_buffer, screen_buffer + SCREEN_BYTES);
    show_game_cursor();
    set_cursor_draw_position(630, 470);
    draw_game_cursor(screen_buffer);
    EXPECT_EQ(std::memcmp(before.data(), screen_buffer, SCREEN_BYTES), 0);
    const CursorBox box = last_cursor_copy_box();
    EXPECT_EQ(box.x, 630);
    EXPECT_EQ(box.y, 470);
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 10);
    const std::uint8_t* shown = display_picture();
    for (int y = 460; y < 480; ++y) {
        for (int x = 620; x < 640; ++x) {
            const std::uint8_t want = x >= 630 && y >= 470 ? 1 : before[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
            ASSERT_EQ(shown[y * 640 + x], want) << x << "," << y;
        }
    }
}

TEST_F(Cursor, TheWindowGetsTheUnionOfTheOldAndTheNewBox)
{
    show_game_cursor();
    set_cursor_draw_position(100, 100);
    draw_game_cursor(screen_buffer);
    set_cursor_draw_position(110, 95);
    draw_game_cursor(screen_buffer);
    const CursorBox box = last_cursor_copy_box();
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(box.y, 95);
    EXPECT_EQ(box.width, 42);
    EXPECT_EQ(box.height, 37);
    // The old cursor's pixels are gone from the window.
    EXPECT_EQ(display_picture()[130 * 640 + 100], screen_buffer[130 * 640 + 100]);
    // Moving up and left of the last box copies from the new corner to the old far edge.
    set_cursor_draw_position(90, 90);
    draw_game_cursor(screen_buffer);
    EXPECT_EQ(last_cursor_copy_box().x, 90);
    EXPECT_EQ(last_cursor_copy_box().y, 90);
    EXPECT_EQ(last_cursor_copy_box().width, 52);
    EXPECT_EQ(last_cursor_copy_box().height, 37);
}

TEST_F(Cursor, HidingTakesTheCursorOffEvenOverColourZero)
{
    fill_box(screen_buffer, 200, 200, 260, 260, 0, nullptr);
    show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    show_game_cursor();
    set_cursor_draw_position(200, 200);
    draw_game_cursor(screen_buffer);
    EXPECT_EQ(display_picture()[200 * 640 + 200], 1);
    hide_game_cursor();
    EXPECT_FALSE(game_cursor_shown());
    EXPECT_EQ(display_picture()[200 * 640 + 200], 0);
    EXPECT_EQ(display_picture()[231 * 640 + 231], 0);
}

TEST_F(Cursor, AfterAScreenChangeHidingLeavesTheNewScreenAlone)
{
    show_game_cursor();
    set_cursor_draw_position(300, 300);
    draw_game_cursor(screen_buffer);
    CurrentPhase = 982;
    hide_game_cursor();
    EXPECT_EQ(display_picture()[300 * 640 + 300], 1);
}

TEST_F(Cursor, InputModesFixTheShapeAndAreasChooseItOtherwise)
{
    add_cursor_shape(37, 32, 32, 36);
    struct Case {
        int mode;
        int expected_sprite;
    };
    screen_cursor = 37;
    load_save_cursor = 18;
    const Case cases[] = {{INPUT_MESSAGE_BOX, 0}, {INPUT_ARROW, 0},        {INPUT_MODE_2, 0}, {INPUT_MODEM_WAIT, 12},
                          {INPUT_LOAD_SAVE, 15},  {INPUT_FULL_SCREEN, 36}, {55, 0}};
    for (const Case& c : cases) {
        input_mode = c.mode;
        EXPECT_EQ(s_mouse_cursors[pick_cursor_index(frame)].sprite, c.expected_sprite) << "mode " << c.mode;
    }
    input_mode = INPUT_NORMAL;
    EXPECT_EQ(pick_cursor_index(frame), 0);  // no areas
    add_mouse_cursor_area(frame, 18, 590, 441, 632, 458);
    add_mouse_cursor_area(frame, 17, 0, 0, 639, 479);
    mouse_x = 600;
    mouse_y = 450;
    EXPECT_EQ(s_mouse_cursors[pick_cursor_index(frame)].sprite, 15);
    mouse_x = 10;
    EXPECT_EQ(s_mouse_cursors[pick_cursor_index(frame)].sprite, 14);
    set_cursor_area_veto([](int area) { return area == 1 ? 1 : 0; });
    EXPECT_EQ(pick_cursor_index(frame), 0);
}

TEST_F(Cursor, TheSharedHandlerFollowsTheMouseAndShowsTheAreaShape)
{
    add_mouse_cursor_area(frame, 19, 0, 0, 99, 99);
    SetupMouseShape(0, table);
    EXPECT_EQ(handle_cursor_mouse_message(frame, MSG_HIT_TEST, 0, make_point_param(50, 50)), HIT_CLIENT);
    EXPECT_TRUE(game_cursor_shown());
    handle_cursor_mouse_message(frame, MSG_MOUSE_MOVE, 0, make_point_param(50, 60));
    EXPECT_EQ(mouse_x, 50);
    EXPECT_EQ(mouse_y, 60);
    EXPECT_EQ(display_picture()[60 * 640 + 50], 19);  // sprite 18 is colour 19
    EXPECT_EQ(get_system_cursor(), CURSOR_NONE);
}

// A box closes, or a screen goes, under a resting pointer: the cursor takes
// the shape of the window now under the pointer, at the pointer, at once, and
// nothing of it stays where it was drawn over the window that went (whose
// own coordinates, mapped nowhere, once put an arrow in the picture).
TEST_F(Cursor, WhenTheWindowUnderItGoesTheCursorTakesTheNextWindowsShapeAtThePointer)
{
    add_cursor_shape(37, 32, 32, 36);
    struct Case {
        const char* what;
        int mode_over_the_window;  // while the box or the screen was up
    };
    const Case cases[] = {{"a box closed", INPUT_MESSAGE_BOX}, {"a full screen left", INPUT_FULL_SCREEN}};
    for (const Case& c : cases) {
        clear_mouse_cursor_areas();
        add_mouse_cursor_area(frame, 19, 100, 100, 399, 399);  // sprite 18, colour 19
        const WindowHandle over =
            create_window("Plain", "", WINDOW_POPUP | WINDOW_VISIBLE, 300, 300, 200, 100, NO_WINDOW, 0, 0);
        screen_cursor = 37;
        input_mode = c.mode_over_the_window;
        show_game_cursor();
        queue_mouse_input(MSG_MOUSE_MOVE, 320, 330);
        handle_cursor_mouse_message(over, MSG_MOUSE_MOVE, 0, make_point_param(20, 30));
        input_mode = INPUT_NORMAL;
        destroy_window(over);
        // The pointer rests over the frame, in its area.
        queue_mouse_input(MSG_MOUSE_MOVE, 120, 130);
        refresh_mouse_cursor();
        EXPECT_EQ(s_mouse_cursors[current_cursor_index()].sprite, 18) << c.what;
        EXPECT_EQ(display_picture()[130 * 640 + 120], 19) << c.what << ": no cursor at the pointer";
        EXPECT_EQ(display_picture()[30 * 640 + 20], screen_buffer[30 * 640 + 20])
            << c.what << ": a cursor left where the window that went had it";
        hide_game_cursor();
    }
}

// A box without this cursor (hidden while it is up) takes the pointer's
// moves; the box closes over the same window the cursor was over, with the
// pointer at another point and in another area of it: shown again, the cursor
// is drawn once, at the pointer, with that area's shape, and nothing of it
// stays where the box came up.
TEST_F(Cursor, ShownAgainAfterABoxTheCursorIsAtThePointerNotWhereTheBoxCameUp)
{
    clear_mouse_cursor_areas();
    add_mouse_cursor_area(frame, 19, 100, 100, 399, 399);  // sprite 18, colour 19
    show_game_cursor();
    queue_mouse_input(MSG_MOUSE_MOVE, 20, 30);
    handle_cursor_mouse_message(frame, MSG_MOUSE_MOVE, 0, make_point_param(20, 30));
    ASSERT_EQ(display_picture()[30 * 640 + 20], 1) << "the arrow, sprite 0, is colour 1";
    input_mode = INPUT_MESSAGE_BOX;
    refresh_mouse_cursor();
    hide_game_cursor();
    const WindowHandle box =
        create_window("Plain", "", WINDOW_POPUP | WINDOW_VISIBLE, 300, 300, 200, 100, NO_WINDOW, 0, 0);
    queue_mouse_input(MSG_MOUSE_MOVE, 320, 330);  // to the box's button: the box has no cursor of this kind
    queue_mouse_input(MSG_MOUSE_MOVE, 120, 130);  // and back over the frame, in its area
    destroy_window(box);
    show_game_cursor();
    input_mode = INPUT_NORMAL;
    refresh_mouse_cursor();
    EXPECT_EQ(s_mouse_cursors[current_cursor_index()].sprite, 18);
    EXPECT_EQ(display_picture()[130 * 640 + 120], 19) << "no cursor at the pointer";
    EXPECT_EQ(display_picture()[30 * 640 + 20], screen_buffer[30 * 640 + 20])
        << "a cursor drawn where the pointer was when the box came up";
    // Drawn once: only the cursor's own box differs from the picture.
    int drawn = 0;
    for (int i = 0; i < SCREEN_BYTES; ++i) {
        drawn += display_picture()[i] != screen_buffer[i] ? 1 : 0;
    }
    EXPECT_EQ(drawn, CURSOR_SIZE * CURSOR_SIZE);
    hide_game_cursor();
}

// The cursor sheet the art builder drew, loaded as the game loads it.
TEST(CursorSheet, LoadsOnceFromThePicturesFolderAndIsWrittenForALook)
{
    use_demo_pictures();
    EXPECT_EQ(load_mouse_cursors(), 45);
    ASSERT_NE(mouse_cursor_sprites, nullptr);
    EXPECT_EQ(mouse_cursor_sprites[0].y, CURSOR_SHEET_FIRST_ROW);
    EXPECT_EQ(mouse_cursor_sprites[20].x, 0);
    EXPECT_EQ(mouse_cursor_sprites[20].y, CURSOR_SHEET_FIRST_ROW + 32);
    // Every cell holds a cursor; the point of the arrow is its top-left pixel.
    for (int cell = 0; cell < CURSOR_CELL_COUNT; ++cell) {
        int inked = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                inked += mouse_cursor_sprites[cell].pixels[y * 640 + x] != 0;
            }
        }
        EXPECT_GT(inked, 40) << "cell " << cell;
    }
    EXPECT_NE(mouse_cursor_sprites[CURSOR_CELL_ARROW].pixels[0], 0);
    EXPECT_EQ(load_mouse_cursors(), 45);
    ASSERT_FALSE(shown_system_boxes().empty());
    EXPECT_NE(shown_system_boxes().back().text.find("Should not be calling load_mouse_cursors twice"),
              std::string::npos);

    // The sheet for a look, twice as large: each cell on a light and a dark ground.
    constexpr int kScale = 2;
    constexpr int kWidth = 640 * kScale;
    constexpr int kHeight = 200 * kScale;
    std::vector<std::uint8_t> look(static_cast<std::size_t>(640 * 200));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            look[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(y < 100 ? 236 : 90);
        }
    }
    for (int cell = 0; cell < CURSOR_CELL_COUNT; ++cell) {
        for (int ground = 0; ground < 2; ++ground) {
            PutSprite(cell, mouse_cursor_sprites, look.data(), (cell % 20) * 32, ground * 100 + (cell / 20) * 32,
                      nullptr, __FILE__, __LINE__);
        }
    }
    std::vector<std::uint8_t> large(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            large[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                look[static_cast<std::size_t>(y / kScale) * 640 + static_cast<std::size_t>(x / kScale)];
        }
    }
    std::string error;
    EXPECT_TRUE(write_screen_png("cursors", large.data(), kWidth, kHeight, kWidth,
                                 demo_picture_palette(CURSOR_SHEET_NAME), &error))
        << error;
    free_mouse_cursors();
}

TEST(BoardHit, APointFindsTheHexWhoseCentreIsNear)
{
    const BoardHitView view{0, 0, 0, 0, 12, 8, 50, 50};
    struct Case {
        int x, y;
        int result, column, row;
    };
    const Case cases[] = {
        {35, 30, -1, 0, 0},    // centre of (0, 0)
        {87, 60, -1, 1, 0},    // centre of (1, 0), half a cell lower
        {35, 90, -1, 0, 1},    // centre of (0, 1)
        {62, 55, -1, 1, 0},    // in the box of (0, 0), within the radius of (1, 0)
        {66, 31, -1, 0, 0},    // near no centre: the cell whose box holds it
        {-5, 30, 0, -1, -1},   // left of the board
    };
    for (const Case& c : cases) {
        int column = -1;
        int row = -1;
        EXPECT_EQ(screen_point_to_hex(view, c.x, c.y, &column, &row), c.result) << c.x << "," << c.y;
        if (c.result) {
            EXPECT_EQ(column, c.column) << c.x << "," << c.y;
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        }
    }
    const BoardHitView scrolled{52, 0, 0, 0, 12, 8, 50, 50};
    int column = -1;
    int row = -1;
    EXPECT_EQ(screen_point_to_hex(scrolled, 35, 60, &column, &row), -1);
    EXPECT_EQ(column, 1);
}

}  // namespace
