// Sprite tables, PutSprite's clipping at every edge and its reports, and the
// map blitters.
#include "platform/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system_box.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A sheet whose pixel at (x, y) is (x + 3y) % 251 + 1: never 0, and each
// sprite's pixels are told apart.
Bytes test_sheet()
{
    // Taking the sum modulo 251 and adding one gives values from 1 to 251, which fit a byte. Pixel
    // (2, 1) holds 6, (250, 0) holds 251 and (251, 0) starts again at 1.
    Bytes sheet(SCREEN_BYTES);
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            sheet[static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((x + 3 * y) % 251 + 1);
        }
    }
    return sheet;
}

// The buffer a sprite drawn at (x, y) must give: every pixel of the cell that
// lies inside the box, and nothing else.
Bytes expected_draw(const Bytes& sheet, const Sprite& s, int x, int y, const ClipBox& box, Bytes buffer)
{
    // The buffer arrives by value, so the caller's background stays as it was and can still be
    // handed to the drawer under test.
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            const int dx = x + c;
            const int dy = y + r;
            // The source is found through the sprite's x and y in the sheet and not through its
            // pixels pointer, so a wrongly bound pointer shows up as a difference.
            const std::uint8_t v =
                sheet[static_cast<std::size_t>(s.y + r) * SCREEN_PITCH + static_cast<std::size_t>(s.x + c)];
            // Both far edges belong to the box, hence <=. With a box on the screen this test also
            // keeps the write in range, as dx and dy can be negative. A zero pixel is skipped for
            // a transparent sprite and written for an opaque one.
            if (dx >= box.left && dx <= box.right && dy >= box.top && dy <= box.bottom && (v || !s.transparent)) {
                buffer[static_cast<std::size_t>(dy) * SCREEN_PITCH + static_cast<std::size_t>(dx)] = v;
            }
        }
    }
    return buffer;
}

std::string last_box()
{
    // With no box shown the empty string makes a search give npos, so the test fails with a
    // message instead of calling back() on an empty list.
    return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text;
}

// Cells are 175 wide, so three fit in a row, at 0, 175 and 350. A fourth would run from 525 to
// 700, past column 640, so it goes back to x = 0 one cell height down, at 172 + 22 = 194.
TEST(SpriteTable, CellsRunRightAndWrapBeforeColumn640)
{
    const Bytes sheet = test_sheet();
    Sprite* table = make_sprite_table(5, sheet.data(), 0, 172, 175, 22, 1);
    ASSERT_NE(table, nullptr);
    const int xs[] = {0, 175, 350, 0, 175};
    const int ys[] = {172, 172, 172, 194, 194};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table[i].x, xs[i]);
        EXPECT_EQ(table[i].y, ys[i]);
        EXPECT_EQ(table[i].count, 5);
        EXPECT_EQ(table[i].transparent, 1);
        // The table points into the caller's sheet and holds no copy, so the sheet has to outlive
        // the table.
        EXPECT_EQ(table[i].pixels, sheet.data() + static_cast<std::ptrdiff_t>(ys[i]) * SCREEN_PITCH + xs[i]);
    }
    free_sprite_table(table);

    // A table written out in the program, bound to its sheet.
    Sprite written[2] = {{10, 20, 5, 5, 0, 0, 0, 0, nullptr}, {600, 470, 40, 10, 1, 0, 0, 0, nullptr}};
    // A null sheet gives 2 and a good one 0. The second cell ends exactly at column 640 and row
    // 480 (600 + 40 and 470 + 10), which still counts as inside the sheet.
    EXPECT_EQ(bind_sprite_table(2, written, nullptr), 2);
    EXPECT_EQ(bind_sprite_table(2, written, sheet.data()), 0);
    EXPECT_EQ(written[1].pixels, sheet.data() + std::ptrdiff_t{470} * SCREEN_PITCH + 600);
    // The array was written with a count of 0, and binding fills in the number of sprites.
    EXPECT_EQ(written[0].count, 2);
}

TEST(SpriteTable, PutSpriteClipsAtEveryEdge)
{
    const Bytes sheet = test_sheet();
    Sprite* table = make_sprite_table(2, sheet.data(), 40, 30, 20, 10, 0);
    // The second cell goes through the same places as a transparent sprite. This sheet has no zero
    // pixel, so it must fill its cell just as the opaque one does.
    table[1].transparent = 1;
    const ClipBox panel = {100, 100, 199, 149};
    struct Case {
        int x;
        int y;
        const ClipBox* clip;
        int result;
    };
    // A start past the right or bottom edge gives SPRITE_RIGHT_OR_BELOW. On the near side the
    // limit is the edge minus the cell's size: with the left edge at 0 and a width of 20, x = -20
    // still returns SPRITE_DRAWN although no pixel shows, and -21 returns SPRITE_LEFT_OR_ABOVE. In
    // the panel the same limits are x = 80 and y = 90, so 79 and 89 are refused.
    const Case cases[] = {
        {-10, 5, nullptr, SPRITE_DRAWN},  // its right 10 columns at 0 to 9
        {-20, 5, nullptr, SPRITE_DRAWN},  // clipped to nothing
        {-21, 5, nullptr, SPRITE_LEFT_OR_ABOVE},
        {630, 5, nullptr, SPRITE_DRAWN},    // its left 10 columns at 630 to 639
        {639, 475, nullptr, SPRITE_DRAWN},  // one column, five rows
        {640, 5, nullptr, SPRITE_RIGHT_OR_BELOW},
        {5, -4, nullptr, SPRITE_DRAWN},
        {5, -11, nullptr, SPRITE_LEFT_OR_ABOVE},
        {5, 480, nullptr, SPRITE_RIGHT_OR_BELOW},
        {95, 95, &panel, SPRITE_DRAWN},
        {190, 145, &panel, SPRITE_DRAWN},
        {199, 149, &panel, SPRITE_DRAWN},
        {200, 120, &panel, SPRITE_RIGHT_OR_BELOW},
        {79, 120, &panel, SPRITE_LEFT_OR_ABOVE},
        {120, 89, &panel, SPRITE_LEFT_OR_ABOVE},
        {120, 150, &panel, SPRITE_RIGHT_OR_BELOW},
    };
    for (int index = 0; index < 2; ++index) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "sprite " << index << " at " << c.x << "," << c.y);
            // A background with zeros, so the transparent sprite's own zeros would show.
            Bytes buffer(SCREEN_BYTES, 0);
            for (std::size_t i = 0; i < buffer.size(); i += 7) {
                buffer[i] = 0xEE;
            }
            // A refused sprite must leave the background untouched. The comparison covers the
            // whole buffer, so a stray write far from the cell is caught too.
            const Bytes expected = c.result == SPRITE_DRAWN ? expected_draw(sheet, table[index], c.x, c.y,
                                                                            c.clip ? *c.clip : full_screen_clip, buffer)
                                                            : buffer;
            EXPECT_EQ(PutSprite(index, table, buffer.data(), c.x, c.y, c.clip, __FILE__, __LINE__), c.result);
            EXPECT_TRUE(buffer == expected);
        }
    }

    // Without clipping the whole sprite is drawn, even outside the clip box.
    Bytes buffer(SCREEN_BYTES, 0);
    // The cell covers columns 300 to 319 and rows 300 to 309, well inside the buffer, so a draw
    // without clipping stays within its memory.
    EXPECT_EQ(PutSprite(0, table, buffer.data(), 300, 300, NO_CLIP, __FILE__, __LINE__), SPRITE_DRAWN);
    EXPECT_TRUE(buffer == expected_draw(sheet, table[0], 300, 300, {0, 0, 639, 479}, Bytes(SCREEN_BYTES, 0)));
    free_sprite_table(table);
}

TEST(SpriteTable, TransparentAndOneColourDrawing)
{
    // A sheet with a 4 x 2 cell: 0 5 0 7 / 9 0 0 3.
    Bytes sheet(SCREEN_BYTES, 0);
    const Bytes cell = {0, 5, 0, 7, 9, 0, 0, 3};
    for (int i = 0; i < 8; ++i) {
        sheet[static_cast<std::size_t>(i / 4) * SCREEN_PITCH + static_cast<std::size_t>(i % 4)] =
            cell[static_cast<std::size_t>(i)];
    }
    Sprite* table = make_sprite_table(3, sheet.data(), 0, 0, 4, 2, 1);  // cells 1 and 2 are all 0
    table[2].transparent = 0;

    auto row = [](const Bytes& b, int y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH;
        return Bytes(b.begin() + at, b.begin() + at + 4);
    };
    // The background value 1 occurs neither in the cell nor as the drawing colour, so a 1 left in
    // the result marks a skipped pixel.
    Bytes buffer(SCREEN_BYTES, 1);
    EXPECT_EQ(PutSprite(0, table, buffer.data(), 0, 0, nullptr, __FILE__, __LINE__), SPRITE_DRAWN);
    EXPECT_EQ(row(buffer, 0), (Bytes{1, 5, 1, 7}));
    EXPECT_EQ(row(buffer, 1), (Bytes{9, 1, 1, 3}));

    buffer.assign(SCREEN_BYTES, 1);
    EXPECT_EQ(PutSpriteOneColour(0, table, 44, buffer.data(), 0, 0, nullptr), SPRITE_DRAWN);
    EXPECT_EQ(row(buffer, 0), (Bytes{1, 44, 1, 44}));
    EXPECT_EQ(row(buffer, 1), (Bytes{44, 1, 1, 44}));

    // An all-zero transparent sprite changes nothing, in either form.
    buffer.assign(SCREEN_BYTES, 1);
    PutSprite(1, table, buffer.data(), 0, 0, nullptr, __FILE__, __LINE__);
    PutSpriteOneColour(1, table, 44, buffer.data(), 0, 0, nullptr);
    EXPECT_TRUE(buffer == Bytes(SCREEN_BYTES, 1));

    // An opaque sprite in one colour is drawn as itself.
    PutSpriteOneColour(2, table, 44, buffer.data(), 0, 0, nullptr);
    // Cell 2 is opaque and all 0, so its zeros replace the 1s of the background and the colour 44
    // is not used.
    EXPECT_EQ(row(buffer, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(shown_system_boxes().empty());
    free_sprite_table(table);
}

TEST(SpriteTable, BadArgumentsAreReportedWithTheCaller)
{
    Bytes sheet(SCREEN_BYTES, 1);
    Bytes buffer(SCREEN_BYTES, 0);
    Sprite* table = make_sprite_table(2, sheet.data(), 0, 0, 4, 4, 0);
    // Its count of 1 lets index 0 pass the range check, so the call gets as far as the null pixels
    // pointer, which has its own report.
    Sprite unbound[1] = {{0, 0, 4, 4, 0, 0, 0, 1, nullptr}};
    struct Case {
        int index;
        const Sprite* table;
        std::uint8_t* buffer;
        const char* put_sprite;
        const char* one_colour;
    };
    const Case cases[] = {
        {0, nullptr, buffer.data(),
         "Error PutSprite(1), Sprite == NULL or buf == NULL \nSrcFile = view/panel.cpp, SrcLine = 12\nThisFile = "
         "platform/sprite.cpp, ThisLine = ",
         "Error PutSprite(1), Sprite == NULL or buf == NULL   File = platform/sprite.cpp, Line = "},
        {0, table, nullptr, "Error PutSprite(1), Sprite == NULL or buf == NULL \nSrcFile = view/panel.cpp",
         "Error PutSprite(1)"},
        {2, table, buffer.data(), "Error PutSprite(31), total sprite <= id \nSrcFile = view/panel.cpp, SrcLine = 12\n",
         "Error PutSprite(3), total sprite <= id   File = platform/sprite.cpp, Line = "},
        {-1, table, buffer.data(), "Error PutSprite(31)", "Error PutSprite(3)"},
        {0, unbound, buffer.data(), "Error PutSprite(21), this_sprite == NULL \nSrcFile = view/panel.cpp",
         "Error PutSprite(2), this_sprite == NULL   File = platform/sprite.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put_sprite);
        clear_system_box_script();
        script_system_box_answer(BOX_IGNORE);
        // Bad arguments share their code with a sprite off the right or bottom edge, so a caller
        // cannot tell the two apart by the result.
        EXPECT_EQ(PutSprite(c.index, c.table, c.buffer, 0, 0, nullptr, "view/panel.cpp", 12), SPRITE_RIGHT_OR_BELOW);
        EXPECT_NE(last_box().find(std::string("\n\n") + c.put_sprite), std::string::npos) << last_box();
        script_system_box_answer(BOX_IGNORE);
        EXPECT_EQ(PutSpriteOneColour(c.index, c.table, 3, c.buffer, 0, 0, nullptr), SPRITE_RIGHT_OR_BELOW);
        EXPECT_NE(last_box().find(std::string("\n\n") + c.one_colour), std::string::npos) << last_box();
        EXPECT_NE(last_box().find("FILE: (platform/sprite.cpp)"), std::string::npos);
    }
    EXPECT_TRUE(buffer == Bytes(SCREEN_BYTES, 0));
    free_sprite_table(table);
}

// A 30 x 20 slot at (620, 470) crosses the right and bottom edges of the screen. This drawer stops
// before the box's right and bottom values, so a null box ends at column 638 and row 478. Passing
// 640 and 480 instead brings in column 639 and row 479.
TEST(VokBlit, DrawSpriteLeavesTheClipBoxsLastColumnAndRow)
{
    Bytes pixels(std::size_t{30} * 20, 9);
    SpriteSlot slot = {0, 0, 30, 30, 20, 0, pixels.data()};
    for (const bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "box raised by one" : "null box");
        const ClipBox whole = {0, 0, 640, 480};
        Bytes buffer(SCREEN_BYTES, 0);
        EXPECT_EQ(VOK_draw_sprite(0, &slot, buffer.data(), 620, 470, SCREEN_PITCH, raised ? &whole : nullptr), 0);
        EXPECT_EQ(buffer[470 * SCREEN_PITCH + 638], 9);
        EXPECT_EQ(buffer[478 * SCREEN_PITCH + 620], 9);
        EXPECT_EQ(buffer[470 * SCREEN_PITCH + 639], raised ? 9 : 0);
        EXPECT_EQ(buffer[479 * SCREEN_PITCH + 620], raised ? 9 : 0);
        EXPECT_EQ(buffer[469 * SCREEN_PITCH + 620], 0);
    }

    // Transparent when the first slot of the array is.
    Bytes holes = {0, 4, 0, 4};
    // Slot 1 has its own flag at 0, but the flag of slot 0 decides. The 0 in its first row is
    // therefore skipped and leaves the 7, and the 4 is drawn.
    SpriteSlot slots[2] = {{0, 0, 2, 2, 2, 1, pixels.data()}, {0, 0, 2, 2, 2, 0, holes.data()}};
    Bytes buffer(SCREEN_BYTES, 7);
    VOK_draw_sprite(1, slots, buffer.data(), 0, 0, SCREEN_PITCH, nullptr);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2), (Bytes{7, 4}));

    script_system_box_answer(BOX_IGNORE);
    SpriteSlot empty = {0, 0, 2, 2, 2, 0, nullptr};
    VOK_draw_sprite(0, &empty, buffer.data(), 0, 0, SCREEN_PITCH, nullptr);
    EXPECT_NE(last_box().find("\n\nunallocated sprite buffer 0\n"), std::string::npos) << last_box();
}

TEST(VokBlit, OpaqueCutsACellIntoItsOwnBufferAndMaskedFollowsTheMask)
{
    const Bytes sheet = test_sheet();
    Bytes tile(std::size_t{70} * 60, 0);
    VOK_blit_opaque(tile.data(), 0, 0, 70, sheet.data(), 140, 60, 70, 60, SCREEN_PITCH, nullptr);
    for (int r = 0; r < 60; ++r) {
        const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(r) * 70;
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(60 + r) * SCREEN_PITCH;
        ASSERT_EQ(Bytes(tile.begin() + to, tile.begin() + to + 70),
                  Bytes(sheet.begin() + from + 140, sheet.begin() + from + 210));
    }
    // Past the destination's row width nothing is drawn.
    Bytes narrow(std::size_t{70} * 60, 0);
    // At x = 30 only source columns 0 to 39 fit into the 70 wide row, and at y = -5 the first five
    // source rows are lost. Row 0 of the tile thus comes from source row 5, and source row 59
    // lands in row 54, leaving row 55 empty.
    VOK_blit_opaque(narrow.data(), 30, -5, 70, sheet.data(), 0, 0, 70, 60, SCREEN_PITCH, nullptr);
    EXPECT_EQ(narrow[0 * 70 + 29], 0);
    EXPECT_EQ(narrow[0 * 70 + 30], sheet[5 * SCREEN_PITCH + 0]);
    EXPECT_EQ(narrow[54 * 70 + 69], sheet[59 * SCREEN_PITCH + 39]);
    EXPECT_EQ(narrow[55 * 70 + 30], 0);

    // The masked copy takes the source, zeros too, where the mask says 137.
    const Bytes source = {0, 1, 2, 3};
    const Bytes mask = {137, 128, 137, 0};
    Bytes edge(4, 50);
    VOK_blit_masked(edge.data(), 0, 0, 4, source.data(), mask.data(), 137, 0, 0, 4, 1, 4);
    EXPECT_EQ(edge, (Bytes{0, 50, 2, 50}));
}

// The drawers that skip undrawn pixels give the pixels of the drawers they
// stand in for, inside the clip box and across each of its edges: a slot over
// its row spans against VOK_draw_sprite, a sparse sprite in one colour against
// PutSpriteOneColour.
TEST(VokBlit, SpanAndSparseDrawersMatchTheWholeCellDrawers)
{
    // A 35 x 30 cell with empty rows and margins, solid runs, holes, and a ring.
    Bytes cell(std::size_t{35} * 30, 0);
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 35; ++c) {
            // The figure covers rows 6 to 21 and columns 9 to 26. Its rows up to 11 are solid;
            // from row 12 on, every fourth pixel is a hole, shifted by one column from row to row.
            const bool figure = r >= 6 && r < 22 && c >= 9 && c < 27 && (r < 12 || (c + r) % 4 != 0);
            const bool ring = r == 1 || r == 28 || c == 2 || c == 33;
            // Figure values run from 70 (c = 9, r = 6) to 204 (c = 26, r = 21), so none becomes 0
            // by wrapping and turns into an extra hole.
            cell[static_cast<std::size_t>(r) * 35 + static_cast<std::size_t>(c)] =
                figure ? static_cast<std::uint8_t>(c * 7 + r + 1)
                : ring ? 200
                       : 0;
        }
    }
    // The same cell is placed in a full-width sheet at (50, 100), because a slot has its own row
    // width while a Sprite reads its rows at SCREEN_PITCH.
    Bytes sheet(SCREEN_BYTES, 0);
    for (int r = 0; r < 30; ++r) {
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(r) * 35;
        std::copy(cell.begin() + from, cell.begin() + from + 35,
                  sheet.begin() + static_cast<std::ptrdiff_t>(100 + r) * SCREEN_PITCH + 50);
    }
    const SpriteSlot slot = {0, 0, 35, 35, 30, 1, cell.data()};
    MeasuredSpans spans;
    measure_slot_spans(slot, &spans);
    Sprite* table = make_sprite_table(1, sheet.data() + std::ptrdiff_t{100} * SCREEN_PITCH + 50, 0, 0, 35, 30, 1);
    SparseSprite sparse;
    measure_sparse_sprite(table[0], &sparse);
    EXPECT_EQ(sparse.offsets.size(),
              static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](std::uint8_t v) { return v != 0; })));

    // The map's clip box, and a small box inside the sprite drawn at (100, 100) that cuts it on every side.
    const ClipBox boxes[] = {{3, 3, 636, 364}, {110, 105, 120, 112}};
    // Inside, cut on each side, one column or row inside or out at each edge, and off the box.
    const int places[][2] = {{100, 100}, {-10, 50},  {1, 2},     {620, 200}, {300, 350}, {610, 340},
                             {700, 100}, {-40, -40}, {-31, 60},  {-32, 60},  {-33, 60},  {636, 80},
                             {637, 80},  {200, -26}, {200, -27}, {200, -28}, {200, 364}, {200, 365},
                             {86, 100},  {85, 100},  {120, 100}, {121, 100}, {100, 83},  {100, 82}};
    // In the first box x = -31 leaves just the cell's last column inside, at 3, and -32 leaves
    // none. In the second, x = 86 ends the cell on the box's last column, 120, and 85 one column
    // before it.
    for (const ClipBox& box : boxes) {
        for (const auto& at : places) {
            SCOPED_TRACE(std::to_string(box.left) + " " + std::to_string(at[0]) + ", " + std::to_string(at[1]));
            Bytes whole(SCREEN_BYTES, 9);
            Bytes by_spans(SCREEN_BYTES, 9);
            VOK_draw_sprite(0, &slot, whole.data(), at[0], at[1], SCREEN_PITCH, &box);
            VOK_draw_slot_measured(slot, spans, by_spans.data(), at[0], at[1], SCREEN_PITCH, &box);
            EXPECT_TRUE(whole == by_spans);

            Bytes one_colour(SCREEN_BYTES, 9);
            Bytes by_points(SCREEN_BYTES, 9);
            const int drawn = PutSpriteOneColour(0, table, 252, one_colour.data(), at[0], at[1], &box);
            // The return code has to agree as well, not just the pixels, so either drawer can be
            // called in place of the other.
            EXPECT_EQ(put_sparse_sprite_one_colour(table, 0, sparse, 252, by_points.data(), at[0], at[1], &box), drawn);
            EXPECT_TRUE(one_colour == by_points);
        }
    }
    const ClipBox& box = boxes[0];

    // Spans or points measured from other pixels are not used.
    Bytes other = cell;
    // This pixel was 0 in the measured cell. Drawing with the old spans would skip it and leave
    // the background 9 at (10, 10) where 77 belongs.
    other[0] = 77;
    const SpriteSlot changed = {0, 0, 35, 35, 30, 1, other.data()};
    Bytes whole(SCREEN_BYTES, 9);
    Bytes by_spans(SCREEN_BYTES, 9);
    VOK_draw_sprite(0, &changed, whole.data(), 10, 10, SCREEN_PITCH, &box);
    VOK_draw_slot_measured(changed, spans, by_spans.data(), 10, 10, SCREEN_PITCH, &box);
    EXPECT_TRUE(whole == by_spans);
    // The pointer now leads to the top left of the sheet, where the 35 x 30 area is all 0. The old
    // points would still draw the figure, while the right result is an unchanged buffer.
    table[0].pixels = sheet.data();
    Bytes one_colour(SCREEN_BYTES, 9);
    Bytes by_points(SCREEN_BYTES, 9);
    PutSpriteOneColour(0, table, 252, one_colour.data(), 10, 10, &box);
    put_sparse_sprite_one_colour(table, 0, sparse, 252, by_points.data(), 10, 10, &box);
    EXPECT_TRUE(one_colour == by_points);
    free_sprite_table(table);
}

}  // namespace
