// The list screens' demo pictures against their cell table: every cell on
// the sheet and clear of the others and of the chat's cell, the flags and
// buttons drawn whole, the overview's frame hollow, and the campaign
// pictures' scene in its corner.
#include "tools/list_screen_art.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/chat_layout.h"
#include "shell/list_screen_cells.h"
#include "tools/chat_art.h"

namespace {

int at(const std::vector<std::uint8_t>& p, int x, int y)
{
    return p[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
}

bool overlap(const ListScreenCell& a, int x, int y, int w, int h)
{
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

TEST(ListScreenArt, EveryCellLiesOnTheSheetClearOfTheOthersAndOfTheChat)
{
    for (int i = 0; i < NUM_LIST_CELLS; ++i) {
        const ListScreenCell& c = list_screen_cells[i];
        SCOPED_TRACE(i);
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x + c.width, 640);
        EXPECT_LE(c.y + c.height, 480);
        EXPECT_FALSE(overlap(c, CHAT_CELL_X, CHAT_CELL_Y, CHAT_WIDTH, CHAT_HEIGHT));
        for (int j = i + 1; j < NUM_LIST_CELLS; ++j) {
            const ListScreenCell& d = list_screen_cells[j];
            EXPECT_FALSE(overlap(c, d.x, d.y, d.width, d.height)) << "cells " << i << " and " << j;
        }
        if (c.screen_x >= 0) {
            EXPECT_LE(c.screen_x + c.width, 640);
            EXPECT_LE(c.screen_y + c.height, 480);
        }
    }
    // A list's scroll bar stands inside its frame.
    const ListScreenCell& frame = list_screen_cells[LIST_CELL_FIRST_LIST];
    EXPECT_LE(LIST_FIRST_X + LIST_SCROLL_OFFSET + 11, frame.screen_x + frame.width);
    EXPECT_LE(LIST_Y + LIST_HEIGHT, frame.screen_y + frame.height);
}

TEST(ListScreenArt, TheSheetKeepsTheChatAndDrawsEachCellAsTheScreenCutsIt)
{
    std::vector<std::uint8_t> backdrop;
    build_list_backdrop(&backdrop);
    std::vector<std::uint8_t> sheet;
    build_list_sheet(backdrop, &sheet);
    std::vector<std::uint8_t> chat;
    build_chat_sheet(&chat);
    for (int y = CHAT_CELL_Y; y < CHAT_CELL_Y + CHAT_HEIGHT; ++y) {
        for (int x = CHAT_CELL_X; x < CHAT_CELL_X + CHAT_WIDTH; ++x) {
            ASSERT_EQ(at(sheet, x, y), at(chat, x, y)) << x << ", " << y;
        }
    }
    // Opaque cells: no pixel of colour 0 (it would show through as a hole).
    for (int cell : {LIST_CELL_FIRST_LIST, LIST_CELL_DESCRIPTION, LIST_CELL_FLAG0_PLAIN, LIST_CELL_FLAG1_LIT,
                     LIST_CELL_BUTTON_UP, LIST_CELL_BUTTON_DOWN, LIST_CELL_SCROLL_THUMB}) {
        const ListScreenCell& c = list_screen_cells[cell];
        int holes = 0;
        for (int y = c.y; y < c.y + c.height; ++y) {
            for (int x = c.x; x < c.x + c.width; ++x) {
                holes += at(sheet, x, y) == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(holes, 0) << "cell " << cell;
    }
    // The overview's frame: a rim round a hole as big as the picture's box.
    const ListScreenCell& o = list_screen_cells[LIST_CELL_OVERVIEW];
    EXPECT_NE(at(sheet, o.x, o.y), 0);
    EXPECT_EQ(at(sheet, o.x + o.width / 2, o.y + o.height / 2), 0);
    EXPECT_EQ(at(sheet, LIST_OVERVIEW_BOX.left - o.screen_x + o.x, LIST_OVERVIEW_BOX.top - o.screen_y + o.y), 0);
    // A flag's cell carries the backdrop where the flag does not cover it.
    const ListScreenCell& f = list_screen_cells[LIST_CELL_FLAG0_PLAIN];
    EXPECT_EQ(at(sheet, f.x + f.width - 1, f.y + f.height - 1),
              at(backdrop, f.screen_x + f.width - 1, f.screen_y + f.height - 1));
}

TEST(ListScreenArt, ACampaignPictureFillsItsCornerAndNothingElse)
{
    for (int kind : {CAMPAIGN_PICTURE_VALLEY, CAMPAIGN_PICTURE_DEFAULT, CAMPAIGN_PICTURE_LOAD}) {
        std::vector<std::uint8_t> pixels;
        build_campaign_picture(kind, &pixels);
        EXPECT_NE(at(pixels, 0, 0), 0) << kind;
        EXPECT_NE(at(pixels, 387, 154), 0) << kind;
        EXPECT_EQ(at(pixels, 388, 0), 0) << kind;
        EXPECT_EQ(at(pixels, 0, 155), 0) << kind;
    }
}

}  // namespace
