// The vok unit pictures: the sheets cut into their slots (synthetic sheets
// whose pixels say which cell they came from), the strength classes and their
// boundaries, the picture chosen by night, selected, stacked and routed, a
// never-filled slot, and the demo battle with its units written as pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "platform/surface.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "tests/view/demo_units_fixture.h"
#include "tests/view/view_pictures.h"
#include "tools/lbm_writer.h"
#include "tools/unit_art.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

// The slot number is a mixed-radix number: kind counts 96, side 48, zoom 24, stacked 12, formation
// 3 and strength 1. A digit past its range would run into the next one, so formation stays in 0 to
// 3 and strength in 0 to 2.
TEST(UnitSpriteSlots, TheSlotNumberPacksItsSixParts)
{
    // The first seven rows start from zero and then raise one part at a time, so a wrong weight
    // shows up alone. The last two combine parts: 15, 1, 1, 1, 3, 2 gives 1440 + 48 + 24 + 12 + 9
    // + 2 = 1535, the highest slot number.
    const struct {
        int kind, side, zoom, stacked, formation, strength, slot;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 2, 2},     {0, 0, 0, 0, 3, 0, 9},
        {0, 0, 0, 1, 0, 0, 12}, {0, 0, 1, 0, 0, 0, 24},    {0, 1, 0, 0, 0, 0, 48},
        {1, 0, 0, 0, 0, 0, 96}, {15, 1, 1, 1, 3, 2, 1535}, {4, 1, 0, 1, 1, 1, 4 * 96 + 48 + 12 + 3 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unit_sprite_slot_number(c.kind, c.side, c.zoom, c.stacked, c.formation, c.strength), c.slot)
            << c.kind << " " << c.side << " " << c.zoom << " " << c.stacked << " " << c.formation << " " << c.strength;
    }
    // Cell columns are packed more tightly than slots: the first two formations take three columns
    // each, one per strength, while the routed and marker pictures have a single column, 6 and 7.
    EXPECT_EQ(unit_cell_column(0, 2), 2);
    EXPECT_EQ(unit_cell_column(1, 0), 3);
    EXPECT_EQ(unit_cell_column(FORMATION_ROUTED_PICTURE, 0), 6);
    EXPECT_EQ(unit_cell_column(FORMATION_MARKER_PICTURE, 0), 7);
    // Rows go in pairs, plain then stacked, for the kinds of one sheet. Kind 5 is the second kind
    // of its sheet of four, so stacked it lies in row 1 * 2 + 1 = 3.
    EXPECT_EQ(unit_cell_row(5, 1), 3);
}

// A false row names a combination that has a slot number but no cell in the sheets. Kinds 13 to 15
// fit the numbering yet stay empty, and -1 must be refused rather than used as an index.
TEST(UnitSpriteSlots, OnlyTheKindsAndFormationsTheSheetsHoldAreFilled)
{
    // Kind 10 is held for side 1 only, kinds 8 and 9 have neither stacked cells nor strength
    // variants, and formations 2 and 3 exist at strength 0 alone.
    const struct {
        int kind, side, stacked, formation, strength;
        bool filled;
    } cases[] = {
        {0, 0, 0, 0, 0, true},  {12, 1, 1, 1, 2, true},  {13, 0, 0, 0, 0, false}, {15, 1, 0, 0, 0, false},
        {10, 1, 0, 0, 0, true}, {10, 0, 0, 0, 0, false}, {8, 0, 1, 0, 0, false},  {9, 1, 0, 0, 1, false},
        {9, 1, 0, 3, 0, true},  {4, 0, 0, 2, 1, false},  {4, 0, 1, 2, 0, true},   {4, 0, 0, 3, 2, false},
        {7, 0, 1, 1, 2, true},  {-1, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unit_cell_filled(c.kind, c.side, c.stacked, c.formation, c.strength), c.filled)
            << c.kind << " " << c.side << " " << c.stacked << " " << c.formation << " " << c.strength;
    }
    const char* const names[] = {"north1.lbm", "north4.lbm", "N1.lbm", "N4.lbm",
                                 "south1.lbm", "south4.lbm", "S1.lbm", "S4.lbm"};
    // The first and last index of each run of four sheets. Side and zoom change only at multiples
    // of four, so these eight pin down the order: north full size, north half size, then south the
    // same way.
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
    // Codes run from 1 to 250, so 0 never stands for a cell. The 64 cells of a sheet all get
    // different codes. Codes do repeat across sheets (sheet 4, column 0, row 0 equals sheet 0,
    // column 0, row 6), but the same cell of two different sheets never shares one, so a cut from
    // the wrong sheet is noticed.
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
            // The file is left out on purpose, so the tests also cover a build in which one sheet
            // cannot be found.
            if (index == kMissingSheet) {
                continue;
            }
            const int width = sheet.width();
            const int height = sheet.height();
            const int cw = sheet.cell_width();
            const int ch = sheet.cell_height();
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Integer division maps each pixel to its cell, so a whole cell is filled with
                    // one code and a cut that is off by a single pixel picks up a neighbour's
                    // code.
                    pixels[static_cast<std::size_t>(y) * width + x] = code(index, x / cw, y / ch);
                }
            }
            char name[16];
            unit_sheet_name(sheet, name, static_cast<int>(sizeof name));
            std::string error;
            ASSERT_TRUE(write_lbm((folder_ / name).string(), pixels.data(), width, height, nullptr, &error)) << error;
        }
        // The hook below is a lambda without captures, as a plain function pointer needs, so it
        // cannot reach folder_. The static string carries the folder instead and is assigned again
        // in each SetUp, because the folder differs per test.
        static std::string root;
        root = folder_.string();
        // The returned pointer refers to the static path, so it holds only until the next call. A
        // file that does not exist gives null, which is how the missing sheet is reported.
        host_hooks.find_pics_file = [](const char* name) -> const char* {
            static std::string path;
            path = root + "/" + name;
            return std::filesystem::exists(path) ? path.c_str() : nullptr;
        };
    }
    // The slots are global and outlive the fixture, so they are released after each test, and the
    // next one builds from its own folder.
    void TearDown() override { VOK_free_unit_sprites(); }
    // "S2.lbm": side 0's half-size kinds 4 to 7 are missing.
    static constexpr int kMissingSheet = 13;
    std::filesystem::path folder_;
};

// Walks sheet by sheet rather than slot by slot, so the sheet a slot should come from is known and
// its expected code can be worked out.
TEST_F(SyntheticSheets, EachFilledSlotHoldsItsOwnCellAndTheOthersStayEmpty)
{
    VOK_build_unit_sprites();
    int filled = 0;
    for (int index = 0; index < NUM_UNIT_SHEETS; ++index) {
        const UnitSheet sheet = unit_sheet(index);
        const int cw = sheet.cell_width();
        const int ch = sheet.cell_height();
        for (int k = 0; k < KINDS_PER_UNIT_SHEET; ++k) {
            // Sheet numbers start at 1, so sheet 3 holds kinds 8 to 11.
            const int kind = (sheet.number - 1) * KINDS_PER_UNIT_SHEET + k;
            for (int stacked = 0; stacked < 2; ++stacked) {
                for (int formation = 0; formation < UNIT_FORMATIONS; ++formation) {
                    for (int strength = 0; strength < UNIT_STRENGTH_CLASSES; ++strength) {
                        const SpriteSlot& slot = unit_sprite_slots[unit_sprite_slot_number(
                            kind, sheet.side, sheet.zoom, stacked, formation, strength)];
                        const bool wanted =
                            index != kMissingSheet && unit_cell_filled(kind, sheet.side, stacked, formation, strength);
                        // This has to be a fatal check: the pixel loop below would otherwise read
                        // through a null pointer when a wanted slot is empty.
                        ASSERT_EQ(slot.pixels != nullptr, wanted)
                            << index << " " << kind << " " << stacked << " " << formation << " " << strength;
                        if (!wanted) {
                            continue;
                        }
                        // The total is checked at the end against a count made by hand, because
                        // the check above relies on unit_cell_filled and would not notice an error
                        // in it.
                        ++filled;
                        ASSERT_EQ(slot.width, cw);
                        ASSERT_EQ(slot.height, ch);
                        const std::uint8_t expected =
                            code(index, unit_cell_column(formation, strength), unit_cell_row(kind, stacked));
                        // Every pixel, the corners of the cell included.
                        int wrong = 0;
                        // Mismatches are counted and reported once, which keeps a shifted cell
                        // from printing a failure per pixel.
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

// The fallback keeps kind, side and zoom and drops stacked, formation and strength to 0. If that
// plain slot is empty as well, the result is null.
TEST_F(SyntheticSheets, ASlotNeverFilledShowsTheKindsPlainPictureOrNothing)
{
    VOK_build_unit_sprites();
    // A stacked leader: the sheets never hold one.
    const SpriteSlot* s = unit_sprite_for(8, 0, 0, 1, 1, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, &unit_sprite_slots[unit_sprite_slot_number(8, 0, 0, 0, 0, 0)]);
    // A kind beyond the sheets' and one of the missing sheet: nothing, and no stop.
    EXPECT_EQ(unit_sprite_for(14, 1, 0, 0, 0, 0), nullptr);
    // Kind 5 of side 0 at half size belongs to the missing sheet, so its plain picture is absent
    // too and the fallback finds nothing.
    EXPECT_EQ(unit_sprite_for(5, 0, 1, 0, 0, 0), nullptr);
    // Kind 99 would number 99 * 96 = 9504, far past the last slot at 1535, so the range must be
    // checked before the table is indexed.
    EXPECT_EQ(unit_sprite_for(99, 0, 0, 0, 0, 0), nullptr);
    // Formation 7 is out of range but its number is not: 3 * 96 + 7 * 3 = 309 is the stacked slot
    // of formation 3. The lookup must therefore check the formation itself, not just the final
    // number, to arrive at the plain slot 288.
    EXPECT_EQ(unit_sprite_for(3, 0, 0, 0, 7, 0), &unit_sprite_slots[unit_sprite_slot_number(3, 0, 0, 0, 0, 0)]);
}

// The pictures are for looking at. The test itself fails only when one cannot be written and
// compares no pixels.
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
        const int width = sheet.width();
        const int height = sheet.height();
        // Magnified, so that a person sees every pixel: full-size sheets twice,
        // half-size ones four times.
        const int scale = sheet.zoom ? 4 : 2;
        std::vector<std::uint8_t> big(static_cast<std::size_t>(width) * height * scale * scale);
        for (int y = 0; y < height * scale; ++y) {
            for (int x = 0; x < width * scale; ++x) {
                // Dividing the target position by the scale repeats each source pixel as a square
                // block, with no blending, so the palette indexes stay valid.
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
    } views[] = {{"battle-units-full", 0, 0, 0},
                 {"battle-units-full-side1", 0, 0, 1},
                 {"battle-units-half", 1, 0, 0},
                 {"battle-units-night", 0, 1, 0},
                 {"battle-units-half-night", 1, 1, 1}};
    for (const auto& v : views) {
        // Light and zoom are set before the view is centred and redrawn, so that both steps work
        // with the values of this picture.
        light(v.night);
        gZoomedOut = v.zoom;
        center_view_on_hex_number(side_centre(v.side));
        redraw();
        ASSERT_TRUE(write_screen_png(v.name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
    }
    // The zoom is a global that outlives the test, so it goes back to full size.
    gZoomedOut = 0;
}

TEST_F(DemoUnits, StrengthClassesTakeAShareOfTheLargestUnitWhateverTheOrder)
{
    int a = -1;
    int b = -1;
    // Finds the first two units of class 1 in table order. The conditional yields the variable
    // itself, so the first match goes to a and the second to b, which ends the loop.
    for (int u = 0; u < gNumUnits && b < 0; ++u) {
        if (unit_type(u).unit_class == 1) {
            (a < 0 ? a : b) = u;
        }
    }
    ASSERT_GE(b, 0);
    // Brings the whole class down to 100 men, so that no unit other than a and b can be the
    // largest.
    for (int u = 0; u < gNumUnits; ++u) {
        if (unit_type(u).unit_class == 1) {
            gUnitDataTable[u].men = 100;
        }
    }
    // The larger unit first and last: the same reference either way.
    for (const auto& men : {std::pair{1000, 900}, std::pair{900, 1000}}) {
        gUnitDataTable[a].men = men.first;
        gUnitDataTable[b].men = men.second;
        compute_unit_strength_classes();
        // 800 is four fifths of 1000. Had the last unit seen won instead of the largest, one of
        // the two orders would give a share of 900, which is 720.
        EXPECT_EQ(gClassStrength[1], 800) << men.first << " then " << men.second;
    }

    // A reference of 300 gives steps of 100; effective strength = men at full
    // organisation and health.
    UnitData& u = gUnitDataTable[a];
    u.organization = 100;
    u.health = 100;
    // Written directly instead of computed, so the boundaries are round numbers. Each upper bound
    // is inclusive: 100 is still class 0 and 200 still class 1, while anything above 200 is class
    // 2, however large.
    gClassStrength[1] = 300;
    const struct {
        int men, strength_class;
    } cases[] = {{1, 0}, {100, 0}, {101, 1}, {150, 1}, {200, 1}, {201, 2}, {5000, 2}};
    for (const auto& c : cases) {
        u.men = c.men;
        // Confirms that men and effective strength agree here; without that the boundary cases
        // would test other values than the table shows.
        ASSERT_EQ(get_unit_effective_strength(a), c.men);
        EXPECT_EQ(VOK_unit_strength_class(a), c.strength_class) << c.men;
    }
    // A unit type that shows no strength class is always class 0.
    UnitTypeData& type = gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)];
    // The unit still has the 5000 men of the last case and would be class 2, so a result of 0 can
    // only come from this flag. The type record is shared through a global table, hence the reset
    // afterwards.
    type.shows_strength_class = 0;
    EXPECT_EQ(VOK_unit_strength_class(a), 0);
    type.shows_strength_class = 1;
}

// The second computation runs with the original id back in place. The value staying at 79999 shows
// that the earlier maximum is kept and not worked out afresh from the table.
TEST_F(DemoUnits, TheHighestOrganisationIdOfEachSideOnlyGrows)
{
    ASSERT_GT(gNumOrgs, 0);
    const int kept = gOrgTable[0].id;
    const int side = gOrgTable[0].side;
    gOrgTable[0].id = 79999;
    compute_unit_strength_classes();
    EXPECT_EQ(gNextOrgId[side], 79999);
    gOrgTable[0].id = kept;
    compute_unit_strength_classes();
    EXPECT_EQ(gNextOrgId[side], 79999);
}

// The picture a unit is drawn with, by light, selection, stacking, rout and zoom.
TEST_F(DemoUnits, ThePictureFollowsLightSelectionStackingAndRout)
{
    const UnitAndNeighbour lone = lone_unit(0);
    ASSERT_GE(lone.unit, 0);
    const int unit = lone.unit;
    UnitData& u = gUnitDataTable[unit];
    // A formation other than 0 keeps the unit's own picture apart from the plain one that the
    // lookup falls back to.
    u.formation = 1;
    const int kind = unit_type(unit).marker;
    const int strength = VOK_unit_strength_class(unit);
    int other = -1;
    // Takes the first other unit of side 0; the value stays -1 until one matches, which keeps the
    // loop going.
    for (int i = 0; i < gNumUnits && other < 0; ++i) {
        other = i != unit && gUnitDataTable[i].side == 0 ? i : -1;
    }
    // A hex number is column * 100 + row, so 1207 means column 12, row 7.
    const int column = u.hex / 100;
    const int row = u.hex % 100;
    WorldHex& hex = gWorld[column][row];
    enum Picture { OWN, NIGHT };
    // The night marker replaces the unit's own picture only when the unit is neither selected nor
    // sharing its hex. Routed rows expect strength 0, since that picture has no strength variants.
    const struct {
        const char* what;
        int night, selected, stacked, routed, zoom;
        Picture picture;
        int formation, strength;
    } cases[] = {
        {"by day", 0, 0, 0, 0, 0, OWN, 1, strength},
        {"by day at half size", 0, 0, 0, 0, 1, OWN, 1, strength},
        {"routed", 0, 0, 0, 1, 0, OWN, FORMATION_ROUTED_PICTURE, 0},
        {"sharing its hex", 0, 0, 1, 0, 0, OWN, 1, strength},
        {"by night", 1, 0, 0, 0, 0, NIGHT, 0, 0},
        {"by night at half size", 1, 0, 0, 0, 1, NIGHT, 0, 0},
        {"selected by night", 1, 1, 0, 0, 0, OWN, 1, strength},
        {"sharing its hex by night", 1, 0, 1, 0, 0, OWN, 1, strength},
        {"routed and selected by night", 1, 1, 0, 1, 0, OWN, FORMATION_ROUTED_PICTURE, 0},
    };
    for (const auto& c : cases) {
        currenttime = time_of_light(c.night);
        CurrentUnit = c.selected ? unit : -1;
        u.state = c.routed ? UNIT_ROUTED : UNIT_GOOD_ORDER;
        // The count decides whether the hex is stacked. The second entry is filled in each case,
        // so a count of 2 has a real unit behind it.
        hex.num_units = c.stacked ? 2 : 1;
        hex.unit_num[1] = other;
        gZoomedOut = c.zoom;
        center_view_on_hex_number(u.hex);
        // Clearing the screen removes the picture of the previous case, which could otherwise
        // satisfy the check at the end.
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        int x = -1;
        int y = -1;
        VOK_draw_unit(unit, screen_buffer, &x, &y, column, row, 1);
        int ex = 0;
        int ey = 0;
        // Each zoom has its own conversion from hex to screen, and the position handed back by the
        // draw call must match the one for the current zoom.
        if (c.zoom) {
            VOK_get_half_hex_screen_pos(column, row, &ex, &ey);
        } else {
            hex_to_screen_pos(column, row, &ex, &ey);
        }
        EXPECT_EQ(x, ex) << c.what;
        EXPECT_EQ(y, ey) << c.what;
        // The night marker is the same for all units and depends on zoom alone, through two
        // separate slot tables. Unit pictures share one table, with the zoom inside the slot
        // number.
        const SpriteSlot* wanted =
            c.picture == NIGHT
                ? &(c.zoom ? half_map_marker_slots : map_marker_slots)[map_marker_slot(MARKER_NIGHT_UNIT, 0)]
                : &unit_sprite_slots[unit_sprite_slot_number(kind, 0, c.zoom, c.stacked, c.formation, c.strength)];
        EXPECT_TRUE(drawn_at(wanted, ex, ey)) << c.what;
    }
    hex.num_units = 1;
    gZoomedOut = 0;
}

TEST_F(DemoUnits, NothingIsDrawnForAUnitNotThereNotArrivedOrHidden)
{
    const UnitAndNeighbour lone = lone_unit(0);
    ASSERT_GE(lone.unit, 0);
    UnitData& u = gUnitDataTable[lone.unit];
    const int column = u.hex / 100;
    const int row = u.hex % 100;
    const std::vector<std::uint8_t> blank(SCREEN_BYTES);
    // Clears the screen, draws the unit at the given hex and tells whether any pixel changed. The
    // hex is a parameter, so a call can name one where the unit does not stand.
    auto draws = [&](int at_column, int at_row) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        int x = 0;
        int y = 0;
        VOK_draw_unit(lone.unit, screen_buffer, &x, &y, at_column, at_row, 1);
        return screen_ != blank;
    };
    // The positive case comes first: it proves the unit can be drawn here, so each later blank
    // screen is due to the one condition changed.
    EXPECT_TRUE(draws(column, row));
    EXPECT_FALSE(draws(column, row + 1)) << "another hex";
    u.arrival_turn = 3;
    EXPECT_FALSE(draws(column, row)) << "not arrived yet";
    // Put back before the next check, so that being hidden is the only reason left for drawing
    // nothing.
    u.arrival_turn = 0;
    // Hiding needs these together: fog of war on, the unit unspotted, and a session in which this
    // machine plays the side opposite to the unit's.
    FOW = 1;
    u.spotted = 0;
    LocalSide = 1;
    gSessionType = 3;
    EXPECT_FALSE(draws(column, row)) << "hidden from this machine's side";
    gSessionType = 0;
    LocalSide = 0;
}

}  // namespace
