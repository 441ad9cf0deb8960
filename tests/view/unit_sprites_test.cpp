// The vok unit pictures: the sheets cut into their slots (synthetic sheets
// whose pixels say which cell they came from), the strength classes and their
// boundaries, the picture chosen by night, selected, stacked and routed, a
// never-filled slot, and the demo battle with its units written as pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "platform/surface.h"
#include "tools/lbm_writer.h"
#include "tools/unit_art.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok_map_view.h"
#include "view/vok_unit_sprites.h"
#include "view_pictures.h"

namespace {

// The six parts form one mixed-radix number: strength counts 1, formation 3, stacked 12, zoom 24,
// side 48 and kind 96. Kind 15 with every other part at its highest gives 1440 + 48 + 24 + 12 + 9
// + 2 = 1535, so the parts never overlap as long as each stays in its range.
TEST(UnitSpriteSlots, TheSlotNumberPacksItsSixParts)
{
    const struct {
        int kind, side, zoom, stacked, formation, strength, slot;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 2, 2},     {0, 0, 0, 0, 3, 0, 9},
        {0, 0, 0, 1, 0, 0, 12},    {0, 0, 1, 0, 0, 0, 24},    {0, 1, 0, 0, 0, 0, 48},
        {1, 0, 0, 0, 0, 0, 96},    {15, 1, 1, 1, 3, 2, 1535}, {4, 1, 0, 1, 1, 1, 4 * 96 + 48 + 12 + 3 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unit_sprite_slot_number(c.kind, c.side, c.zoom, c.stacked, c.formation, c.strength), c.slot)
            << c.kind << " " << c.side << " " << c.zoom << " " << c.stacked << " " << c.formation << " "
            << c.strength;
    }
    // Formations 0 and 1 take three columns each, one per strength, while the routed and marker
    // pictures have a single column each. A sheet has two rows per kind, plain then stacked: kind
    // 5 is the second kind of its sheet, so its stacked row is 1 * 2 + 1 = 3.
    EXPECT_EQ(unit_cell_column(0, 2), 2);
    EXPECT_EQ(unit_cell_column(1, 0), 3);
    EXPECT_EQ(unit_cell_column(FORMATION_ROUTED_PICTURE, 0), 6);
    EXPECT_EQ(unit_cell_column(FORMATION_MARKER_PICTURE, 0), 7);
    EXPECT_EQ(unit_cell_row(5, 1), 3);
}

TEST(UnitSpriteSlots, OnlyTheKindsAndFormationsTheSheetsHoldAreFilled)
{
    // Formations 2 and 3 are filled for strength 0 only, kinds 8 and 9 have no stacked cells and
    // no strength above 0, and kind 10 exists on side 1 alone. Kinds 13, 15 and -1 must answer
    // false.
    const struct {
        int kind, side, stacked, formation, strength;
        bool filled;
    } cases[] = {
        {0, 0, 0, 0, 0, true},  {12, 1, 1, 1, 2, true},   {13, 0, 0, 0, 0, false}, {15, 1, 0, 0, 0, false},
        {10, 1, 0, 0, 0, true}, {10, 0, 0, 0, 0, false},  {8, 0, 1, 0, 0, false},  {9, 1, 0, 0, 1, false},
        {9, 1, 0, 3, 0, true},  {4, 0, 0, 2, 1, false},   {4, 0, 1, 2, 0, true},   {4, 0, 0, 3, 2, false},
        {7, 0, 1, 1, 2, true},  {-1, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unit_cell_filled(c.kind, c.side, c.stacked, c.formation, c.strength), c.filled)
            << c.kind << " " << c.side << " " << c.stacked << " " << c.formation << " " << c.strength;
    }
    const char* const names[] = {"north1.lbm", "north4.lbm", "N1.lbm", "N4.lbm",
                                 "south1.lbm", "south4.lbm", "S1.lbm", "S4.lbm"};
    // The index runs through numbers 1 to 4 within a size and through both sizes within a side.
    // The first and last index of each run of four are checked, where a wrong step would show.
    const int indexes[] = {0, 3, 4, 7, 8, 11, 12, 15};
    for (int i = 0; i < 8; ++i) {
        char name[16];
        unit_sheet_name(unit_sheet(indexes[i]), name, static_cast<int>(sizeof name));
        EXPECT_STREQ(name, names[i]);
    }
}

// Sheets whose every pixel holds a code of its sheet, cell column and cell
// row, in a folder of their own; a cut slot's pixels then say where they
// were cut from.
class SyntheticSheets : public testing::Test {
protected:
    // The result lies between 1 and 250, so a written pixel is never 0. For columns and rows 0 to
    // 7 the 64 cells of one sheet get different codes, and the same cell differs from sheet to
    // sheet. Different cells of two sheets may share a code: sheet 4, cell 0, 0 gives 1 + 256 %
    // 250 = 7, as does sheet 0, column 0, row 6.
    static std::uint8_t code(int sheet, int column, int row)
    {
        return static_cast<std::uint8_t>(1 + (sheet * 64 + column * 8 + row) % 250);
    }
    void SetUp() override
    {
        // A folder per test, since the tests of a program may run side by side.
        folder_ = std::filesystem::path(IRONVALE_SCREENS_DIR).parent_path() /
                  (std::string("unit-sheets-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        for (int index = 0; index < NUM_UNIT_SHEETS; ++index) {
            const UnitSheet sheet = unit_sheet(index);
            // The file is left unwritten, so the lookup below answers null for it and the build
            // has to cope with an absent sheet.
            if (index == kMissingSheet) {
                continue;
            }
            const int width = sheet.zoom ? HALF_UNIT_SHEET_WIDTH : UNIT_SHEET_WIDTH;
            const int height = sheet.zoom ? HALF_UNIT_SHEET_HEIGHT : UNIT_SHEET_HEIGHT;
            const int cw = sheet.zoom ? HALF_UNIT_CELL_WIDTH : UNIT_CELL_WIDTH;
            const int ch = sheet.zoom ? HALF_UNIT_CELL_HEIGHT : UNIT_CELL_HEIGHT;
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Integer division by the cell size gives all pixels of a cell the same code,
                    // so a cut that is off by even one pixel picks up a neighbour's code.
                    pixels[static_cast<std::size_t>(y) * width + x] = code(index, x / cw, y / ch);
                }
            }
            char name[16];
            unit_sheet_name(sheet, name, static_cast<int>(sizeof name));
            std::string error;
            ASSERT_TRUE(write_lbm((folder_ / name).string(), pixels.data(), width, height, nullptr, &error)) << error;
        }
        // Static, so that the lambda can use it without a capture. It is assigned apart from its
        // declaration because a static initialiser would run only once and keep the first test's
        // folder.
        static std::string root;
        root = folder_.string();
        host_hooks.find_pics_file = [](const char* name) -> const char* {
            // Static, so that the returned pointer outlives the call; it holds until the next
            // lookup overwrites the string.
            static std::string path;
            path = root + "/" + name;
            return std::filesystem::exists(path) ? path.c_str() : nullptr;
        };
    }
    // The slots are global, so they are emptied here before another test builds its own.
    void TearDown() override { VOK_free_unit_sprites(); }
    // "S2.lbm": side 0's half-size kinds 4 to 7 are missing.
    static constexpr int kMissingSheet = 13;
    std::filesystem::path folder_;
};

TEST_F(SyntheticSheets, EachFilledSlotHoldsItsOwnCellAndTheOthersStayEmpty)
{
    VOK_build_unit_sprites();
    int filled = 0;
    for (int index = 0; index < NUM_UNIT_SHEETS; ++index) {
        const UnitSheet sheet = unit_sheet(index);
        const int cw = sheet.zoom ? HALF_UNIT_CELL_WIDTH : UNIT_CELL_WIDTH;
        const int ch = sheet.zoom ? HALF_UNIT_CELL_HEIGHT : UNIT_CELL_HEIGHT;
        for (int k = 0; k < KINDS_PER_UNIT_SHEET; ++k) {
            // Sheet numbers start at 1: the fourth kind (k = 3) of sheet 2 is (2 - 1) * 4 + 3 = 7.
            const int kind = (sheet.number - 1) * KINDS_PER_UNIT_SHEET + k;
            for (int stacked = 0; stacked < 2; ++stacked) {
                for (int formation = 0; formation < UNIT_FORMATIONS; ++formation) {
                    for (int strength = 0; strength < UNIT_STRENGTH_CLASSES; ++strength) {
                        const SpriteSlot& slot = unit_sprite_slots[unit_sprite_slot_number(
                            kind, sheet.side, sheet.zoom, stacked, formation, strength)];
                        // For the missing sheet the cell rule alone would still say filled, so its
                        // absence has to be taken into account separately.
                        const bool wanted =
                            index != kMissingSheet && unit_cell_filled(kind, sheet.side, stacked, formation, strength);
                        // An assertion that stops the test, because the pixels are read through
                        // this pointer further down.
                        ASSERT_EQ(slot.pixels != nullptr, wanted) << index << " " << kind << " " << stacked << " "
                                                                  << formation << " " << strength;
                        if (!wanted) {
                            continue;
                        }
                        ++filled;
                        ASSERT_EQ(slot.width, cw);
                        ASSERT_EQ(slot.height, ch);
                        const std::uint8_t expected =
                            code(index, unit_cell_column(formation, strength), unit_cell_row(kind, stacked));
                        // Every pixel, the corners of the cell included.
                        int wrong = 0;
                        // Mismatches are counted and checked once per slot, so a wrong cut reports
                        // one failure with its count instead of one for every pixel.
                        for (int i = 0; i < cw * ch; ++i) {
                            wrong += slot.pixels[i] != expected;
                        }
                        EXPECT_EQ(wrong, 0) << index << " " << kind;
                    }
                }
            }
        }
    }
    // Per side and zoom: kinds 0-7, 11 and 12 fill 2 x (6 + 2) slots each,
    // kinds 8 and 9 four each, kind 10 four on side 1 only: 168 and 172. The
    // missing sheet takes 4 kinds x 16 away.
    EXPECT_EQ(filled, 2 * (168 + 172) - 4 * 16);
}

TEST_F(SyntheticSheets, ASlotNeverFilledShowsTheKindsPlainPictureOrNothing)
{
    VOK_build_unit_sprites();
    // A stacked leader: the sheets never hold one.
    const SpriteSlot* s = unit_sprite_for(8, 0, 0, 1, 1, 2);
    ASSERT_NE(s, nullptr);
    // Addresses are compared, so the fallback must be the very slot of the plain picture:
    // unstacked, formation 0, strength 0.
    EXPECT_EQ(s, &unit_sprite_slots[unit_sprite_slot_number(8, 0, 0, 0, 0, 0)]);
    // A kind beyond the sheets' and one of the missing sheet: nothing, and no stop.
    EXPECT_EQ(unit_sprite_for(14, 1, 0, 0, 0, 0), nullptr);
    // The plain picture of this kind would come from the same missing sheet, so the fallback finds
    // nothing either.
    EXPECT_EQ(unit_sprite_for(5, 0, 1, 0, 0, 0), nullptr);
    // Kind 99 would give slot number 99 * 96 = 9504, far past 1535, so it has to be refused before
    // the slots are indexed.
    EXPECT_EQ(unit_sprite_for(99, 0, 0, 0, 0, 0), nullptr);
    // An out-of-range formation must not go into the slot number unchecked: 7 * 3 = 21 equals 12 +
    // 9, which is the stacked picture of formation 3, a filled slot of the same kind.
    EXPECT_EQ(unit_sprite_for(3, 0, 0, 0, 7, 0), &unit_sprite_slots[unit_sprite_slot_number(3, 0, 0, 0, 0, 0)]);
}

// The demo battle with its pictures cut, as the game has it after start-up.
class DemoUnits : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo();
        gVokEngine = 1;
        // The global points into this fixture's own vector, which must therefore not be resized
        // while the test runs.
        screen_buffer = screen_.data();
        set_default_tile_info(1);
        set_map_scroll_limits();
        clip_area = {3, 3, 636, 364};
        init_hex_cursor_sprites();
        VOK_load_misc_map_sprites();
        VOK_load_hex_sprite_pages(1);
        VOK_build_unit_sprites();
        compute_unit_strength_classes();
        humanside = 0;
        FOW = 0;
    }
    void TearDown() override
    {
        // Cleared first, since the vector behind it is destroyed with the fixture and the global
        // would be left dangling.
        screen_buffer = nullptr;
        VOK_free_unit_sprites();
        DemoBattleFixture::TearDown();
    }
    void redraw()
    {
        // Cleared before each drawing, so that nothing of the previous view remains where the map
        // does not draw.
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        redraw_visible_map(screen_buffer);
    }
    // The first turn time of a light (night or day).
    static int time_of_light(int night)
    {
        for (int t = 0; t < gNumTurnTimes; ++t) {
            if (gTurnTimes[static_cast<std::size_t>(t)].night == night) {
                return t;
            }
        }
        // No turn time has this light; the assertion in light() then fails before any graphics are
        // reloaded.
        return -1;
    }
    void light(int night)
    {
        // The time changes before the hex graphics are freed and loaded again, so the reload runs
        // under the new light. The unit slots have no part for the light and are kept as SetUp
        // built them.
        currenttime = time_of_light(night);
        ASSERT_GE(currenttime, 0);
        VOK_free_hex_graphics();
        init_hex_cursor_sprites();
        VOK_load_misc_map_sprites();
        VOK_load_hex_sprite_pages(1);
    }
    // The middle of a side's units on the map.
    static int side_centre(int side)
    {
        long cx = 0;
        long cy = 0;
        long n = 0;
        for (int u = 0; u < gNumUnits; ++u) {
            // Units with a negative hex or an arrival turn still ahead are left out, as they would
            // pull the centre away from the units that can be seen.
            if (gUnitDataTable[u].side == side && gUnitDataTable[u].hex >= 0 && gUnitDataTable[u].arrival_turn <= 0) {
                // A hex number is column * 100 + row, so the two are averaged apart: 1010 and 1220
                // give column 11 and row 15. Averaging the numbers themselves could carry half a
                // column into the row.
                cx += gUnitDataTable[u].hex / 100;
                cy += gUnitDataTable[u].hex % 100;
                ++n;
            }
        }
        // A side with nobody on the map gives hex 0 instead of a division by zero.
        return n ? make_hex_num(static_cast<int>(cx / n), static_cast<int>(cy / n)) : 0;
    }
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};

// The pictures are for looking at, and their content is not compared with anything; the test fails
// when a picture cannot be written or a light has no turn time.
TEST_F(DemoUnits, TheSheetsAndTheBattleArePicturedForPeople)
{
    std::string error;
    const Palette palette = demo_picture_palette("hex1.lbm");
    std::vector<std::uint8_t> pixels;
    for (int index = 0; index < NUM_UNIT_SHEETS; ++index) {
        const UnitSheet sheet = unit_sheet(index);
        char name[16];
        unit_sheet_name(sheet, name, static_cast<int>(sizeof name));
        build_unit_sheet(index, &pixels);
        const int width = sheet.zoom ? HALF_UNIT_SHEET_WIDTH : UNIT_SHEET_WIDTH;
        const int height = sheet.zoom ? HALF_UNIT_SHEET_HEIGHT : UNIT_SHEET_HEIGHT;
        // Magnified, so that a person sees every pixel: full-size sheets twice,
        // half-size ones four times.
        const int scale = sheet.zoom ? 4 : 2;
        std::vector<std::uint8_t> big(static_cast<std::size_t>(width) * height * scale * scale);
        for (int y = 0; y < height * scale; ++y) {
            for (int x = 0; x < width * scale; ++x) {
                // Each source pixel becomes a block of scale by scale: at scale 2, target column 5
                // and row 3 read source column 2 and row 1.
                big[static_cast<std::size_t>(y) * width * scale + x] =
                    pixels[static_cast<std::size_t>(y / scale) * width + x / scale];
            }
        }
        // Drops the four characters of ".lbm", so "north1.lbm" is written as "units-north1".
        const std::string stem(name, std::strlen(name) - 4);
        ASSERT_TRUE(write_screen_png("units-" + stem, big.data(), width * scale, height * scale, width * scale, palette,
                                     &error))
            << error;
    }
    const struct {
        const char* name;
        int zoom, night, side;
    } views[] = {{"battle-units-full", 0, 0, 0},  {"battle-units-full-side1", 0, 0, 1},
                 {"battle-units-half", 1, 0, 0},  {"battle-units-night", 0, 1, 0},
                 {"battle-units-half-night", 1, 1, 1}};
    for (const auto& v : views) {
        light(v.night);
        // The scale is set before the view is centred, so centring and drawing both work at the
        // same scale.
        gZoomedOut = v.zoom;
        center_view_on_hex_number(side_centre(v.side));
        redraw();
        ASSERT_TRUE(write_screen_png(v.name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
    }
    // The zoom is a global, so it is put back to full size for the tests that follow in the same
    // program.
    gZoomedOut = 0;
}

}  // namespace
