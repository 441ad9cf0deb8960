// The vok unit box drawn in a unit panel: the header with the leader's and the
// unit's names, and its parts (leader, weapon and condition, terrain, the
// special order button), each of the first three with two pages; the weapon,
// terrain and leader portraits it shows; and the steps from a unit's values to
// its pictures, stars, pips and bars.
#pragma once

#include <cstdint>
#include <string>

#include "data/rule_tables.h"
#include "data/vok/vok_records.h"
#include "platform/sprite.h"
#include "view/unit_box_cells.h"

// The portrait sets, cut from their sheets; each row points into a page this
// module keeps.
extern Sprite weapon_small_sprites[NUM_WEAPON_SPRITES];
extern Sprite weapon_big_sprites[NUM_WEAPON_SPRITES];
extern Sprite terrain_portrait_sprites[NUM_TERRAIN_PORTRAITS];
extern Sprite leader_portrait_sprites[2 * NUM_LEADER_PORTRAITS];

// Loads "weap_sml.lbm" and "weap_big.lbm" and cuts their portraits; a sheet
// that cannot be read stops the program with its path.
void load_weapon_portraits();
// The terrain portraits of the light in force ("nterrain.lbm" at night, else
// "terrain.lbm"); nothing when they are already cut for that light.
void load_terrain_portraits();
// The terrain portraits cut again for the light in force, when start-up has
// loaded them (a program without them keeps none).
void refresh_terrain_portraits();
// The leader portraits of both sides ("cleader.lbm", "uleader.lbm").
void load_leader_portraits();
// Every portrait set the box draws, each loaded once (the terrain's again
// after a change of light).
void load_unit_box_portraits();

// ---- the steps from values to pictures (no drawing) ----

// A leader's command rating from his effective ratings and his current health:
// trunc(((organisation + loyalty) x 3 + influence x 4) x 0.1 x health / 99) x 10,
// limited to 0..1000. Every screen that shows a leader's stars uses this.
int leader_star_rating(const LeaderData& leader);
// Full stars and the half star (0 or 1) of a rating.
struct StarCount {
    int full;
    int half;
};
StarCount leader_stars(int rating);

// Steps 0..3 of a condition value; a value outside 0..100 counts as its
// nearest end.
enum ConditionKind : int { CONDITION_ORGANISATION = 0, CONDITION_HEALTH = 1, CONDITION_MORALE = 2 };
int condition_step(int kind, int value);
// The condition picture (a row of condition_sprites) of a kind, step and side.
int condition_picture(int kind, int step, int side, int night);
// The unit-type picture of a panel picture number (limited to 0..12).
int unit_type_picture(int panel_picture, int side, int night);

// The record icons of a unit's battle record value.
struct RecordIcons {
    int big;
    int small;
};
RecordIcons unit_record_icons(int value);
// The screen-part rows the unit box draws (the order of the cell table);
// the weapon screen's brigade summary draws the same icons, gauges and pips.
enum ScreenPartRow : int {
    PART_BACKDROP = 0,    // + side
    PART_ROW_ICONS = 26,  // + 3 x side + row
    PART_GAUGE_BACKDROP = 32,
    PART_GAUGE_PIPS = 34,  // low, middle, high
    PART_BAR_STRENGTH = 37,
    PART_BAR_MEN = 38,
    PART_STAR_HALF = 39,  // + 2 x side
    PART_STAR_FULL = 40,
    PART_SUPPLY_FIVE = 43,  // + 2 x side
    PART_SUPPLY_ONE = 44,
    PART_RECORD_BIG = 47,
    PART_RECORD_SMALL = 48,
    PART_ORDER_CHARGE = 57,  // + 4 x side
    PART_ORDER_CHARGE_ORDERED = 58,
    PART_ORDER_RALLY = 59,
    PART_ORDER_NONE = 63,
};

// Supply pips: fives and ones.
struct SupplyPips {
    int fives;
    int ones;
};
SupplyPips unit_supply_pips(int supply);
// A strength bar's value out of 84; a unit that had no men at the start
// shows a full bar, never a division by zero.
int strength_bar_value(int value, int men_start);
// The recovery limit of organisation and health, 1..99; a unit with no men
// left has the limit 99 (nothing to recover towards).
int recovery_limit(int leader_organisation, int men, int men_start);
// The terrain portrait of a hex's feature set (0 without a matching row).
int terrain_portrait_of(int feature_set);

// ---- the box ----

// The unit a side's box shows: CurrentUnit for the side in play, else
// EnemyUnit; -1 for none (also for an index off the unit table).
int box_unit(int side);
// Where the header's two names stand in a side's box, from the box's left
// edge, for names of the widths given: each at its own place while both fit
// there; a longer name takes the room the other leaves (the unit's name
// moving right after a long leader's name, or left for a long name of its
// own) before either is shortened; only names that cannot share the row
// whole get the widths given here, and are shortened to them.
struct HeaderNames {
    int leader_x;
    int leader_width;
    int unit_x;
    int unit_width;
};
HeaderNames unit_box_header_names(int side, int leader_width, int unit_width);
// The header at the panel's frame position.
void VOK_paint_unit_box(int side, int x, int y);
// The parts: a part number 0-7, -1 parts 0-3, -2 parts 4-7, -3 all eight.
void VOK_draw_unit_box_parts(int selector, int side, int x, int y);
// The page drawers, each at the part's origin (x, y) in the frame.
void VOK_draw_leader_portrait(int part_id, int part, int group, int x, int y);
void VOK_draw_leader_ratings(int part_id, int part, int group, int x, int y);
void VOK_draw_unit_pictures(int part_id, int part, int group, int x, int y);
void VOK_draw_unit_figures(int part_id, int part, int group, int x, int y);
// The weapon's figures on the figures page, labelled: "Fire %d  Melee %d"
// for a weapon that reaches less than 2 hexes, else "Range %d  Power %d".
std::string weapon_figures_text(const WeaponData& weapon);
void VOK_draw_terrain_portrait(int part_id, int part, int group, int x, int y);
void VOK_draw_terrain_details(int part_id, int part, int group, int x, int y);
void VOK_draw_special_order_button(int part_id, int part, int group, int x, int y);
// Shows a unit in the box of its own side and repaints that panel.
void VOK_show_unit_in_unit_box(int unit);

// Frees the portrait pages (tests and shut-down).
void reset_unit_box();
