// Terrain effects of a hex and of a step, worked by hand from small tables:
// merged terrains, terrain modifiers, hex sides, zones of control, the climb,
// the attack step and the class rules of the area code.
#include "data/terrain_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "map_tables.h"
#include "platform/system_box.h"

namespace {

using namespace map_tables;

constexpr int kInfantryClass = 1;
constexpr int kArtilleryClass = 7;
constexpr int kClear = 1;
constexpr int kWoods = 8;
constexpr int kSwamp = 16;
constexpr int kRoad = 256;
constexpr int kFord = 1024;
constexpr int kCamp = 4096;

class TerrainEffects : public testing::Test {
protected:
    void SetUp() override
    {
        for (const int c : {kInfantryClass, kArtilleryClass, SPECIAL_TERRAIN_CLASS_A}) {
            set_terrain(1, c,
                        {{TFX_MOVE_COST, 1},
                         {TFX_ATTACK_COST, 1},
                         {TFX_FLEE_COST, 1},
                         {TFX_ORG_FATIGUE, 1},
                         {TFX_FORMATION_COST, 1},
                         {TFX_ORG_REST, 1}});
            set_terrain(2, c,
                        {{TFX_MOVE_COST, 3},
                         {TFX_ATTACK_COST, 2},
                         {TFX_FLEE_COST, 2},
                         {TFX_PREPARED_COVER, 1},
                         {TFX_NATURAL_COVER, 2},
                         {TFX_MORALE, 1},
                         {TFX_ORG_FATIGUE, 2},
                         {TFX_ORG_REST, 2},
                         {TFX_FORMATION_COST, 2}});
            set_terrain(3, c, {{TFX_MOVE_COST, 4}, {TFX_FLEE_COST, 3}, {TFX_MAY_DIG_IN, 0}, {TFX_ORG_REST, 3}});
            set_terrain(4, c, {{TFX_MOVE_COST, 2}, {TFX_ATTACK_COST, 3}, {TFX_FLEE_COST, 2}});
            set_terrain(5, c, {{TFX_SIDE_COST, 2}, {TFX_MOVE_COST, 3}, {TFX_FLEE_COST, 3}, {TFX_ORG_FATIGUE, 4}});
            set_terrain(6, c, {{TFX_SIDE_COST, 888}, {TFX_MOVE_COST, 3}, {TFX_FLEE_COST, 3}});
            set_terrain(7, c, {{TFX_MAY_REST, 0}});
        }
        // Woods in formation 1 are harder going for infantry.
        gTerrFX[2][kInfantryClass][1].value[TFX_MOVE_COST] = 4;
        add_transition(kClear, 1);
        add_transition(kWoods, 2);
        add_transition(kSwamp, 3);
        add_transition(kClear | kWoods, 4, 1);
        add_transition(kRoad, 5);
        add_transition(kFord, 6);
        add_transition(kCamp, 7);

        infantry_ = add_unit_type(1, {kInfantryClass, 6, 1, 1, 1});
        artillery_ = add_unit_type(2, {kArtilleryClass, 4, 2, 0, 0});
        special_ = add_unit_type(3, {SPECIAL_TERRAIN_CLASS_A, 6, 1, 0, 0});
        musket_ = add_weapon(1, 0);
        cannon_ = add_weapon(2, 3);
        allocate_unit_table(20, false);
        blank_map(20, 20);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = kClear;
            }
        }
        gTerrMods[3] = {-1, 2, 5, 1, 2};  // morale, movement, attack cost, natural cover, prepared cover
        gTerrMods[4].movement = -10;
    }

    static UnitData unit(int type, int weapon, int formation = 0) { return unit_record(1, 0, type, weapon, formation); }

    int infantry_ = 0, artillery_ = 0, special_ = 0, musket_ = 0, cannon_ = 0;
};

TEST_F(TerrainEffects, HexEffectsMergeTheTerrainsOfTheFeatureBits)
{
    struct Case {
        const char* what;
        int features;
        int modifier;
        bool cannon;
        int formation;
        int move, attack, flee, dig, rest, prepared, natural, morale, fatigue, org_rest;
    } cases[] = {
        {"no terrain", 0, NO_NOTHING, false, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
        {"woods", kWoods, NO_NOTHING, false, 0, 3, 2, 2, 1, 1, 1, 2, 1, 2, 2},
        {"woods in formation 1", kWoods, NO_NOTHING, false, 1, 4, 2, 2, 1, 1, 1, 2, 1, 2, 2},
        {"woods and swamp, split", kWoods | kSwamp, NO_NOTHING, false, 0, 7, 2, 5, 0, 1, 1, 2, 1, 2, 5},
        {"clear and woods, own row", kClear | kWoods, NO_NOTHING, false, 0, 2, 3, 2, 1, 1, 0, 0, 0, 0, 0},
        {"a camp forbids rest", kClear | kCamp, NO_NOTHING, false, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1},
        {"woods with a modifier", kWoods, 3, false, 0, 5, 7, 4, 1, 1, 3, 3, 0, 2, 2},
        {"the attack cost only for melee", kWoods, 3, true, 0, 5, 2, 4, 1, 1, 3, 3, 0, 2, 2},
        {"no negative movement cost", kWoods, 4, false, 0, 0, 2, -8, 1, 1, 1, 2, 1, 2, 2},
    };
    for (const Case& c : cases) {
        WorldHex& h = gWorld[5][5];
        h.features = c.features;
        h.terrain_modifier = c.modifier;
        const UnitData u = unit(c.cannon ? artillery_ : infantry_, c.cannon ? cannon_ : musket_, c.formation);
        const TerrFXEntry e = get_terrain_effect(u, h);
        const int got[] = {e.value[TFX_MOVE_COST],     e.value[TFX_ATTACK_COST], e.value[TFX_FLEE_COST],
                           e.value[TFX_MAY_DIG_IN],    e.value[TFX_MAY_REST],    e.value[TFX_PREPARED_COVER],
                           e.value[TFX_NATURAL_COVER], e.value[TFX_MORALE],      e.value[TFX_ORG_FATIGUE],
                           e.value[TFX_ORG_REST]};
        const int want[] = {c.move,     c.attack,  c.flee,   c.dig,     c.rest,
                            c.prepared, c.natural, c.morale, c.fatigue, c.org_rest};
        for (std::size_t i = 0; i < std::size(want); ++i) {
            EXPECT_EQ(got[i], want[i]) << c.what << ", value " << i;
        }
    }
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(TerrainEffects, ATerrainWithoutARowIsAnAssertionFailure)
{
    script_system_box_answer(BOX_IGNORE);
    gWorld[5][5].features = kWoods | 64;  // 64 has no transition row
    EXPECT_EQ(get_terrain_effect(unit(infantry_, musket_), gWorld[5][5]).value[TFX_MOVE_COST], 3);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("id != NO_NOTHING"), std::string::npos);

    clear_system_box_script();
    script_system_box_answer(BOX_IGNORE);
    const int cavalry = add_unit_type(9, {5, 8, 1, 1, 1});  // class 5 has no terrain rows
    gWorld[5][5].features = kWoods;
    EXPECT_EQ(get_terrain_effect(unit(cavalry, musket_), gWorld[5][5]).value[TFX_MOVE_COST], 0);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("value[TFX_ID] == id"), std::string::npos);
}

TEST_F(TerrainEffects, TransitionLookups)
{
    EXPECT_EQ(find_transfx_tile(kWoods), 2);
    EXPECT_EQ(find_transfx_tile(kWoods | kSwamp), NO_NOTHING);
    EXPECT_TRUE(feature_set_adds_height(kClear | kWoods));
    EXPECT_FALSE(feature_set_adds_height(kWoods));
    EXPECT_FALSE(feature_set_adds_height(2));
    int list[MAX_FEATURE_TERRAINS];
    int count = 0;
    list_feature_terrain_ids(kClear | kWoods, list, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], kClear | kWoods);
    // Split in the fixed order: 0x4000 comes after 0x20000, 8192 after 0x10000.
    list_feature_terrain_ids(8192 | 0x4000 | 0x20000 | 0x10000 | 2, list, &count);
    ASSERT_EQ(count, 5);
    const int order[5] = {2, 0x20000, 0x4000, 0x10000, 8192};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i], order[i]);
    }
}

TEST_F(TerrainEffects, StepsClimbButDoNotGainGoingDownhill)
{
    const UnitData u = unit(infantry_, musket_);
    gWorld[5][4].features = kWoods;
    gWorld[5][4].elevation = 7;
    EXPECT_EQ(get_move_terrain_effect(u, 504, 505, 0).value[TFX_MOVE_COST], 5);
    gWorld[5][4].elevation = 3;
    EXPECT_EQ(get_move_terrain_effect(u, 504, 505, 0).value[TFX_MOVE_COST], 3);
    // A step off the map, or between hexes that are not neighbours, cannot be made.
    EXPECT_EQ(get_move_terrain_effect(u, -1, 505, 0).value[TFX_MOVE_COST], 0);
    script_system_box_answer(BOX_IGNORE);
    script_system_box_answer(BOX_IGNORE);
    EXPECT_EQ(get_move_terrain_effect(u, 508, 505, 0).value[TFX_MOVE_COST], 0);
    EXPECT_FALSE(shown_system_boxes().empty());
}

// The zone of control: a step between two hexes that are both next to a
// visible enemy exerting one is only the first step of a turn, from the unit's
// own hex with its whole allowance.
TEST_F(TerrainEffects, ZonesOfControl)
{
    // Column 5 is odd: (6,3) is next to both (5,4) and (5,3).
    const int line_infantry = add_unit_type(4, {kInfantryClass, 6, 1, 0, 1});  // one formation: always exerts
    const int no_zoc = add_unit_type(5, {kInfantryClass, 6, 1, 1, 0});
    struct Case {
        const char* what;
        int own_hex;
        int points;
        int enemy_type;
        int enemy_formation;
        int enemy_hex;
        int spotted;
        int mode;
        bool blocked;
    } cases[] = {
        {"first step with the whole allowance", 504, 6, line_infantry, 0, 603, 1, 0, false},
        {"points spent", 504, 5, line_infantry, 0, 603, 1, 0, true},
        {"two hexes from the unit's own hex", 505, 6, line_infantry, 0, 603, 1, 0, true},
        {"enemy not spotted", 504, 5, line_infantry, 0, 603, 0, 0, false},
        {"enemy without a zone of control", 504, 5, no_zoc, 1, 603, 1, 0, false},
        {"enemy in column formation", 504, 5, infantry_, 0, 603, 1, 0, false},
        {"enemy in line formation", 504, 5, infantry_, 1, 603, 1, 0, true},
        {"a free step ignores the zone", 504, 5, line_infantry, 0, 603, 1, 1, false},
        {"enemy next to the hex left only", 504, 5, line_infantry, 0, 604, 1, 0, false},
        {"a visible enemy in the hex entered", 504, 6, no_zoc, 0, 503, 1, 0, true},
        {"a visible enemy there, free step", 504, 6, no_zoc, 0, 503, 1, 1, true},
        {"a hidden enemy in the hex entered", 504, 6, no_zoc, 0, 503, 0, 0, false},
    };
    for (const Case& c : cases) {
        gNumUnits = 0;
        UnitData& enemy = add_unit(2, 1, c.enemy_type, musket_, c.enemy_hex / 100, c.enemy_hex % 100);
        enemy.formation = c.enemy_formation;
        enemy.spotted = c.spotted;
        update_all_hex_links();
        UnitData u = unit(infantry_, musket_);
        u.hex = c.own_hex;
        u.move_points = c.points;
        const TerrFXEntry e = get_move_terrain_effect(u, 503, 504, c.mode);
        EXPECT_EQ(e.value[TFX_MOVE_COST], c.blocked ? 0 : 1) << c.what;
        EXPECT_EQ(e.value[TFX_FLEE_COST], c.blocked ? 0 : 1) << c.what;
    }
}

// A step across a hex side of a bridge or ford pays the side's cost in place
// of the terrain's; the fatigue counts are those of the hex's terrains.
TEST_F(TerrainEffects, HexSidesOfJoinedFeatures)
{
    const UnitData u = unit(infantry_, musket_);
    WorldHex& e = gWorld[5][4];
    e.features = kClear | kRoad;
    EXPECT_EQ(get_move_terrain_effect(u, 504, 505, 0).value[TFX_MOVE_COST], 4);  // no side marked
    e.base_pattern = 100;  // digit 4: the side toward direction 3, to (5,5)
    EXPECT_EQ(get_side_terrain_id(504, 505), 5);
    TerrFXEntry r = get_move_terrain_effect(u, 504, 505, 0);
    EXPECT_EQ(r.value[TFX_MOVE_COST], 2);
    EXPECT_EQ(r.value[TFX_FLEE_COST], 2);
    EXPECT_EQ(r.value[TFX_ORG_FATIGUE], 5);
    EXPECT_EQ(get_move_terrain_effect(u, 504, 404, 0).value[TFX_MOVE_COST], 4);  // another side

    // A side of a terrain whose side cost is 888 costs 2.
    e.features = kClear | kFord;
    e.base_pattern = 0;
    e.side_codes[2] = 100;
    EXPECT_EQ(get_side_terrain_id(504, 505), 6);
    EXPECT_EQ(get_move_terrain_effect(u, 504, 505, 0).value[TFX_MOVE_COST], 2);

    // A side terrain without a side cost keeps the hex's own cost.
    gTerrFX[6][kInfantryClass][0].value[TFX_SIDE_COST] = 0;
    EXPECT_EQ(get_move_terrain_effect(u, 504, 505, 0).value[TFX_MOVE_COST], 4);
}

TEST_F(TerrainEffects, AreaCodesDecideWhichClassesMayStandAndCross)
{
    const UnitData ordinary = unit(infantry_, musket_);
    const UnitData special = unit(special_, musket_);
    struct Case {
        int code;
        bool ordinary;
        bool special;
    } cases[] = {
        {0, true, false},       {111100, false, true},   {110110, true, false},  {111110, false, true},
        {1100000, true, false}, {1110000, true, false},  {1101000, false, true}, {1111000, false, true},
        {2110000, true, false}, {2111000, false, false}, {2111100, false, true}, {1111111, false, true},
    };
    for (const Case& c : cases) {
        gWorld[5][5].side_codes[0] = c.code;
        EXPECT_EQ(can_unit_enter_terrain(5, 5, ordinary, 0, nullptr), c.ordinary) << c.code;
        EXPECT_EQ(can_unit_enter_terrain(5, 5, special, 0, nullptr), c.special) << c.code;
    }
    // A terrain modifier with movement lets ordinary classes in and keeps the special ones out.
    gWorld[5][5].side_codes[0] = 1111111;
    gWorld[5][5].terrain_modifier = 3;
    EXPECT_TRUE(can_unit_enter_terrain(5, 5, ordinary, 0, nullptr));
    EXPECT_TRUE(can_unit_enter_terrain(5, 5, special, 0, nullptr));  // 1111111 admits class 11 always
    gWorld[5][5].side_codes[0] = 1111000;
    EXPECT_FALSE(can_unit_enter_terrain(5, 5, special, 0, nullptr));
    gWorld[5][5].terrain_modifier = NO_NOTHING;

    // The cost tested must lie in 1..19: by movement cost, or fleeing cost for a free step.
    TerrFXEntry cost{};
    gWorld[5][5].side_codes[0] = 0;
    for (const auto& [move, flee, mode, ok] : {std::tuple{0, 5, 0, false}, std::tuple{0, 5, 1, true},
                                               std::tuple{20, 1, 0, false}, std::tuple{19, 0, 0, true}}) {
        cost.value[TFX_MOVE_COST] = move;
        cost.value[TFX_FLEE_COST] = flee;
        EXPECT_EQ(can_unit_enter_terrain(5, 5, ordinary, mode, &cost), ok) << move << " " << flee << " " << mode;
    }

    // Crossing a side: ordinary units need an open corner on it, the special
    // classes a covered one. (5,4) from (5,5) crosses the side toward
    // direction 3, whose corners are digits 3 and 4.
    WorldHex& h = gWorld[5][4];
    for (const auto& [code, ord, spe] : {std::tuple{0, true, false}, std::tuple{1100, false, true},
                                         std::tuple{1000, true, true}, std::tuple{1110011, true, false}}) {
        h.side_codes[0] = code;
        EXPECT_EQ(can_cross_hex_side(ordinary, 504, 505), ord) << code;
        EXPECT_EQ(can_cross_hex_side(special, 504, 505), spe) << code;
    }
    h.side_codes[0] = 1100;
    h.terrain_modifier = 3;
    EXPECT_TRUE(can_cross_hex_side(ordinary, 504, 505));
    EXPECT_FALSE(can_cross_hex_side(special, 504, 505));
    EXPECT_EQ(get_move_terrain_effect(special, 504, 505, 0).value[TFX_MOVE_COST], 0);
}

TEST_F(TerrainEffects, TheAttackStepPaysAFormationChangeWhenItMust)
{
    gWorld[5][4].features = kWoods;
    const UnitData column = unit(infantry_, musket_);
    EXPECT_EQ(get_step_terrain_effect(column, 504, 505).value[TFX_MOVE_COST], 2);

    // No attack in formation 0 on swamp; in formation 1 it costs 3, plus the
    // formation change on the own hex (woods: 2).
    gWorld[5][4].features = kSwamp;
    gTerrFX[3][kInfantryClass][1].value[TFX_ATTACK_COST] = 3;
    gWorld[5][5].features = kWoods;
    const TerrFXEntry r = get_step_terrain_effect(column, 504, 505);
    EXPECT_EQ(r.value[TFX_MOVE_COST], 5);
    EXPECT_EQ(r.value[TFX_ATTACK_COST], 3);  // the effect in formation 1

    // A unit that cannot change formation cannot make the step.
    EXPECT_EQ(get_step_terrain_effect(unit(artillery_, cannon_), 504, 505).value[TFX_MOVE_COST], 0);
    gTerrFX[3][kInfantryClass][1].value[TFX_ATTACK_COST] = 0;
    EXPECT_EQ(get_step_terrain_effect(column, 504, 505).value[TFX_MOVE_COST], 0);
}

TEST_F(TerrainEffects, EnemiesNextToAUnit)
{
    add_unit(1, 0, infantry_, musket_, 5, 5);
    add_unit(2, 1, infantry_, musket_, 5, 4);
    add_unit(3, 1, infantry_, musket_, 6, 5);
    add_unit(4, 0, infantry_, musket_, 4, 5);
    add_unit(5, 1, infantry_, musket_, 5, 7);  // two hexes away
    update_all_hex_links();
    EXPECT_EQ(count_adjacent_enemy_hexes(0), 2);
    EXPECT_EQ(count_adjacent_enemy_hexes(1), 1);
}

}  // namespace
