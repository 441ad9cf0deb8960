// The vok unit box: header, parts and pages, portraits and the value-to-picture steps.
#include "view/vok/vok_unit_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/command_range.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/unit_state.h"
#include "ui/interface_inks.h"
#include "view/button_bar1.h"
#include "view/hex_tiles.h"
#include "view/screen_sprites.h"
#include "view/unit_panels.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"

// Draws the unit box of either side: backdrop and header names, then the leader, weapon, terrain
// and order-button parts, on to screen_buffer. Portrait sheets are loaded into pages held here and
// cut into sprite sets that point into them, so loading must come before drawing and a page must
// outlive its sprites. A page drawer takes its side from the part number, finds the unit through
// box_unit and draws nothing for a unit that is not visible. VOK_paint_unit_box also moves the
// selected hex on to the box's unit, which the terrain pages read afterwards. The step functions
// between them turn game values into picture numbers and pip counts without drawing.
Sprite weapon_small_sprites[NUM_WEAPON_SPRITES];
Sprite weapon_big_sprites[NUM_WEAPON_SPRITES];
Sprite terrain_portrait_sprites[NUM_TERRAIN_PORTRAITS];
// Side 0's portraits fill the first half and side 1's the second, so portrait p of a side is at
// side * NUM_LEADER_PORTRAITS + p.
Sprite leader_portrait_sprites[2 * NUM_LEADER_PORTRAITS];

namespace {

constexpr int kSheetLoadError = -73;
constexpr int kStarStep = 11;
// The bar length that stands for the whole starting strength; strength_bar_value scales to it.
constexpr int kBarFull = 84;
constexpr int kSupplyRowEnd = 32;  // the organisation picture's x
// The header's names: their row, the gap between them and where the row ends
// inside the box's frame.
constexpr int kHeaderNameY = 63;
constexpr int kHeaderNameGap = 6;
constexpr int kHeaderNameEnd = 312;
// The weapon's rows on the figures page.
constexpr int kWeaponRowStart = 38;
constexpr int kWeaponRowEnd = 140;

// The pages the portraits point into, and the light the terrain was cut for.
std::vector<std::uint8_t> g_weapon_small_page;
std::vector<std::uint8_t> g_weapon_big_page;
std::vector<std::uint8_t> g_terrain_page;
std::vector<std::uint8_t> g_leader_pages[2];
// Minus one means that no terrain sheet has been cut; otherwise it is the value of
// vok_map_is_night() at the last successful cut.
int g_terrain_light = -1;

// Part numbers in a side's four entries.
constexpr int kLeaderPart = 0;
constexpr int kWeaponPart = 1;
constexpr int kTerrainPart = 2;
constexpr int kButtonPart = 3;

// Fills the page with one full-screen picture. The page is sized before the read, so it is no
// longer empty even when the read fails, and the empty() tests below then count it as loaded. The
// false return keeps callers from cutting sprites out of a page that was not read.
bool load_sheet_page(const char* name, std::vector<std::uint8_t>* page)
{
    const char* path = host_hooks.find_pics_file(name);
    page->assign(SCREEN_BYTES, 0);
    std::vector<std::uint8_t> scratch(SCREEN_BYTES);
    if (!path || load_lbm_fullscreen(path, page->data(), nullptr, scratch.data()) != PICTURE_LOADED) {
        fatal_error(kSheetLoadError, path ? path : name, __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Cuts count cells of a sheet into a set; a cell past the sheet is clipped to it.
template <class CellOf>
void cut_portraits(Sprite* set, int count, const std::vector<std::uint8_t>& page, CellOf cell_of)
{
    int counter = 0;
    for (int i = 0; i < count; ++i) {
        const SpriteCell c = cell_of(i);
        add_sprite_slot(set, &counter, c.x, c.y, c.width, c.height, c.transparent, count);
    }
    // The set is bound to the page's raw storage, so the vector must not be reallocated or cleared
    // while these sprites are in use.
    bind_sprite_table(counter, set, page.data());
}

bool unit_in_table(int unit)
{
    return unit >= 0 && unit < gNumUnits;
}

// The box of the player to move follows CurrentHex and the other box EnemyHex, so the two sides
// trade variables whenever CurrentPlayer changes.
int box_hex(int side)
{
    return side == CurrentPlayer ? CurrentHex : EnemyHex;
}

bool unit_shown(int unit)
{
    // The range test comes first, so the visibility rule is not asked about -1 or an index past
    // the table.
    return unit_in_table(unit) && VOK_is_unit_visible(unit) != 0;
}

// The unit of a page drawer: the part's side is the entry's half of the table.
int part_side(int part)
{
    return part >= 4 ? 1 : 0;
}

PanelPart& entry_of(int part)
{
    // A part number out of range is pulled to the nearest entry, so the reference returned is
    // within the table.
    return panel_page_table[std::clamp(part, 0, NUM_PANEL_PARTS - 1)];
}

// A page drawn for a unit leaves its entry on page 1 unless it shows page 2.
void mark_page_one(int part)
{
    PanelPart& e = entry_of(part);
    if (e.page_state != 2) {
        e.page_state = 1;
    }
}

void put_part(int row, int x, int y)
{
    // A row that the loaded part sheet does not hold is skipped, so a short or missing sheet costs
    // pictures but does not read past the table.
    if (row >= 0 && row < screen_part_count) {
        PutSprite(row, screen_part_sprites, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
    }
}

void put_number(int value, const DigitFont* font, int x, int y, int cells)
{
    if (!font) {
        return;
    }
    // Sixteen characters hold any 32-bit number with its sign and terminator.
    char text[16];
    (void)std::snprintf(text, sizeof text, "%d", value);
    DrawNumberString(text, font, screen_buffer, x, y, cells, nullptr, 0);
}

// The pages' texts stand on parchment or a light view: one dark ink reads
// there whatever the font's own colours.
void put_text(const char* text, const BitmapFont* font, int x, int y, const ClipBox* clip = nullptr)
{
    if (font) {
        DrawStringOneColour(INTERFACE_INK, text, font, screen_buffer, x, y, clip, 0);
    }
}

// A number on the parchment pages, in the ink of their labels.
void put_number_ink(int value, int x, int y, int cells)
{
    if (!digit_font1) {
        return;
    }
    char text[16];
    (void)std::snprintf(text, sizeof text, "%d", value);
    DrawNumberStringOneColour(INTERFACE_INK, text, digit_font1, screen_buffer, x, y, cells, nullptr);
}

void put_text_right(const char* text, const BitmapFont* font, int right, int y)
{
    if (font) {
        // The text ends just before right: with a width of 20 and right at 31 it starts at 11.
        put_text(text, font, right - GetStringWidth(text, font), y);
    }
}

const BitmapFont* label_font()
{
    return font9;
}
const BitmapFont* caption_font()
{
    return font6;
}
// The weapon's name and values: the font of the header's names, whose words
// stand apart.
const BitmapFont* weapon_font()
{
    return small_font;
}

// Null when the unit's weapon index is outside the table, so callers must test the result before
// reading it.
const WeaponData* unit_weapon_row(const UnitData& u)
{
    if (u.weapon_addr < 0 || u.weapon_addr >= static_cast<int>(gWeaponTable.size())) {
        return nullptr;
    }
    return &gWeaponTable[static_cast<std::size_t>(u.weapon_addr)];
}

// Null for an index outside the table; the pictures page then falls back to picture 0.
const UnitTypeData* unit_type_row(const UnitData& u)
{
    if (u.unittype_addr < 0 || u.unittype_addr >= static_cast<int>(gUnitTypeTable.size())) {
        return nullptr;
    }
    return &gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)];
}

// The morale shown: worked out afresh, never stored by a paint.
int shown_morale(int unit)
{
    return VOK_f_calculate_morale(unit);
}

// The two boxes need opposite previews: the box of the player to move uses the one on the enemy,
// the other box the one on the current unit.
int fire_preview(int unit, int side)
{
    return side == CurrentPlayer ? VOK_fire_power_preview_on_enemy(unit) : VOK_fire_power_preview_on_current(unit);
}

int condition_night()
{
    // The weapon purchase phase takes the day pictures whatever the light on the map.
    return CurrentPhase != PHASE_WEAPON_PURCHASE && vok_map_is_night() ? 1 : 0;
}

void draw_stars(const LeaderData& effective, int side, int x, int y)
{
    // Stars climb from the bottom, full ones first. Rating 500 gives two full stars at y + 46 and
    // y + 35 and a half star at y + 24. With steps of 11 the fifth star stands at y + 2, and the
    // test on yoff stops a sixth from leaving the panel.
    const StarCount stars = leader_stars(leader_star_rating(effective));
    int yoff = 46;
    for (int i = 0; i < stars.full + stars.half && yoff >= 0; ++i, yoff -= kStarStep) {
        put_part((i < stars.full ? PART_STAR_FULL : PART_STAR_HALF) + 2 * side, x + 48, y + yoff);
    }
}

void draw_record_icons(int value, int x, int y)
{
    // Big icons stand 8 pixels apart and the small ones follow the last big one, 7 apart. A value
    // of 17 gives one big icon at x + 10 and three small ones at x + 16, x + 23 and x + 30.
    const RecordIcons icons = unit_record_icons(value);
    for (int i = 0; i < icons.big; ++i) {
        put_part(PART_RECORD_BIG, x + 10 + 8 * i, y + 46);
    }
    for (int i = 0; i < icons.small; ++i) {
        put_part(PART_RECORD_SMALL, x + 8 + 8 * icons.big + 7 * i, y + 46);
    }
}

}  // namespace

// ---- portraits ----

void load_weapon_portraits()
{
    // The two sheets are loaded independently, so a failure of the small one does not keep the big
    // one from being cut.
    if (load_sheet_page(weapon_small_sheet, &g_weapon_small_page)) {
        cut_portraits(weapon_small_sprites, NUM_WEAPON_SPRITES, g_weapon_small_page, weapon_small_cell);
    }
    if (load_sheet_page(weapon_big_sheet, &g_weapon_big_page)) {
        cut_portraits(weapon_big_sprites, NUM_WEAPON_SPRITES, g_weapon_big_page, weapon_big_cell);
    }
}

void load_terrain_portraits()
{
    const int night = vok_map_is_night();
    // The sheet in use already matches the light, so repeated calls from the drawers cost no file
    // read.
    if (night == g_terrain_light) {
        return;
    }
    if (load_sheet_page(night ? terrain_night_sheet : terrain_day_sheet, &g_terrain_page)) {
        cut_portraits(terrain_portrait_sprites, NUM_TERRAIN_PORTRAITS, g_terrain_page, terrain_cell);
        // Recorded after a successful cut alone, so a failed load is tried again at the next call.
        g_terrain_light = night;
    }
}

void refresh_terrain_portraits()
{
    // Switches the sheet once terrain has been loaded, but does not start the first load; that is
    // left to load_terrain_portraits and load_unit_box_portraits.
    if (!g_terrain_page.empty()) {
        load_terrain_portraits();
    }
}

void load_leader_portraits()
{
    for (int side = 0; side < 2; ++side) {
        if (load_sheet_page(leader_sheets[side], &g_leader_pages[side])) {
            cut_portraits(leader_portrait_sprites + static_cast<std::ptrdiff_t>(side) * NUM_LEADER_PORTRAITS,
                          NUM_LEADER_PORTRAITS, g_leader_pages[side], leader_cell);
        }
    }
}

void load_unit_box_portraits()
{
    // The small page answers for both weapon sheets and side 0's page for both leader sheets,
    // because each pair is loaded together. Terrain is asked for every time, since the light may
    // have changed, and returns early when it has not.
    if (g_weapon_small_page.empty()) {
        load_weapon_portraits();
    }
    if (g_leader_pages[0].empty()) {
        load_leader_portraits();
    }
    load_terrain_portraits();
}

void reset_unit_box()
{
    g_weapon_small_page.clear();
    g_weapon_big_page.clear();
    g_terrain_page.clear();
    g_leader_pages[0].clear();
    g_leader_pages[1].clear();
    // Without this the next load would see an unchanged light and return with no terrain page.
    g_terrain_light = -1;
    // The sprites still point into the pages cleared above, so they are blanked as well; the
    // drawers test pixels for null before using a portrait.
    for (Sprite* set : {weapon_small_sprites, weapon_big_sprites}) {
        std::fill(set, set + NUM_WEAPON_SPRITES, Sprite{});
    }
    std::fill(std::begin(terrain_portrait_sprites), std::end(terrain_portrait_sprites), Sprite{});
    std::fill(std::begin(leader_portrait_sprites), std::end(leader_portrait_sprites), Sprite{});
}
RESET_ENTRY(reset_unit_box);

// ---- steps ----

int leader_star_rating(const LeaderData& leader)
{
    // Organisation and loyalty weigh 3 each and influence 4, scaled by current health out of 99.
    // Organisation 60, loyalty 50 and influence 40 sum to 490; at health 50 that is 49 * 50 / 99 =
    // 24.7, cut to 24, so the rating is 240. Truncating before the final * 10 keeps ratings to
    // multiples of ten.
    const double sum = (leader.organization + leader.loyalty) * 3.0 + leader.influence * 4.0;
    const int rating = static_cast<int>(std::trunc(sum * 0.1 * leader.curr_health / 99.0)) * 10;
    return std::clamp(rating, 0, 1000);
}

// A full star is worth 200 and a remainder of 100 or more adds one half star: 240 gives one full
// star, 500 gives two and a half. The clamp to 1000 limits the result to five stars.
StarCount leader_stars(int rating)
{
    rating = std::clamp(rating, 0, 1000);
    return {rating / 200, rating % 200 >= 100 ? 1 : 0};
}

int condition_step(int kind, int value)
{
    // The upper ends of steps 0, 1 and 2 of each kind.
    static constexpr int kEnds[3][3] = {{55, 65, 86}, {40, 60, 86}, {45, 60, 71}};
    const int* ends = kEnds[std::clamp(kind, 0, 2)];
    int step = 0;
    // An end belongs to the lower step, as the test is strictly greater. For kind 0, value 55 is
    // step 0, 56 is step 1, 86 is step 2 and 87 is step 3.
    while (step < 3 && value > ends[step]) {
        ++step;
    }
    return step;
}

int condition_picture(int kind, int step, int side, int night)
{
    // Day row first (24 cells), then the night row; side 1 from x 240.
    static constexpr int kBase[2][3] = {{0, 4, 8}, {12, 16, 20}};
    // Kind 1 at step 2 for side 1 at night is 16 + 2 + 24 = 42. The clamps keep the result within
    // 0 to 47, below the first unit type picture at 48.
    return kBase[side ? 1 : 0][std::clamp(kind, 0, 2)] + std::clamp(step, 0, 3) + (night ? 24 : 0);
}

// The type pictures follow the 48 condition cells in the same sheet, 13 for each side and 26 for
// each light. Picture 5 of side 1 at night is 48 + 26 + 13 + 5 = 92.
int unit_type_picture(int panel_picture, int side, int night)
{
    const int p = std::clamp(panel_picture, 0, 12);
    return 48 + (night ? 26 : 0) + (side ? 13 : 0) + p;
}

// A big icon stands for ten points and a small one for two, so an odd last point is not shown: 17
// gives one big and three small, and 1 gives none. From 21 upwards the result stays at four big
// icons.
RecordIcons unit_record_icons(int value)
{
    if (value >= 21) {
        return {4, 0};
    }
    if (value <= 0) {
        return {0, 0};
    }
    return {value / 10, (value / 2) % 5};
}

// A supply of 13 gives two fives and three ones; a negative supply counts as none.
SupplyPips unit_supply_pips(int supply)
{
    supply = std::max(supply, 0);
    return {supply / 5, supply % 5};
}

// Scales a count of men to the bar: 250 of 500 gives 42. A starting strength of zero or less
// returns the full bar, which also avoids dividing by zero. A value above men_start gives more
// than 84, as there is no upper clamp. The product is formed in 64 bits so that large counts do
// not overflow.
int strength_bar_value(int value, int men_start)
{
    if (men_start <= 0) {
        return kBarFull;
    }
    return static_cast<int>(static_cast<long long>(std::max(value, 0)) * kBarFull / men_start);
}

// Half of the lost men are added back before dividing by the men present. With 60 of 100 men the
// ratio is (60 + 20) / 60 = 1.33, and a leader organisation of 40 gives 40 * 1.33 * 1.4, rounded
// to 75. The result stays within 1 to 99, and a unit without men gets 99 before the division.
int recovery_limit(int leader_organisation, int men, int men_start)
{
    if (men <= 0) {
        return 99;
    }
    const double ratio = (men + (men_start - men) * 0.5) / men;
    const double limit = std::round(leader_organisation * ratio * 1.4);
    return static_cast<int>(std::clamp(limit, 1.0, 99.0));
}

// The first row with the feature set decides, and a set without a row gets portrait 0. The clamp
// lets callers index the portrait set without a further test.
int terrain_portrait_of(int feature_set)
{
    for (const TransFXEntry& row : gTransFX) {
        if (row.feature_set == feature_set) {
            return std::clamp(row.portrait, 0, NUM_TERRAIN_PORTRAITS - 1);
        }
    }
    return 0;
}

// ---- the box ----

int box_unit(int side)
{
    // Turns an unset or outdated selection into -1, so callers need just one test for an empty
    // box.
    const int unit = side == CurrentPlayer ? CurrentUnit : EnemyUnit;
    return unit_in_table(unit) ? unit : -1;
}

void VOK_paint_unit_box(int side, int x, int y)
{
    if (gNumUnits <= 0) {
        return;
    }
    side = side ? 1 : 0;
    const int unit = box_unit(side);
    // The selected hex is moved to where the unit now stands. The terrain pages read it through
    // box_hex, so painting the box before its parts keeps them on the unit's own hex. This happens
    // even when the unit is not visible.
    if (unit >= 0) {
        (side == CurrentPlayer ? CurrentHex : EnemyHex) = gUnitDataTable[unit].hex;
    }
    // The backdrop goes down before the visibility test, so an empty or hidden selection wipes
    // what the box showed before.
    put_part(PART_BACKDROP + side, x, y);
    if (unit < 0 || !unit_shown(unit)) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    const LeaderData& leader = get_leader_for_unit_box(unit);
    // A part's entry is side * 4 plus its kind. Page 2 of the leader part puts the rank in the
    // header instead of the name, and page 2 of the weapon part puts the unit's second name there.
    const bool leader_page2 = panel_page_table[side * 4 + kLeaderPart].page_state == 2;
    const bool weapon_page2 = panel_page_table[side * 4 + kWeaponPart].page_state == 2;
    const char* leader_text = leader.name;
    if (leader_page2 && leader.rank_addr >= 0 && leader.rank_addr < static_cast<int>(gRankTable.size())) {
        leader_text = gRankTable[static_cast<std::size_t>(leader.rank_addr)].name;
    }
    if (!small_font) {
        return;
    }
    const char* unit_text = weapon_page2 ? u.name2 : u.name;
    const HeaderNames places = unit_box_header_names(side, fitted_text_width(leader_text, small_font),
                                                     fitted_text_width(unit_text, small_font));
    const auto draw_name = [&](const char* text, int left, int width) {
        const std::string shown = shorten_to_width(text, small_font, width);
        // The text is shortened to its field first and then clipped to it. The box's right edge is
        // inclusive, hence the - 1.
        const ClipBox box = {x + left, y + kHeaderNameY, x + left + width - 1, y + kHeaderNameY + 10};
        DrawString(shown.c_str(), small_font, screen_buffer, box.left, box.top, &box, 0);
    };
    draw_name(leader_text, places.leader_x, places.leader_width);
    draw_name(unit_text, places.unit_x, places.unit_width);
}

// Shares the header row between two names measured in pixels. For side 0 the room is 312 - 7 - 6 =
// 299, and the unit's name prefers x 113. The unit's field always runs to the end of the row.
HeaderNames unit_box_header_names(int side, int leader_width, int unit_width)
{
    const int leader_x = side ? 20 : 7;
    const int unit_place = side ? 126 : 113;
    const int room = kHeaderNameEnd - leader_x - kHeaderNameGap;
    leader_width = std::max(leader_width, 0);
    unit_width = std::max(unit_width, 0);
    if (leader_width + unit_width <= room) {
        // The unit's name moves right to clear a long leader name and left to fit its own length.
        // For side 0, widths 150 and 120 put it at 7 + 150 + 6 = 163, while widths 40 and 250 put
        // it at 312 - 250 = 62.
        const int unit_x =
            std::max(leader_x + leader_width + kHeaderNameGap, std::min(unit_place, kHeaderNameEnd - unit_width));
        return {leader_x, leader_width, unit_x, kHeaderNameEnd - unit_x};
    }
    // Both cannot stand whole: the leader's name keeps its own field and what
    // the unit's name leaves, the unit's name the rest.
    const int leader_room = std::min(leader_width, std::max(unit_place - kHeaderNameGap - leader_x, room - unit_width));
    // For side 0, widths 200 and 250 leave the leader its own field of 100 and put the unit at 113
    // with 199 pixels. Widths 200 and 150 give the leader 149, so the unit at 162 keeps its full
    // 150.
    const int unit_x = leader_x + leader_room + kHeaderNameGap;
    return {leader_x, leader_room, unit_x, kHeaderNameEnd - unit_x};
}

void VOK_draw_unit_box_parts(int selector, int side, int x, int y)
{
    side = side ? 1 : 0;
    const int unit = box_unit(side);
    if (unit < 0) {
        return;
    }
    // The side to move needs just a selected hex here, while the other side's unit must also be
    // visible.
    if (side == CurrentPlayer ? CurrentHex < 0 : (EnemyHex < 0 || !unit_shown(unit))) {
        return;
    }
    int first = selector;
    int last = selector;
    // Selector -1 draws parts 0 to 3 (side 0), -2 draws parts 4 to 7 (side 1) and -3 draws both;
    // any other value is a single part number. The loop bounds are clamped, so an out-of-range
    // selector draws nothing.
    if (selector == -1 || selector == -2 || selector == -3) {
        first = selector == -2 ? 4 : 0;
        last = selector == -1 ? 3 : 7;
    }
    for (int part = std::max(first, 0); part <= std::min(last, NUM_PANEL_PARTS - 1); ++part) {
        const int part_id = panel_part_layout_id(part);
        int px = 0;
        int py = 0;
        int pw = 0;
        int ph = 0;
        // A part without a window box in the layout has no position and is left out.
        if (!shell_hooks.find_ui_window_box(part_id, &px, &py, &pw, &ph)) {
            continue;
        }
        const int ox = x + px;
        const int oy = y + py;
        const int kind = part % 4;
        if (kind == kButtonPart) {
            // The order button belongs to the player to move, so the other side's is not drawn.
            if (part_side(part) == CurrentPlayer) {
                VOK_draw_special_order_button(part_id, part, 0, ox, oy);
            }
            continue;
        }
        const PanelPart& e = panel_page_table[part];
        // In computer or multi-machine games a selected unit that is not visible also holds back
        // the page backgrounds, for the parts of both sides. The page drawers make their own
        // visibility test.
        const bool hidden_selection = (is_ai_game_type() || gNumMachines > 1) && CurrentUnit >= 0 &&
                                      unit_in_table(CurrentUnit) && !unit_shown(CurrentUnit);
        if (!hidden_selection) {
            // The background for page 1 is one row after the base sprite and the one for page 2 is
            // two rows after it; any state other than 2 counts as page 1.
            put_part(e.base_sprite + (e.page_state == 2 ? 2 : 1), ox, oy);
        }
        if (gNumUnits <= 0) {
            continue;
        }
        switch (kind) {
        case kLeaderPart:
            draw_panel_leader_page(part_id, part, 0, ox, oy);
            break;
        case kWeaponPart:
            draw_panel_weapon_page(part_id, part, 0, ox, oy);
            break;
        case kTerrainPart:
            draw_panel_terrain_page(part_id, part, 0, ox, oy);
            break;
        default:
            break;
        }
    }
}

void VOK_draw_leader_portrait(int, int part, int, int x, int y)
{
    const int side = part_side(part);
    const int unit = box_unit(side);
    if (!unit_shown(unit)) {
        return;
    }
    // Done after the visibility test, so a hidden unit leaves the entry's page as it was.
    mark_page_one(part);
    const LeaderData& leader = get_leader_for_unit_box(unit);
    const int portrait = std::clamp(leader.portrait, 0, NUM_LEADER_PORTRAITS - 1);
    // Each side's portraits are a table of their own within the set.
    const Sprite* side_set = leader_portrait_sprites + static_cast<std::ptrdiff_t>(side) * NUM_LEADER_PORTRAITS;
    if (side_set[portrait].pixels) {
        PutSprite(portrait, side_set, screen_buffer, x + 2, y + 2, nullptr, __FILE__, __LINE__);
    }
    // The portrait comes from the unit's plain leader, but the stars rate the effective one.
    draw_stars(get_effective_leader_for_unit_box(unit), side, x, y);
}

void VOK_draw_leader_ratings(int, int part, int, int x, int y)
{
    const int side = part_side(part);
    const int unit = box_unit(side);
    if (!unit_shown(unit)) {
        return;
    }
    const LeaderData plain = get_leader_for_unit_box(unit);
    const LeaderData effective = get_effective_leader_for_unit_box(unit);
    struct Row {
        const char* label;
        int value;
        int plain;
        bool difference;
    };
    const Row rows[4] = {{"Infl", effective.influence, plain.influence, true},
                         {"Org", effective.organization, plain.organization, true},
                         {"Loyl", effective.loyalty, plain.loyalty, true},
                         {"Hlth", plain.curr_health, plain.curr_health, false}};
    for (int i = 0; i < 4; ++i) {
        const int ry = y + 5 + 11 * i;
        put_text_right(rows[i].label, label_font(), x + 31, ry);
        put_number_ink(rows[i].value, x + 34, ry, 2);
        // The number shown is the effective rating and the difference says how far it departs from
        // the plain one. Health has no such pair and shows none.
        const int d = rows[i].value - rows[i].plain;
        if (rows[i].difference && d != 0) {
            // The sign is told by the font, not by a character: digit_font2 for a gain and
            // digit_font3 for a loss. A gain of 3 takes one cell at x + 49; a loss of 12 takes two
            // cells and starts 2 pixels further left.
            put_number(std::abs(d), d > 0 ? digit_font2 : digit_font3, x + (d <= -10 ? 47 : 49), ry,
                       d <= -10 || d >= 10 ? 2 : 1);
        }
    }
    draw_record_icons(gUnitDataTable[unit].battle_points, x, y);
}

void VOK_draw_unit_pictures(int, int part, int, int x, int y)
{
    const int side = part_side(part);
    const int unit = box_unit(side);
    if (!unit_shown(unit)) {
        return;
    }
    mark_page_one(part);
    const UnitData& u = gUnitDataTable[unit];
    const int morale = shown_morale(unit);
    for (int row = 0; row < 3; ++row) {
        put_part(PART_ROW_ICONS + 3 * side + row, x + 3, y + (row == 0 ? 4 : row == 1 ? 22 : 39));
    }
    // Move points of 20000 or more are left blank, here and on the figures page.
    if (u.move_points < 20000) {
        put_number(u.move_points, digit_font1, x + 0, y + 7, 3);
    }
    put_number(fire_preview(unit, side), digit_font1, x + 10, y + 47, 3);
    const int night = condition_night();
    const UnitTypeData* type = unit_type_row(u);
    if (condition_sprite_count > 0) {
        const int pictures[4][2] = {
            {unit_type_picture(type ? type->panel_picture : 0, side, night), 115},
            {condition_picture(CONDITION_MORALE, condition_step(CONDITION_MORALE, morale), side, night), 88},
            {condition_picture(CONDITION_ORGANISATION, condition_step(CONDITION_ORGANISATION, u.organization), side,
                               night),
             32},
            {condition_picture(CONDITION_HEALTH, condition_step(CONDITION_HEALTH, u.health), side, night), 60},
        };
        for (const auto& p : pictures) {
            // The sheet may hold fewer cells than the numbering reaches, so a picture past its end
            // is skipped.
            if (p[0] < condition_sprite_count) {
                PutSprite(p[0], condition_sprites, screen_buffer, x + p[1], y + 4, nullptr, __FILE__, __LINE__);
            }
        }
    }
    const int strength = get_unit_effective_strength(unit);
    put_number(strength, digit_font1, x + 115, y + 48, 4);
    // The pips stop at the organisation picture: a large supply would
    // otherwise run over the condition pictures.
    const SupplyPips pips = unit_supply_pips(u.supply);
    int px = x + 7;
    // A five starts at most at x + 27, so five of them fill the row. Supply 13 draws fives at x +
    // 7 and x + 12, then ones at x + 17, x + 20 and x + 23.
    for (int i = 0; i < pips.fives && px + 5 <= x + kSupplyRowEnd; ++i, px += 5) {
        put_part(PART_SUPPLY_FIVE + 2 * side, px, y + 26);
    }
    for (int i = 0; i < pips.ones && px + 5 <= x + kSupplyRowEnd; ++i, px += 3) {
        put_part(PART_SUPPLY_ONE + 2 * side, px, y + 26);
    }
    // The gauge backdrops must be laid before the pips, which are drawn over them at the same
    // three columns.
    for (const int gx : {109, 81, 53}) {
        put_part(PART_GAUGE_BACKDROP, x + gx, y + 4);
    }
    draw_gauge_pips(morale, PART_GAUGE_PIPS + vok_morale_pip_sprite(unit), x + 109, y + 55, -1);
    draw_gauge_pips(u.organization, PART_GAUGE_PIPS + pick_gauge_pip_sprite(u.organization), x + 53, y + 55, -1);
    draw_gauge_pips(u.health, PART_GAUGE_PIPS + pick_gauge_pip_sprite(u.health), x + 81, y + 55, -1);
    // Both bars share one place and one scale, men_start. The strength bar is drawn second so that
    // it covers the men bar; in the other order a strength below the number of men would be
    // hidden.
    draw_gauge_pips(strength_bar_value(u.men, u.men_start), PART_BAR_MEN, x + 136, y + 46, -1);
    draw_gauge_pips(strength_bar_value(strength, u.men_start), PART_BAR_STRENGTH, x + 136, y + 46, -1);
}

void VOK_draw_unit_figures(int, int part, int, int x, int y)
{
    const int side = part_side(part);
    const int unit = box_unit(side);
    if (!unit_shown(unit)) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    const int morale = shown_morale(unit);
    const WeaponData* weapon = unit_weapon_row(u);
    char text[32];
    if (weapon) {
        // A picture number outside the set is pulled to its nearest end before it is used as an
        // index.
        const int pic = std::clamp(weapon->picture, 0, NUM_WEAPON_SPRITES - 1);
        if (weapon_small_sprites[pic].pixels) {
            PutSprite(pic, weapon_small_sprites, screen_buffer, x + 3, y + 4, nullptr, __FILE__, __LINE__);
        }
        // The weapon's name on the first row, whole: its second name when the
        // row holds it, else its name; its values, labelled, on the second,
        // both rows ending at x 140.
        const BitmapFont* font = weapon_font();
        const std::string values = weapon_figures_text(*weapon);
        const int width = kWeaponRowEnd - kWeaponRowStart;
        const char* name = fitted_text_width(weapon->name2, font) <= width ? weapon->name2 : weapon->name;
        put_text(shorten_to_width(name, font, width).c_str(), font, x + kWeaponRowStart, y + 5);
        put_text_right(shorten_to_width(values.c_str(), font, width).c_str(), font, x + kWeaponRowEnd, y + 14);
    }
    struct Figure {
        int lx, ly;
        const char* label;
        int nx, ny;
        int value;
        int cells;
    };
    const Figure figures[] = {
        {6, 27, "Org", 30, 27, u.organization, 2}, {6, 37, "Hlth", 30, 37, u.health, 2},
        {6, 47, "Mor", 30, 47, morale, 2},         {46, 27, "Qual", 73, 27, u.quality, 2},
        {97, 27, "Exp", 119, 27, u.experience, 2}, {46, 37, "#Men", 79, 37, u.men, 4},
        {81, 47, "SP", 95, 47, u.supply, 2},       {113, 47, "FP", 127, 47, fire_preview(unit, side), 2},
    };
    for (const Figure& f : figures) {
        put_text(f.label, label_font(), x + f.lx, y + f.ly);
        put_number_ink(f.value, x + f.nx, y + f.ny, f.cells);
    }
    // The men now, then "/" and the men at the start: the count out of the whole.
    put_text("/", label_font(), x + 104, y + 37);
    // The cell count equals the number of digits, so 850 takes three cells and the number starts
    // right after the slash. A negative value is measured as 0.
    put_number_ink(u.men_start, x + 110, y + 37, static_cast<int>(std::to_string(std::max(u.men_start, 0)).size()));
    put_text("MP", label_font(), x + 46, y + 47);
    if (u.move_points < 20000) {
        put_number_ink(u.move_points, x + 63, y + 47, 2);
    }
    // One limit, worked out from the effective leader's organisation and the unit's losses, serves
    // both organisation and health below.
    const int limit = recovery_limit(get_effective_leader_for_unit_box(unit).organization, u.men, u.men_start);
    const auto dashes = [&](int value, int dy) {
        (void)std::snprintf(text, sizeof text, "%d", value);
        char row[16] = {};
        // One dash for each character of the value, so 75 gets two. The zero-filled array and the
        // limit of 15 keep the row terminated.
        std::memset(row, '-', std::min<std::size_t>(std::strlen(text), sizeof row - 1));
        put_text(row, label_font(), x + 29, y + dy);
    };
    // The dashes mark a value that stands exactly at the limit; one above or below it gets none.
    if (u.organization == limit) {
        dashes(u.organization, 31);
    }
    if (u.health == limit) {
        dashes(u.health, 41);
    }
}

// A weapon of range 0 or 1 shows its power and melee power, as in "Fire 6  Melee 4". From range 2
// it shows range and power, as in "Range 3  Power 8", and the melee power is left out.
std::string weapon_figures_text(const WeaponData& weapon)
{
    char text[48];
    if (weapon.range < 2) {
        (void)std::snprintf(text, sizeof text, "Fire %d  Melee %d", weapon.power, weapon.melee_power);
    } else {
        (void)std::snprintf(text, sizeof text, "Range %d  Power %d", weapon.range, weapon.power);
    }
    return text;
}

void VOK_draw_terrain_portrait(int, int part, int, int x, int y)
{
    // The hex of a unit that this machine's player may not see is not shown
    // either: its panel stays as empty as its leader and weapon pages.
    const int side = part_side(part);
    const WorldHex* h = world_hex(box_hex(side));
    if (!h || !unit_shown(box_unit(side))) {
        return;
    }
    // A change between day and night since the last cut takes the other sheet.
    if (g_terrain_light >= 0) {
        // A negative light means that no sheet has been cut yet; drawing does not start that first
        // load and the portrait is then left out.
        load_terrain_portraits();
    }
    const int pic = terrain_portrait_of(h->features);
    if (terrain_portrait_sprites[pic].pixels) {
        PutSprite(pic, terrain_portrait_sprites, screen_buffer, x + 2, y + 2, nullptr, __FILE__, __LINE__);
    }
}

void VOK_draw_terrain_details(int part_id, int part, int group, int x, int y)
{
    const int side = part_side(part);
    const int unit = box_unit(side);
    const WorldHex* h = world_hex(box_hex(side));
    if (!h || !unit_shown(unit)) {
        return;
    }
    // The portrait fills the panel first because the lines of text are written over it; in the
    // other order it would cover them.
    VOK_draw_terrain_portrait(part_id, part, group, x, y);
    // The effect is worked out for this unit on this hex, so cover and morale can differ between
    // units on the same ground.
    const TerrFXEntry effect = get_terrain_effect(gUnitDataTable[unit], *h);
    char text[40];
    (void)std::snprintf(text, sizeof text, "Height : %d", h->elevation);
    put_text(text, caption_font(), x + 7, y + 4);
    (void)std::snprintf(text, sizeof text, "Cvr : %d/%d", effect.value[TFX_NATURAL_COVER],
                        effect.value[TFX_PREPARED_COVER]);
    put_text(text, caption_font(), x + 7, y + 12);
    (void)std::snprintf(text, sizeof text, "Morale : %d", effect.value[TFX_MORALE]);
    put_text(text, caption_font(), x + 7, y + 20);
}

void VOK_draw_special_order_button(int, int part, int, int x, int y)
{
    // The button depends on the selected unit, not on the unit of the part's side; the part's side
    // merely picks the row of the charge pictures.
    if (!unit_shown(CurrentUnit)) {
        return;
    }
    const int side = part_side(part);
    int row = PART_ORDER_NONE;
    // State 1 offers a rally, whose picture is the same for both sides. State 2 offers a charge,
    // with a separate picture once it is ordered and side 1's four rows further on. Other states
    // show the picture for no order.
    switch (VOK_get_rally_or_charge_state()) {
    case 1:
        row = PART_ORDER_RALLY;
        break;
    case 2:
        row = (gChargeOrdered ? PART_ORDER_CHARGE_ORDERED : PART_ORDER_CHARGE) + 4 * side;
        break;
    default:
        break;
    }
    put_part(row, x, y);
}

void VOK_show_unit_in_unit_box(int unit)
{
    if (!unit_in_table(unit)) {
        return;
    }
    const int side = gUnitDataTable[unit].side ? 1 : 0;
    repaint_all_small_windows();
    // The selector names the four parts of the unit's own side: -1 for side 0 and -2 for side 1,
    // as VOK_draw_unit_box_parts reads them. It comes after the general repaint, so the unit's
    // panel is painted last.
    paint_unit_panel(unit_panel_window(side), side == 0 ? -1 : -2, side);
}
