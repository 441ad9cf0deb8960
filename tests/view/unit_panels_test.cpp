// The unit panels and the vok unit box: the steps from a unit's values to its
// pictures at their boundaries, stars and half stars, record and supply
// icons, a unit with no men, the name fields cut with a fixture font, the
// pages and the Rally button, the Name Change dialog's offer and cut; the
// demo battle's panels are written as pictures (build/screens/battle-panels*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/sound_recorder.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "tools/unit_box_art.h"
#include "ui/mouse_areas.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/message_bar.h"
#include "view/screen_sprites.h"
#include "view/unit_panels.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_box.h"
#include "view_pictures.h"

namespace {

// The index of a pixel of a 640-pitch picture.
std::size_t at(int x, int y, int pitch = SCREEN_PITCH)
{
    // Both factors are widened before the multiplication, so a large y cannot overflow int. The
    // same formula gives a buffer's size when x is 0 and y is the number of rows, which
    // write_picture relies on.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(x);
}

// ---- the steps, worked from the rules of the box ----

TEST(UnitBoxSteps, ConditionStepsChangeJustPastTheirBounds)
{
    // Each bound is tested with the last value of one step and the first value of the next. Morale
    // 45 is still step 0 and 46 is step 1, so moving a bound by one fails exactly one row.
    const struct {
        int kind;
        int value;
        int step;
    } cases[] = {
        {CONDITION_MORALE, 45, 0},
        {CONDITION_MORALE, 46, 1},
        {CONDITION_MORALE, 60, 1},
        {CONDITION_MORALE, 61, 2},
        {CONDITION_MORALE, 71, 2},
        {CONDITION_MORALE, 72, 3},
        {CONDITION_HEALTH, 40, 0},
        {CONDITION_HEALTH, 41, 1},
        {CONDITION_HEALTH, 60, 1},
        {CONDITION_HEALTH, 61, 2},
        {CONDITION_HEALTH, 86, 2},
        {CONDITION_HEALTH, 87, 3},
        {CONDITION_ORGANISATION, 55, 0},
        {CONDITION_ORGANISATION, 56, 1},
        {CONDITION_ORGANISATION, 65, 1},
        {CONDITION_ORGANISATION, 66, 2},
        {CONDITION_ORGANISATION, 86, 2},
        {CONDITION_ORGANISATION, 87, 3},
        // Values off the scale (a damaged file) take the nearest step.
        {CONDITION_MORALE, -20, 0},
        {CONDITION_HEALTH, 250, 3},
        {CONDITION_ORGANISATION, 100, 3},
    };
    // The kind and value are printed on a failure because the loop reports one source position for
    // every row of the table.
    for (const auto& c : cases) {
        EXPECT_EQ(condition_step(c.kind, c.value), c.step) << c.kind << " " << c.value;
    }
}

// The pictures land on the sheet's cells: steps at x = base + 20 step (day row
// 187, night row 240), unit types from x 0 (side 0) or 260 (side 1) in rows
// 313 by day and 366 at night.
TEST(UnitBoxSteps, PicturesAreTheCellsOfTheirSideStepAndLight)
{
    // The kinds start 80 pixels apart: organisation at 0, health at 80 and morale at 160, with
    // side 1 a further 240 to the right. Morale step 3 of side 1 is therefore 240 + 160 + 3 x 20 =
    // 460.
    const auto& cells = screen_cells::condition_pictures;
    const struct {
        int kind;
        int step;
        int side;
        int night;
        int x;
        int y;
    } steps[] = {
        {CONDITION_ORGANISATION, 0, 0, 0, 0, 187}, {CONDITION_HEALTH, 2, 0, 0, 120, 187},
        {CONDITION_MORALE, 3, 0, 1, 220, 240},     {CONDITION_ORGANISATION, 1, 1, 0, 260, 187},
        {CONDITION_HEALTH, 0, 1, 1, 320, 240},     {CONDITION_MORALE, 3, 1, 1, 460, 240},
    };
    for (const auto& s : steps) {
        const SpriteCell& cell = cells[static_cast<std::size_t>(condition_picture(s.kind, s.step, s.side, s.night))];
        EXPECT_EQ(cell.x, s.x) << s.kind << " " << s.step << " " << s.side << " " << s.night;
        EXPECT_EQ(cell.y, s.y);
    }
    // The column is 20 times the picture number, plus 260 for side 1, after the number has been
    // limited to 0 to 12. Picture 40 of side 1 counts as 12 and gives 260 + 240 = 500; picture -4
    // counts as 0.
    const struct {
        int picture;
        int side;
        int night;
        int x;
        int y;
    } types[] = {
        {0, 0, 0, 0, 313},    {12, 0, 0, 240, 313}, {13, 0, 0, 240, 313},  // 13 or more shows 12
        {40, 1, 1, 500, 366}, {3, 1, 0, 320, 313},  {-4, 0, 1, 0, 366},
    };
    for (const auto& t : types) {
        const SpriteCell& cell = cells[static_cast<std::size_t>(unit_type_picture(t.picture, t.side, t.night))];
        EXPECT_EQ(cell.x, t.x) << t.picture << " " << t.side << " " << t.night;
        EXPECT_EQ(cell.y, t.y);
    }
}

// The expected ratings fit ten times the whole-number mean of influence, organisation and loyalty,
// scaled by health out of 99 and limited to 1000. A full star stands for 200 and a remainder of
// 100 or more for a half star. With 5, 10 and 10 the mean is 8 and the rating 80; with 99s and
// health 49 it is 990 x 49 / 99 = 490, two stars and a rest of 90 that shows nothing.
TEST(UnitBoxSteps, StarsAndHalfStarsFollowTheOneRating)
{
    const struct {
        int influence;
        int organisation;
        int loyalty;
        int health;
        int rating;
        int full;
        int half;
    } cases[] = {
        {99, 99, 99, 99, 990, 4, 1},                               // the best leader: four stars and a half
        {5, 10, 10, 99, 80, 0, 0},                                 // below 100: no star at all
        {10, 10, 10, 99, 100, 0, 1},                               // exactly 100: a half star
        {20, 20, 20, 99, 200, 1, 0}, {99, 99, 99, 49, 490, 2, 0},  // a wounded leader's stars shrink with his health
        {99, 99, 99, 0, 0, 0, 0},    {200, 200, 200, 99, 1000, 5, 0},  // limited to 1000
    };
    for (const auto& c : cases) {
        // Value initialisation zeroes the other fields of the record, so the rating can depend
        // only on the four set here.
        LeaderData leader{};
        leader.influence = c.influence;
        leader.organization = c.organisation;
        leader.loyalty = c.loyalty;
        leader.curr_health = c.health;
        const int rating = leader_star_rating(leader);
        EXPECT_EQ(rating, c.rating) << c.influence << " " << c.health;
        // The stars are counted from the computed rating and not from the table's, so a wrong
        // rating may fail the star checks of its row as well.
        const StarCount stars = leader_stars(rating);
        EXPECT_EQ(stars.full, c.full) << rating;
        EXPECT_EQ(stars.half, c.half) << rating;
    }
}

// Record icons: up to 20, one big icon for each ten and one small icon for each two left over, so
// 19 gives 1 big and 9 / 2 = 4 small. From 21 upward the result stays at 4 big icons. Supply is
// split into fives and ones, 14 giving 2 and 4. Negative values show nothing in either.
TEST(UnitBoxSteps, RecordAndSupplyIconsAndBars)
{
    const struct {
        int value;
        int big;
        int small;
    } records[] = {{0, 0, 0}, {1, 0, 0}, {7, 0, 3}, {19, 1, 4}, {20, 2, 0}, {21, 4, 0}, {90, 4, 0}, {-3, 0, 0}};
    for (const auto& r : records) {
        const RecordIcons icons = unit_record_icons(r.value);
        EXPECT_EQ(icons.big, r.big) << r.value;
        EXPECT_EQ(icons.small, r.small) << r.value;
    }
    const struct {
        int supply;
        int fives;
        int ones;
    } supplies[] = {{7, 1, 2}, {0, 0, 0}, {5, 1, 0}, {14, 2, 4}, {-2, 0, 0}};
    for (const auto& s : supplies) {
        const SupplyPips pips = unit_supply_pips(s.supply);
        EXPECT_EQ(pips.fives, s.fives) << s.supply;
        EXPECT_EQ(pips.ones, s.ones) << s.supply;
    }
    // A unit that had no men at the start shows full bars.
    EXPECT_EQ(strength_bar_value(0, 0), 84);
    // The second argument is the starting strength, and 84 is the full bar. A start of 0 leaves no
    // ratio to work out, so the bar is full whatever the men now; otherwise the bar is in
    // proportion, 50 of 100 giving 42.
    EXPECT_EQ(strength_bar_value(500, 0), 84);
    EXPECT_EQ(strength_bar_value(50, 100), 42);
    EXPECT_EQ(strength_bar_value(100, 100), 84);
    // The recovery limit of a unit with no men left is defined, not a division by zero.
    EXPECT_EQ(recovery_limit(60, 0, 400), 99);
    // The middle factor depends on the losses: it is 1 with all 400 men present and 1.5 with half
    // of them gone.
    EXPECT_EQ(recovery_limit(60, 400, 400), 84);  // 60 x 1 x 1.4
    EXPECT_EQ(recovery_limit(60, 200, 400), 99);  // 60 x 1.5 x 1.4 = 126, limited
    // The product is 0 here and is lifted to 1, so the cases together pin the limits 1 and 99.
    EXPECT_EQ(recovery_limit(0, 200, 400), 1);
}

TEST(UnitBoxSteps, GaugePipColoursByValue)
{
    // The pip changes at 40 and at 60. Values below zero share the lowest pip.
    const struct {
        int value;
        int pip;
    } cases[] = {{-5, 0}, {0, 0}, {39, 0}, {40, 1}, {59, 1}, {60, 2}, {100, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(pick_gauge_pip_sprite(c.value), c.pip) << c.value;
    }
}

TEST(NameField, ANameIsCutToItsLimitAndNeverWrittenPastItsField)
{
    // Sixty letters are longer than either limit and either buffer below, so each copy has to cut
    // the name.
    const std::string long_name(60, 'N');
    char field[8];
    char guard[8];
    std::memset(guard, 'G', sizeof guard);
    // The limit of 29 is larger than the field, so the field's size decides: 8 bytes hold 7
    // letters and the terminator.
    copy_name_to_field(field, sizeof field, long_name.c_str(), 29);
    EXPECT_EQ(std::string(field), std::string(7, 'N'));
    EXPECT_EQ(std::memcmp(guard, "GGGGGGGG", 8), 0);
    char record[VOK_NAME_LEN];
    // Here the limit is the smaller of the two: the record has room for 18 letters and a
    // terminator, and the copy stops at 18.
    copy_name_to_field(record, sizeof record, long_name.c_str(), 18);
    EXPECT_EQ(std::strlen(record), 18u);
    // The buffer still holds 18 letters from the copy before, so this also shows that a shorter
    // name is terminated at its own end.
    copy_name_to_field(record, sizeof record, "Short", 29);
    EXPECT_STREQ(record, "Short");
    // A null source must leave an empty string and not the old text.
    copy_name_to_field(record, sizeof record, nullptr, 29);
    EXPECT_STREQ(record, "");
}

// ---- the panels over the demo battle ----

// The battle screen's layout of the panels, as the shell lays it out with the menu bar hidden.
int battle_panel_box(int id, int* x, int* y, int* w, int* h)
{
    // The two panel frames are in screen coordinates, the other boxes are relative to their panel.
    // Part 843 at (77, 3) therefore appears at (77, 368) on the screen. The parts of the second
    // panel sit 13 pixels further right within their panel than those of the first, which is why
    // the tests look for the enemy leader at 320 + 19.
    static const struct {
        int id;
        int x, y, w, h;
    } boxes[] = {
        {UNIT_PANEL_1_ID, 0, 365, 320, 74},
        {UNIT_PANEL_2_ID, 320, 365, 320, 74},
        {842, 6, 4, 69, 58},
        {843, 77, 3, 145, 60},
        {844, 226, 4, 75, 34},
        {859, 228, 38, 74, 25},
        {845, 19, 4, 69, 58},
        {846, 90, 3, 145, 60},
        {847, 239, 4, 75, 34},
        {860, 241, 38, 74, 25},
    };
    for (const auto& b : boxes) {
        if (b.id == id) {
            *x = b.x;
            *y = b.y;
            *w = b.w;
            *h = b.h;
            return 1;
        }
    }
    // An id that is not in the table is reported as 0, and the output variables keep what they
    // held.
    return 0;
}

// A fixture that loads the demo battle, points the drawing buffers at memory of its own and
// selects a unit of each side. Tests change the selection, the page table or the unit records,
// paint without windows through paint_both or VOK_paint_unit_box, and then read screen_. Painting
// shows the selection as it stands, but the page states follow a new selection only after the
// update functions are called.
class DemoPanels : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        // The pictures and the battle must be in place before the sprites are loaded and the units
        // are searched further down.
        use_demo_pictures();
        load_demo();
        gVokEngine = 1;
        CurrentPhase = PHASE_FIRST_PART;
        CurrentPlayer = 0;
        LocalSide = 0;
        // The global buffers point into the fixture's vectors. The tests refill those vectors in
        // place and never resize them, so the pointers hold until TearDown.
        screen_buffer = screen_.data();
        back_buffer = back_.data();
        // The panels ask this hook for their frames and for the places of their parts. The pixel
        // positions expected in the tests are those of battle_panel_box.
        shell_hooks.find_ui_window_box = battle_panel_box;
        load_fonts();
        load_screen_part_sprites();
        load_unit_box_portraits();
        own_ = first_unit_of_side(0);
        enemy_ = first_unit_of_side(1);
        // Both units are needed as table indexes from here on, so a demo battle without a usable
        // unit on either side stops the test at once.
        ASSERT_GE(own_, 0);
        ASSERT_GE(enemy_, 0);
        // A unit that this machine may not see leaves its panel empty, so the enemy has to be
        // spotted before its panel can be checked.
        gUnitDataTable[enemy_].spotted = 1;
        select(own_, enemy_);
        reset_unit_panels();
        // The table holds the first panel's parts in entries 0 to 3 and the second panel's in 4 to
        // 7. Within a panel they are the leader, the weapon, the terrain and the order button, so
        // entry 5 has part 5 % 4 = 1, the enemy's weapon page.
        for (int i = 0; i < NUM_PANEL_PARTS; ++i) {
            panel_page_table[i].part = i % 4;
        }
        // The button entries, 3 and 7, have no base sprite and are marked with -1.
        const int bases[NUM_PANEL_PARTS] = {1, 7, 13, -1, 3, 9, 15, -1};
        for (int i = 0; i < NUM_PANEL_PARTS; ++i) {
            panel_page_table[i].base_sprite = bases[i];
        }
        // The page states are worked out last because they depend on the units selected above.
        // With units selected, the pages start at state 1.
        update_side0_panel_page_states();
        update_side1_panel_page_states();
    }
    void TearDown() override
    {
        // The vectors die with the fixture, so the global pointers are cleared before anything
        // else could draw through them.
        screen_buffer = nullptr;
        back_buffer = nullptr;
        free_fonts();
        DemoBattleFixture::TearDown();
    }
    static int first_unit_of_side(int side)
    {
        for (int u = 0; u < gNumUnits; ++u) {
            // The unit must stand on the map and have men: the tests use its hex to centre the map
            // and its figures to fill the panel. If no unit qualifies the result is -1.
            if (gUnitDataTable[u].side == side && gUnitDataTable[u].hex >= 0 && gUnitDataTable[u].men > 0) {
                return u;
            }
        }
        return -1;
    }
    static void select(int own, int enemy)
    {
        // The hex always follows the unit. Passing -1 clears both, which is how the tests get a
        // panel without a unit.
        CurrentUnit = own;
        CurrentHex = own >= 0 ? gUnitDataTable[own].hex : -1;
        EnemyUnit = enemy;
        EnemyHex = enemy >= 0 ? gUnitDataTable[enemy].hex : -1;
    }
    static void paint_both()
    {
        // Neither panel has a window here, so both are painted straight into the screen buffer,
        // each at its frame from battle_panel_box.
        paint_unit_panel(NO_WINDOW, -1, 0);
        paint_unit_panel(NO_WINDOW, -2, 1);
    }
    // Pixels of the box (frame coordinates, right and bottom excluded) that differ between two pictures.
    int changed(const std::vector<std::uint8_t>& before, int x1, int y1, int x2, int y2) const
    {
        // A result of 0 means that the box is identical in both pictures; a larger one tells how
        // much was drawn there.
        int n = 0;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                n += before[at(x, y)] != screen_[at(x, y)];
            }
        }
        return n;
    }
    // The whole screen, and the panels' rows three times enlarged to be read.
    void write_picture(const std::string& name)
    {
        std::string error;
        // The screen holds palette indexes, so the picture needs the palette of the sheet the
        // panels are drawn from to show its true colours.
        const Palette palette = demo_picture_palette("scrnpart.lbm");
        ASSERT_TRUE(write_screen_png(name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
        constexpr int kScale = 3;
        constexpr int kTop = 365;
        constexpr int kRowsShown = 74;
        // Used as a size, the index of the first pixel past the last row: 222 rows of 1920 bytes
        // are 426240 bytes.
        std::vector<std::uint8_t> big(at(0, kRowsShown * kScale, SCREEN_PITCH * kScale));
        for (int y = 0; y < kRowsShown * kScale; ++y) {
            for (int x = 0; x < SCREEN_PITCH * kScale; ++x) {
                // Each source pixel becomes a block of 3 by 3, because the whole-number division
                // maps three neighbours to one. The enlarged pixel (5, 7) is read from (1, 365 +
                // 2).
                big[at(x, y, SCREEN_PITCH * kScale)] = screen_[at(x / kScale, kTop + y / kScale)];
            }
        }
        ASSERT_TRUE(write_screen_png(name + "-zoom", big.data(), SCREEN_PITCH * kScale, kRowsShown * kScale,
                                     SCREEN_PITCH * kScale, palette, &error))
            << error;
    }
    // These are the memory behind screen_buffer and back_buffer, zeroed for each test since the
    // fixture is built anew. Assigning another vector to either could move its data and leave the
    // global pointer behind.
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    std::vector<std::uint8_t> back_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    // Indexes into the unit table, -1 until SetUp has found a unit.
    int own_ = -1;
    int enemy_ = -1;
};

TEST_F(DemoPanels, ThePanelsOfBothSidesAreWrittenAsPicturesOfEachPage)
{
    // The map is prepared in full before it is drawn: tile size and scroll limits, the clip
    // rectangle, the sprites, and then the view centred on the selected unit. The clip rectangle
    // ends at row 364, so the map stays above the panels, which begin at row 365.
    set_default_tile_info(1);
    set_map_scroll_limits();
    clip_area = {3, 3, 636, 364};
    init_hex_cursor_sprites();
    VOK_load_misc_map_sprites();
    VOK_load_hex_sprite_pages(1);
    VOK_center_view_on_hex(gUnitDataTable[own_].hex, own_);
    redraw_visible_map(screen_buffer);
    paint_both();
    write_picture("battle-panels");
    // Every part drew over its backdrop.
    std::vector<std::uint8_t> backdrop(SCREEN_BYTES);
    std::copy(screen_.begin(), screen_.end(), backdrop.begin());
    // Only the panel rows are cleared. They are then painted with nothing selected, which gives
    // the empty panels that both pages are compared with.
    std::fill(screen_.begin() + static_cast<std::ptrdiff_t>(at(0, 365)), screen_.end(), 0);
    select(-1, -1);
    paint_both();
    const std::vector<std::uint8_t> empty = screen_;
    select(own_, enemy_);
    paint_both();
    // The box is part 842 moved to the screen: x 6 to 6 + 69 and y 365 + 4 to 369 + 58. The other
    // checks take their corners from battle_panel_box in the same way. The counts are lower
    // bounds, so they show that something was drawn and not what it looks like.
    EXPECT_GT(changed(empty, 6, 369, 75, 427), 500) << "leader portrait";
    EXPECT_GT(changed(empty, 77, 368, 222, 428), 500) << "weapon page";
    EXPECT_GT(changed(empty, 226, 369, 301, 403), 500) << "terrain portrait";
    EXPECT_GT(changed(empty, 320 + 19, 369, 320 + 88, 427), 500) << "enemy leader";
    // Entries 3 and 7 are the order buttons and have no second page, so they are left out.
    for (const int entry : {0, 1, 2, 4, 5, 6}) {
        toggle_panel_page_state(entry);
    }
    paint_both();
    write_picture("battle-panels-page2");
    // The second pages are compared with the empty panels and not with the first pages. The bound
    // is lower than the 500 used for the portraits.
    EXPECT_GT(changed(empty, 6, 369, 75, 427), 300) << "leader ratings";
    EXPECT_GT(changed(empty, 77, 368, 222, 428), 300) << "weapon figures";
}

TEST_F(DemoPanels, APanelWithoutAUnitShowsItsBackdropAloneWithItsPagesAtZero)
{
    select(own_, -1);
    // The selection alone does not touch the page table; this call brings the second panel's
    // entries in line with having no unit.
    update_side1_panel_page_states();
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(panel_page_table[i].page_state, 0) << i;
    }
    paint_both();
    // A copy is taken because the same buffer is cleared next to paint the expected picture.
    const std::vector<std::uint8_t> with_own = screen_;
    std::fill(screen_.begin(), screen_.end(), 0);
    // The expected picture is nothing but the backdrop sprite at the second panel's corner, so a
    // single stray pixel in the painted panel fails the test.
    PutSprite(1, screen_part_sprites, screen_buffer, 320, 365, nullptr, __FILE__, __LINE__);
    EXPECT_EQ(changed(with_own, 320, 365, 640, 437), 0) << "the enemy panel is its backdrop alone";
}

TEST_F(DemoPanels, ASelectedUnitHiddenFromThisMachineLeavesItsPanelEmpty)
{
    // The side in play is not the one seen here: the other machine's side of
    // an e-mail game being replayed, or the computer's side.
    const struct {
        const char* what;
        int machines, session, game_type;
    } cases[] = {
        {"an e-mail game", 2, 2, 6},
        {"a game against the computer", 1, 0, 0},
    };
    // Fog of war has to be on, since the test is about units that may be hidden from the viewer.
    FOW = 1;
    for (const auto& c : cases) {
        gNumMachines = c.machines;
        gSessionType = c.session;
        GameType = c.game_type;
        // The viewer is side 1 while SetUp left CurrentPlayer at 0, so the selected unit belongs
        // to the side in play but not to the one looking.
        LocalSide = humanside = 1;
        gUnitDataTable[own_].spotted = 0;
        // This confirms the premise. If the unit were visible, a drawn panel would be right and
        // the comparison below would mean nothing.
        ASSERT_EQ(VOK_is_unit_visible(own_), 0) << c.what;
        std::fill(screen_.begin(), screen_.end(), 0);
        select(-1, -1);
        paint_both();
        // The empty panel is painted again for each case, under that case's own settings, so that
        // only the selected unit can make a difference.
        const std::vector<std::uint8_t> empty = screen_;
        select(own_, -1);
        for (const int pages : {1, 2}) {
            paint_both();
            EXPECT_EQ(changed(empty, 0, 365, 320, 437), 0) << c.what << ", page " << pages;
            // Entry 2 turns after each look: to its other page after the first and back after the
            // second, so the next case starts from the same page.
            toggle_panel_page_state(2);
        }
    }
}

TEST_F(DemoPanels, AUnitWithNoMenAtTheStartIsDrawnWithFullBars)
{
    UnitData& u = gUnitDataTable[own_];
    // The men are zeroed together with the starting strength, so both of the unit's bars have
    // nothing to divide by.
    u.men_start = 0;
    u.men = 0;
    paint_both();
    // Both bars are full: 42 pips of one pixel from y 46 upward at x 136 of
    // the weapon part, the strength bar's over the men's.
    const int pip = screen_part_sprites[37].pixels[0];
    // The column is the weapon part's x 77 plus 136, and the rows start at the part's top, 365 +
    // 3. The 42 pips expected are half of the full bar value 84, as each pip stands for two.
    int pips = 0;
    for (int y = 0; y < 60; ++y) {
        pips += screen_[at(77 + 136, 365 + 3 + y)] == pip;
    }
    EXPECT_EQ(pips, 42);
    // The figures page prints the same zero strengths as numbers, so it is painted too. No system
    // box may have been raised by either page.
    toggle_panel_page_state(1);
    paint_both();
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(DemoPanels, GaugePipsAreHalfTheValueRoundedUp)
{
    // One pip stands for two points and an odd point still gets its pip: 3 gives 2 and 1 gives 1.
    // Zero and negative values draw none.
    const struct {
        int value;
        int pips;
    } cases[] = {{0, 0}, {-4, 0}, {1, 1}, {2, 1}, {3, 2}, {100, 50}};
    for (const auto& c : cases) {
        std::fill(screen_.begin(), screen_.end(), 0);
        draw_gauge_pips(c.value, 36, 10, 200, -1);
        int drawn = 0;
        for (int y = 0; y < SCREEN_ROWS; ++y) {
            // The pips are stacked in the single column x 10 on a cleared screen, so each pixel
            // set in that column is one pip.
            drawn += screen_[at(10, y)] != 0;
        }
        EXPECT_EQ(drawn, c.pips) << c.value;
    }
}

// A fixture font whose every glyph is an 8 x 10 block of one colour shows
// where the text lands.
TEST_F(DemoPanels, TheHeaderNamesAreCutToTheirFields)
{
    // The ink is one fixed colour, so the text can be told from the backdrop by comparing with
    // this value alone.
    constexpr int kInk = 253;
    std::vector<std::uint8_t> sheet(SCREEN_BYTES, kInk);
    BitmapFont block{};
    block.cell_width = 8;
    block.cell_height = 10;
    block.line_height = 10;
    // Every printable character gets the same width and the same solid block. The pointers can
    // share the sheet's start because all of its pixels are ink.
    for (int c = 32; c < 127; ++c) {
        block.widths[c] = 8;
        block.glyphs[c] = sheet.data();
    }
    // The font is swapped through the global the box draws with. It must be put back before this
    // function ends, since block is a local, and before TearDown frees the fonts.
    BitmapFont* saved = small_font;
    small_font = &block;
    LeaderData& leader = gLeaderTable[gUnitDataTable[own_].leader_addr];
    // Both names fill their records to the last byte before the terminator, which makes them far
    // too long for the row.
    std::memset(leader.name, 'L', VOK_NAME_LEN - 1);
    leader.name[VOK_NAME_LEN - 1] = 0;
    std::memset(gUnitDataTable[own_].name, 'U', VOK_NAME_LEN - 1);
    gUnitDataTable[own_].name[VOK_NAME_LEN - 1] = 0;
    std::fill(screen_.begin(), screen_.end(), 0);
    VOK_paint_unit_box(0, 0, 365);
    small_font = saved;
    int leader_right = -1;
    int unit_right = -1;
    int unit_left = SCREEN_PITCH;
    // The names stand at row 63 of the panel and the glyphs are 10 pixels high, so these ten rows
    // hold all their ink.
    for (int y = 365 + 63; y < 365 + 73; ++y) {
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            if (screen_[at(x, y)] != kInk) {
                continue;
            }
            // Column 113 is where the unit's name starts when both names are too long, so ink to
            // its left belongs to the leader's name.
            if (x < 113) {
                leader_right = std::max(leader_right, x);
            } else {
                unit_left = std::min(unit_left, x);
                unit_right = std::max(unit_right, x);
            }
        }
    }
    // The leader's field is then 100 pixels wide from x 7, so its last column is 106. The lower
    // bound makes sure that the name was cut to the field and not dropped or cut much shorter.
    EXPECT_GT(leader_right, 90) << "the leader's name fills its field";
    EXPECT_LE(leader_right, 107) << "and ends before the unit's name";
    EXPECT_EQ(unit_left, 113);
    EXPECT_LE(unit_right, 319) << "the unit's name stays in its panel";
}

TEST(UnitBoxHeader, NamesStandWholeWhereverTheRowHasRoomForBoth)
{
    // The row ends at x 312 and 6 pixels stay between the names. A 111-pixel leader's name moves
    // the unit's to 7 + 111 + 6 = 124 with 188 left. A unit's name of 240 moves left to 312 - 240
    // = 72. One of 250 would need x 62, but the leader's name allows only 63, so it gets 249. The
    // unit's width is the room it has, which may exceed the text.
    const struct {
        int side, leader, unit;
        HeaderNames places;
    } cases[] = {
        {0, 80, 100, {7, 80, 113, 199}},  // both at their places
        {1, 90, 100, {20, 90, 126, 186}},
        {0, 111, 100, {7, 111, 124, 188}},  // a long leader's name moves the unit's right
        {0, 50, 240, {7, 50, 72, 240}},     // a long unit's name moves left
        {0, 50, 250, {7, 50, 63, 249}},     // too long for the row: the unit's is shortened
        {0, 200, 200, {7, 100, 113, 199}},  // both: the leader's keeps its field
        {1, 200, 40, {20, 200, 226, 86}},
    };
    for (const auto& c : cases) {
        const HeaderNames got = unit_box_header_names(c.side, c.leader, c.unit);
        EXPECT_EQ(got.leader_x, c.places.leader_x) << c.side << " " << c.leader << " " << c.unit;
        EXPECT_EQ(got.leader_width, c.places.leader_width) << c.side << " " << c.leader << " " << c.unit;
        EXPECT_EQ(got.unit_x, c.places.unit_x) << c.side << " " << c.leader << " " << c.unit;
        EXPECT_EQ(got.unit_width, c.places.unit_width) << c.side << " " << c.leader << " " << c.unit;
        // The gap is checked for every row, so a new row with wrong expected places still cannot
        // let the names overlap.
        EXPECT_GE(got.unit_x, got.leader_x + got.leader_width + 6) << "the names never touch";
    }
}

// Names as long as the demo's longest, with the letters the drawer kerns, in
// the game's own font.
TEST_F(DemoPanels, TheDemoNamesShowWholeInTheHeader)
{
    // Whichever leader the box shows for the unit: every leader takes the name.
    for (int i = 0; i < gNumLeaders; ++i) {
        (void)std::snprintf(gLeaderTable[i].name, sizeof gLeaderTable[i].name, "%s", "Lafayette Ashcombe");
    }
    // Any record would do for measuring, because all leaders now carry the same name.
    const LeaderData& leader = gLeaderTable[0];
    (void)std::snprintf(gUnitDataTable[own_].name, sizeof gUnitDataTable[own_].name, "%s", "2nd Lanark Sharpshooters");
    std::fill(screen_.begin(), screen_.end(), 0);
    VOK_paint_unit_box(0, 0, 365);
    // The places are worked out from the widths in the game's font, so the expected text can be
    // drawn exactly where the box should have put it.
    const HeaderNames places = unit_box_header_names(0, fitted_text_width(leader.name, small_font),
                                                     fitted_text_width(gUnitDataTable[own_].name, small_font));
    // The names are drawn on a blank picture of their own. A letter missing or moved in the box
    // then shows as a differing pixel.
    std::vector<std::uint8_t> whole(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawString(leader.name, small_font, whole.data(), places.leader_x, 365 + 63, nullptr, 0), DRAW_DONE);
    EXPECT_EQ(DrawString(gUnitDataTable[own_].name, small_font, whole.data(), places.unit_x, 365 + 63, nullptr, 0),
              DRAW_DONE);
    int ink = 0;
    for (int y = 365 + 63; y < 365 + 73; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Only the pixels inked in the expected picture are compared, since the box has its
            // backdrop around the letters.
            if (whole[at(x, y)]) {
                ++ink;
                EXPECT_EQ(screen_[at(x, y)], whole[at(x, y)]) << x << "," << y;
            }
        }
    }
    // Without this the loop would pass if nothing had been drawn into the expected picture.
    EXPECT_GT(ink, 150);
}

TEST(UnitBoxFigures, TheWeaponsFiguresAreLabelled)
{
    // The weapon of range 1 is described by its fire and melee strengths.
    WeaponData musket{};
    musket.power = 95;
    musket.melee_power = 100;
    musket.range = 1;
    EXPECT_EQ(weapon_figures_text(musket), "Fire 95  Melee 100");
    // The weapon that reaches further shows its range and power instead; its melee strength stays
    // 0 from the initialisation and is not printed.
    WeaponData gun{};
    gun.power = 40;
    gun.range = 3;
    EXPECT_EQ(weapon_figures_text(gun), "Range 3  Power 40");
}

// On the figures page the weapon's name stands whole: a second name too long
// for its row gives way to the name; the figures under it carry their labels,
// and the men now stand before the men at the start.
TEST_F(DemoPanels, TheFiguresPageShowsTheWeaponsNameWholeAndItsFiguresLabelled)
{
    UnitData& u = gUnitDataTable[own_];
    // The weapon's index is used on the table directly, so a unit without a weapon has to stop the
    // test here.
    ASSERT_GE(u.weapon_addr, 0);
    WeaponData& w = gWeaponTable[static_cast<std::size_t>(u.weapon_addr)];
    (void)std::snprintf(w.name, sizeof w.name, "%s", "Enfield Rifle");
    (void)std::snprintf(w.name2, sizeof w.name2, "%s", "Pattern 1853 rifle-musket");
    // Range 1 selects the fire and melee wording. The two strengths differ, 380 and 420, so that
    // swapping them would be noticed.
    w.range = 1;
    u.men = 380;
    u.men_start = 420;
    toggle_panel_page_state(1);
    std::fill(screen_.begin(), screen_.end(), 0);
    paint_both();
    // The corner of the weapon part, 843, on the screen. All positions below are the part's own,
    // added to it.
    const int ox = 77;
    const int oy = 365 + 3;
    std::vector<std::uint8_t> expected(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawStringOneColour(44, "Enfield Rifle", small_font, expected.data(), ox + 38, oy + 5, nullptr, 0),
              DRAW_DONE);
    const std::string values = weapon_figures_text(w);
    // The figures are aligned to the right: starting at 140 less their width, they end at column
    // 140 of the part whatever their length.
    EXPECT_EQ(DrawStringOneColour(44, values.c_str(), small_font, expected.data(),
                                  ox + 140 - GetStringWidth(values.c_str(), small_font), oy + 14, nullptr, 0),
              DRAW_DONE);
    int ink = 0;
    // The rows cover both lines, the name at 5 and the figures at 14. The second name is not in
    // the expected picture, so any of it drawn over the first name's letters would show as a
    // difference.
    for (int y = oy + 5; y < oy + 23; ++y) {
        for (int x = ox + 38; x < ox + 141; ++x) {
            if (expected[at(x, y)]) {
                ++ink;
                EXPECT_EQ(screen_[at(x, y)], expected[at(x, y)]) << x << "," << y;
            }
        }
    }
    // A floor on the ink, so that an empty expected picture cannot pass.
    EXPECT_GT(ink, 100);
    // "#Men 380/420": the men now in the four cells from x 79, the men at the start after the "/".
    std::vector<std::uint8_t> men(SCREEN_BYTES, 0);
    // The two numbers are checked where their fields stand, with room for 4 digits from x 79 and
    // for 3 from x 110. The label and the slash are not compared.
    EXPECT_EQ(DrawNumberStringOneColour(44, "380", digit_font1, men.data(), ox + 79, oy + 37, 4, nullptr), DRAW_DONE);
    EXPECT_EQ(DrawNumberStringOneColour(44, "420", digit_font1, men.data(), ox + 110, oy + 37, 3, nullptr), DRAW_DONE);
    for (int y = oy + 37; y < oy + 45; ++y) {
        for (int x = ox + 79; x < ox + 140; ++x) {
            if (men[at(x, y)]) {
                EXPECT_EQ(screen_[at(x, y)], men[at(x, y)]) << x << "," << y;
            }
        }
    }
}

TEST_F(DemoPanels, TurningAPageTwiceComesBackAndARecreatedPanelKeepsItsPages)
{
    // The page messages go through the window procedure, so this test needs a real panel window,
    // unlike those that only paint.
    register_window_class("Unit1WindowClass", Unit1WndProc, 0, CURSOR_NONE);
    WindowHandle panel = create_window("Unit1WindowClass", "", 0, 0, 365, 320, 74, NO_WINDOW, 0, 0);
    ASSERT_NE(panel, NO_WINDOW);
    EXPECT_EQ(panel_page_table[1].page_state, 1);
    // The message names the weapon area, and only entry 1 is expected to change: from state 1, the
    // first page, to 2, the second, and back with the next message.
    send_window_message(panel, MSG_PANEL_PART, AREA_PAGE_WEAPON_1, 0);
    EXPECT_EQ(panel_page_table[1].page_state, 2);
    EXPECT_EQ(weapon_page_shows_page2(0), 1);
    send_window_message(panel, MSG_PANEL_PART, AREA_PAGE_WEAPON_1, 0);
    EXPECT_EQ(panel_page_table[1].page_state, 1);
    // All three pages at once; the order button does not turn with them.
    send_window_message(panel, MSG_PANEL_PART, AREA_ALL_PAGES, 0);
    // The weapon page was back at 1, so all three pages stood alike and now stand at 2. Entry 3 is
    // a button, where 2 would mean pressed.
    EXPECT_EQ(panel_page_table[0].page_state, 2);
    EXPECT_EQ(panel_page_table[2].page_state, 2);
    EXPECT_EQ(panel_page_table[3].page_state, 1);
    // The map's click and the menu's Toggle Data turn them through one routine.
    toggle_unit_panel_page(0);
    // One call takes the pages from 2 to 1 and the next takes them back to 2, which is the state
    // the recreated window has to show.
    EXPECT_EQ(panel_page_table[0].page_state, 1);
    EXPECT_EQ(panel_page_table[1].page_state, 1);
    toggle_unit_panel_page(0);
    EXPECT_EQ(panel_page_table[2].page_state, 2);
    destroy_window(panel);
    // Destroying the window must also clear the record of it, or later code would be handed a dead
    // handle.
    EXPECT_EQ(unit_panel_window(0), NO_WINDOW);
    panel = create_window("Unit1WindowClass", "", 0, 0, 365, 320, 74, NO_WINDOW, 0, 0);
    // The page states live in panel_page_table and not in the window, so making a new window must
    // not set them back to 1.
    EXPECT_EQ(panel_page_table[0].page_state, 2);
    EXPECT_EQ(panel_page_table[1].page_state, 2);
    EXPECT_EQ(panel_page_table[2].page_state, 2);
    destroy_window(panel);
    reset_window_layer();
}

TEST_F(DemoPanels, AClickOnTheFirstPanelsWeaponPageClearsTheMessageBar)
{
    register_window_class("Unit1WindowClass", Unit1WndProc, 0, CURSOR_NONE);
    register_window_class("MessageBarClass", MessageBarWndProc, 0, CURSOR_NONE);
    const WindowHandle bar = create_window("MessageBarClass", "", 0, 194, 440, 257, 23, NO_WINDOW, 0, 0);
    const WindowHandle panel = create_window("Unit1WindowClass", "", 0, 0, 365, 320, 74, NO_WINDOW, 0, 0);
    ASSERT_NE(panel, NO_WINDOW);
    ASSERT_EQ(message_bar_window(), bar);
    // Areas set up earlier are dropped, so that the rectangle added next is the only one that can
    // take the click.
    clear_mouse_click_areas();
    add_mouse_click_area(AREA_PAGE_WEAPON_1, 100, 10, 200, 60, 0, 0, panel);
    // Some text has to be showing first, or the empty bar at the end would prove nothing.
    draw_message_bar_text(bar, "the weapon page's help");
    // The point (150, 30) lies inside the weapon area just added. A real mouse message is sent
    // here, because clearing the bar is tied to the click and not to the page routine alone.
    send_window_message(panel, MSG_LEFT_DOWN, 0, make_point_param(150, 30));
    EXPECT_EQ(panel_page_table[1].page_state, 2) << "the page turned";
    EXPECT_STREQ(message_bar_shown_text(), "");
    clear_mouse_click_areas();
    destroy_window(panel);
    destroy_window(bar);
    reset_window_layer();
}

TEST_F(DemoPanels, TheRallyButtonActsOnlyForAUnitThatMayChargeOrIsRouted)
{
    register_window_class("Unit1WindowClass", Unit1WndProc, 0, CURSOR_NONE);
    const WindowHandle panel = create_window("Unit1WindowClass", "", 0, 0, 365, 320, 74, NO_WINDOW, 0, 0);
    UnitData& u = gUnitDataTable[own_];
    UnitTypeData& type = gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)];
    // The unit type's record is changed for the cases below, so its value is kept and restored at
    // the end.
    const int can_rally = type.can_rally;
    // State 1 is the button let go and 2 the button pressed in. Either too few points or a type
    // that cannot charge is enough to refuse. The accepted case must stay last, because the second
    // press after the loop starts from the charge it leaves ordered.
    const struct {
        const char* name;
        int move_points;
        int charges;
        int pressed_after;  // the button entry's state after one press
        int charge_after;
    } cases[] = {
        {"no action points", 0, 1, 1, 0},
        {"one action point", 1, 1, 1, 0},
        {"a unit type that does not charge", 12, 0, 1, 0},
        {"a charging unit with points left", 12, 1, 2, 1},
    };
    // Unit state, points, button and order are set anew for each row, so no case inherits from the
    // one before.
    for (const auto& c : cases) {
        u.state = UNIT_GOOD_ORDER;
        u.move_points = c.move_points;
        type.can_rally = c.charges;
        panel_page_table[3].page_state = 1;
        gChargeOrdered = 0;
        rally_unit(panel, 3, AREA_RALLY_1, 1);
        EXPECT_EQ(panel_page_table[3].page_state, c.pressed_after) << c.name;
        EXPECT_EQ(gChargeOrdered, c.charge_after) << c.name;
    }
    // A second press takes the charge back.
    rally_unit(panel, 3, AREA_RALLY_1, 1);
    // Taking the charge back has to undo both halves: the button is let go and the order is
    // withdrawn.
    EXPECT_EQ(panel_page_table[3].page_state, 1);
    EXPECT_EQ(gChargeOrdered, 0);
    type.can_rally = can_rally;
    destroy_window(panel);
    reset_window_layer();
}

// The answering function captures nothing, so what it hears is kept at namespace level. Captions
// and texts are pushed together, so equal indexes belong to the same question.
std::vector<std::string> g_asked_captions;
std::vector<std::string> g_asked_texts;

// Starts a fresh record and answers every question with no, so the tests can read what was asked
// without accepting anything. A test that calls this sets the hook back to null when it ends.
void record_questions()
{
    g_asked_captions.clear();
    g_asked_texts.clear();
    host_hooks.scripted_answer = [](int, const char* caption, const char* text) -> int {
        g_asked_captions.push_back(caption);
        g_asked_texts.push_back(text);
        return BOX_NO;
    };
}

TEST_F(DemoPanels, ARoutedUnitThatAlreadyTriedIsToldSoAndNothingChanges)
{
    register_window_class("Unit1WindowClass", Unit1WndProc, 0, CURSOR_NONE);
    const WindowHandle panel = create_window("Unit1WindowClass", "", 0, 0, 365, 320, 74, NO_WINDOW, 0, 0);
    record_questions();
    const std::vector<std::string>& asked = g_asked_texts;
    UnitData& u = gUnitDataTable[own_];
    u.state = UNIT_ROUTED;
    // A routed unit with no points left counts as one that has already tried.
    u.move_points = 0;
    // A copy and not a reference, so that the fields can be compared after the call.
    const UnitData before = u;
    panel_page_table[3].page_state = 1;
    rally_unit(panel, 3, AREA_RALLY_1, 1);
    // This must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Sir, you already tried that once.\nThe men just will not do it.");
    EXPECT_EQ(u.state, before.state);
    EXPECT_EQ(u.move_points, before.move_points);
    EXPECT_EQ(u.status_flags, before.status_flags);
    EXPECT_EQ(u.organization, before.organization);
    EXPECT_EQ(u.health, before.health);
    // The refusal must not leave the button pressed in.
    EXPECT_EQ(panel_page_table[3].page_state, 1);
    host_hooks.scripted_answer = nullptr;
    destroy_window(panel);
    reset_window_layer();
}

// A rally that costs as many Army morale points as the side has is offered;
// one point more is refused with the points named.
TEST_F(DemoPanels, ARallyCostingAllTheSidesPointsIsOfferedAndOneMoreIsRefused)
{
    register_window_class("Unit1WindowClass", Unit1WndProc, 0, CURSOR_NONE);
    const WindowHandle panel = create_window("Unit1WindowClass", "", 0, 0, 365, 320, 74, NO_WINDOW, 0, 0);
    UnitData& u = gUnitDataTable[own_];
    u.state = UNIT_ROUTED;
    // With its full movement the unit has not used its attempt, so the cost in morale is what
    // decides.
    u.move_points = gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].movement;
    // The cost comes from the rules and is not written out here. It must be above zero, or one
    // point less than the cost would be a negative supply of points.
    const int cost = VOK_get_rally_pts(own_);
    ASSERT_GT(cost, 0);
    const char* const kTooLow = "Morale in camp is too low for that, General.";
    for (const int short_by : {0, 1}) {
        record_questions();
        // The side gets exactly the cost in the first pass and one point less in the second, which
        // puts the bound between enough and too little.
        CurrentScenario.morale[0] = cost - short_by;
        panel_page_table[3].page_state = 1;
        rally_unit(panel, 3, AREA_RALLY_1, 1);
        // Exactly one box appears in both passes; only the caption tells the offer from the
        // refusal. The answer is no, so the offer is turned down before the second pass.
        ASSERT_EQ(g_asked_captions.size(), 1u) << short_by;
        if (short_by) {
            EXPECT_EQ(g_asked_captions[0], kTooLow);
            EXPECT_EQ(g_asked_texts[0], std::to_string(cost) + " Army morale points are needed.  You have " +
                                            std::to_string(cost - 1) + ".\nUnable to rally\n");
        } else {
            EXPECT_NE(g_asked_captions[0], kTooLow);
        }
        // The button is pressed while the question is up and let go after it.
        EXPECT_EQ(panel_page_table[3].page_state, 1);
    }
    host_hooks.scripted_answer = nullptr;
    destroy_window(panel);
    reset_window_layer();
}

TEST_F(DemoPanels, TheNameChangeDialogIsNotOfferedBetweenMachines)
{
    // The function handed over captures nothing, but it can use a static local. The count is set
    // again on the next line because a static keeps its value if the test is run more than once in
    // one process.
    static int g_shown = 0;
    g_shown = 0;
    set_name_change_chooser([](NameChangeRequest& request) {
        ++g_shown;
        // The limit of 99 is above the text's length, so the size of the request's field is what
        // cuts the name.
        copy_name_to_field(request.name, sizeof request.name, "A name much longer than its field", 99);
        return 1;
    });
    // Only the plain game against the computer offers the change; each of the other sessions and
    // the editor is enough to refuse it.
    const struct {
        const char* name;
        int session;
        int machines;
        int edit;
        int offered;
    } cases[] = {
        {"against the computer", 0, 1, 0, 1}, {"hot seat", 1, 1, 0, 0}, {"e-mail", 2, 1, 0, 0}, {"network", 3, 2, 0, 0},
        {"in the editor", 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        gSessionType = c.session;
        gNumMachines = c.machines;
        gEditMode = c.edit;
        EXPECT_EQ(name_change_offered(1), c.offered) << c.name;
        // Opening makes the same decision for itself, so a caller that skips the question still
        // gets 0 and no dialog.
        EXPECT_EQ(open_name_change_dialog(1), c.offered) << c.name;
    }
    // The loop ended with the editor's settings, which would refuse the calls further down.
    gSessionType = 0;
    gNumMachines = 1;
    gEditMode = 0;
    // Five calls were made and the chooser ran for one, so a refusal happens before anybody is
    // asked.
    EXPECT_EQ(g_shown, 1);
    // The new name is a game message; until it is carried out nothing changed.
    EXPECT_STRNE(gUnitDataTable[own_].name, "A name much longer t");
    // The change is applied here, when the queued message is carried out.
    process_game_messages();
    // The edit holds 20 characters; the unit and its organisation take them.
    EXPECT_STREQ(gUnitDataTable[own_].name, "A name much longer t");
    const int org = gUnitDataTable[own_].org_addr;
    // A unit may belong to no organisation, and then there is no second name to check.
    if (org >= 0) {
        EXPECT_STREQ(gOrgTable[org].name, "A name much longer t");
    }
    // A leader's record keeps 18 of them.
    EXPECT_EQ(open_name_change_dialog(0), 1);
    // The leader's change is a queued message too, so it has to be processed before the record is
    // read.
    process_game_messages();
    NameChangeRequest request;
    ASSERT_TRUE(prepare_name_change(0, &request));
    // The leader is found through the request, which names the record the dialog acts on. Eighteen
    // characters of the text end just after "longer".
    EXPECT_STREQ(gLeaderTable[request.leader_index].name, "A name much longer");
    // The enemy's panel names the enemy unit; a code of no panel part is refused.
    ASSERT_TRUE(prepare_name_change(5, &request));
    // The code decides whose name is meant: 0 the leader and 1 the unit of the first panel, 5 the
    // unit of the second.
    EXPECT_EQ(request.unit, enemy_);
    EXPECT_FALSE(prepare_name_change(2, &request));
    // The chooser is removed so that later tests get the drawn dialog again.
    set_name_change_chooser(nullptr);
}

// The drawn dialog on the headless ImGui layer: the edit takes 20
// characters however many are typed, Enter confirms, Escape cancels.
std::vector<std::function<void()>> g_dialog_steps;
// The next step to run. It must be set to 0 whenever the list is refilled.
std::size_t g_dialog_next = 0;

// Press and release are separate steps, so at least one frame is drawn between them and the dialog
// sees the key go down and come up.
void press_key(int key)
{
    g_dialog_steps.push_back([key] { imgui_key(key, true); });
    g_dialog_steps.push_back([key] { imgui_key(key, false); });
}

TEST_F(DemoPanels, TheDrawnDialogKeepsItsFieldToTwentyCharacters)
{
    open_imgui_headless();
    g_dialog_steps.clear();
    g_dialog_next = 0;
    // While the dialog waits, each idle call moves the clock on, draws one frame and then feeds
    // one step. Input given here is therefore seen by the next frame. Once the list is used up the
    // frames go on without input.
    host_hooks.idle_step = [](int) {
        advance_manual_clock(20);
        draw_imgui_overlay(nullptr);
        if (g_dialog_next < g_dialog_steps.size()) {
            g_dialog_steps[g_dialog_next++]();
        }
    };
    const std::string before = gUnitDataTable[own_].name;
    // An empty step lets the dialog be drawn once before the first key arrives.
    g_dialog_steps.push_back([] {});
    press_key(KEY_ESCAPE);
    // The call returns only when the dialog is closed, so all of its input has to be queued
    // beforehand.
    EXPECT_EQ(open_name_change_dialog(1), 0);
    // Messages are processed after the cancel as well, so a change queued by mistake would show up
    // in the next check.
    process_game_messages();
    EXPECT_EQ(gUnitDataTable[own_].name, before);

    g_dialog_steps.clear();
    g_dialog_next = 0;
    g_dialog_steps.push_back([] {});
    // The field opens with the current name in it. As many backspaces as the field is long are
    // enough to empty it, and any left over do nothing.
    for (int i = 0; i < NAME_CHANGE_FIELD_LEN; ++i) {
        press_key(KEY_BACKSPACE);
    }
    // Thirty letters are typed, a to z and then a to d. The first twenty end with t, and the rest
    // must be ignored and not replace earlier ones.
    for (int i = 0; i < 30; ++i) {
        g_dialog_steps.push_back([i] { imgui_typed_char(static_cast<unsigned>('a' + i % 26)); });
    }
    // One more frame passes before Enter, so the last letter has been taken in by then.
    g_dialog_steps.push_back([] {});
    press_key(KEY_RETURN);
    EXPECT_EQ(open_name_change_dialog(1), 1);
    process_game_messages();
    EXPECT_STREQ(gUnitDataTable[own_].name, "abcdefghijklmnopqrst");
    close_imgui_layer();
}

// The portrait sheets are written for people to look at; every portrait is
// cut, drawn (no cell left blank) and kept inside its sheet: the big weapons'
// last row runs three rows past the sheet and is clipped to it.
TEST(UnitBoxPortraits, EverySheetIsCutInsideItsPageAndPictured)
{
    use_demo_pictures();
    load_unit_box_portraits();
    std::string error;
    Palette palette{};
    std::vector<std::uint8_t> pixels;
    // Each sheet is built and written with its own palette, as the pixels are only indexes. The
    // file takes the sheet's name up to the dot.
    for (int sheet = 0; sheet < NUM_UNIT_BOX_SHEETS; ++sheet) {
        std::string name = unit_box_sheet_name(sheet);
        palette = demo_picture_palette(name.c_str());
        build_unit_box_sheet(sheet, palette, &pixels);
        ASSERT_TRUE(write_screen_png("portraits-" + name.substr(0, name.find('.')), pixels.data(), SCREEN_PITCH,
                                     SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
    }
    // The leaders of both sides share one array, with side 1 following directly after side 0, so
    // its set starts NUM_LEADER_PORTRAITS further on.
    const struct {
        const char* set;
        const Sprite* sprites;
        int count;
    } sets[] = {
        {"small weapons", weapon_small_sprites, NUM_WEAPON_SPRITES},
        {"big weapons", weapon_big_sprites, NUM_WEAPON_SPRITES},
        {"terrain", terrain_portrait_sprites, NUM_TERRAIN_PORTRAITS},
        {"side 0 leaders", leader_portrait_sprites, NUM_LEADER_PORTRAITS},
        {"side 1 leaders", leader_portrait_sprites + NUM_LEADER_PORTRAITS, NUM_LEADER_PORTRAITS},
    };
    for (const auto& set : sets) {
        for (int i = 0; i < set.count; ++i) {
            const Sprite& s = set.sprites[i];
            // The pixels are read below, so a portrait that was not cut has to stop the test here.
            ASSERT_NE(s.pixels, nullptr) << set.set << " " << i;
            EXPECT_LE(s.x + s.width, SCREEN_PITCH) << set.set << " " << i;
            EXPECT_LE(s.y + s.height, SCREEN_ROWS) << set.set << " " << i;
            int inked = 0;
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    // A sprite points into its sheet, so going down one row means a step of the
                    // sheet's pitch and not of the sprite's width.
                    inked += s.pixels[y * SCREEN_PITCH + x] != 0;
                }
            }
            // More than half of the pixels must be drawn, which an empty or nearly empty cell
            // cannot reach.
            EXPECT_GT(inked, s.width * s.height / 2) << set.set << " " << i;
        }
    }
    // Portrait 20 is in the clipped last row and keeps 23 - 3 = 20 rows, while 19 still has its
    // full height.
    EXPECT_EQ(weapon_big_sprites[20].height, 20);
    EXPECT_EQ(weapon_big_sprites[19].height, 23);
}

}  // namespace
