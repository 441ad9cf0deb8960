// The checks of vok attacks before their message is sent: refusals and their
// messages, the fire choices and the questions behind them, and the choices
// reaching both machines of a game in the attack message.
#include "rules/vok/attack_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "data/question_box.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

// Runs the checks that come before an attack order is sent, and compares their return code, the
// global fire choices, the questions put and the game state with what the situation calls for. The
// fixture swaps the question box and the ranged fire display for recorders: a check that asks gets
// its answer from g_answers and leaves an entry in g_asked. Ranged attacks go through fire, close
// ones through attack. Many tests are tables whose loop calls SetUp again for each row, because
// the checks work on globals. The last two tests send the choices to two machines in a combat
// message.
struct Asked {
    int id;
    std::string caption;
    std::string text;
};
// Holds plain notices as well as real questions, in the order they were put. Tests read it by
// position, so entries left from an earlier row would shift what they look at.
std::vector<Asked> g_asked;
std::map<int, int> g_answers;  // by message id; Yes for the others
// From hex, target hex and the counterfire flag of each shot displayed. The battery at (5, 5)
// firing at (5, 8) gives {505, 508, 0}, and guns that answer it give {508, 505, 1}.
std::vector<std::array<int, 3>> g_fire_shown;

// Looks the answer up with find instead of the index operator, which would enter a 0 for an
// unknown id and so change the answer given the next time.
int scripted(int message_id, const char* caption, const char* text)
{
    g_asked.push_back({message_id, caption, text});
    const auto it = g_answers.find(message_id);
    return it == g_answers.end() ? BOX_YES : it->second;
}

// Reduces the record to its ids, so that one comparison tests both which questions came up and
// their order.
std::vector<int> asked_ids()
{
    std::vector<int> ids;
    ids.reserve(g_asked.size());
    for (const Asked& a : g_asked) {
        ids.push_back(a.id);
    }
    return ids;
}

// A second kind of ground beside kClear, whose costs are set by the tests that need some hexes to
// differ from the rest.
constexpr int kOtherGround = 2;

// A battery at (5, 5) and the hexes it fires at down its column; the ground
// costs 1 to cross, 2 to attack across and 2 to change formation on.
class AttackChecks : public VokFormulaTest {
protected:
    // Table loops call this by hand between rows, so whatever a row changes and the base class
    // does not restore has to be put back here. LOF is one such value, as some rows switch it on.
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        terrain(TFX_ATTACK_COST, 2);
        terrain(TFX_FORMATION_COST, 2);
        terrain(TFX_FLEE_COST, 1);
        LOF = 0;
        g_asked.clear();
        g_answers.clear();
        g_fire_shown.clear();
        reset_combat_record();
        host_hooks.scripted_answer = scripted;
        battle_view_hooks.show_ranged_fire = [](int from, int to, int counter) {
            g_fire_shown.push_back({from, to, counter});
        };
        CurrentScenario.morale[0] = CurrentScenario.morale[1] = 1000;
    }

    // Morale 80 carries any attack the fixture's ratings allow.
    int add_unit(int unit_class, int range, int x, int y, int side)
    {
        const int u = add({.unit_class = unit_class, .range = range, .x = x, .y = y, .side = side});
        unit(u).morale = 80;
        return u;
    }
    // Range 4 reaches (5, 8), three hexes down the column, with one hex to spare. Tests pass a
    // smaller range when the limit itself matters.
    int battery(int x = 5, int y = 5, int side = 0, int range = 4) { return add_unit(7, range, x, y, side); }
    // A range of 1 makes the regiment attack with close fire; tests that want a melee or a charge
    // pass 0.
    int infantry(int x, int y, int side, int range = 1) { return add_unit(1, range, x, y, side); }

    // The attack order's part before the check: the first four choices cleared.
    static int fire(int unit, int* hex)
    {
        // The fifth value keeps whatever it held, so a test can rely on it just where the check
        // writes it.
        for (int i = 0; i < 4; ++i) {
            fire_values[i] = 0;
        }
        return VOK_can_we_fire_at_this_hex(unit, hex);
    }
    // For tests that do not ask where the shot lands: the check moves this function's own copy of
    // the hex, and the caller never sees it.
    static int fire(int unit, int hex) { return fire(unit, &hex); }

    // A hill three levels above the ground between (5, 5) and (5, 8).
    static void hill_between() { gWorld[5][6].elevation = gWorld[5][7].elevation = gWorld[5][5].elevation + 3; }

    // Every hex impassable but the listed ones.
    void only_open(std::initializer_list<int> hexes)
    {
        using namespace map_tables;
        // The empty cost list is what closes this ground, and it has to be given for every unit
        // class because costs are held per class.
        for (int cls = 0; cls < MAX_UNIT_CLASSES; ++cls) {
            set_terrain(kOtherGround, cls, {});
        }
        add_transition(kOtherGround, kOtherGround);
        for (int x = 0; x < 20; ++x) {
            for (int y = 0; y < 20; ++y) {
                gWorld[x][y].features = kOtherGround;
            }
        }
        // Has to follow the loop above, which closes the listed hexes too. A hex number is column
        // times 100 plus row, so 506 opens gWorld[5][6]. A second call starts again from a closed
        // map and keeps nothing of the first list.
        for (const int h : hexes) {
            gWorld[h / 100][h % 100].features = kClear;
        }
    }

    // Gathers what the close attack check returns and what it writes through its pointers; boost
    // counts the steps of Army morale needed to make the men charge.
    struct CloseResult {
        int code;
        std::vector<int> path;
        int boost;
    };
    // Morale that carries a melee but needs Army morale for a charge: with
    // loyalty 52 each boost step adds 0.016 to the attack number, which
    // starts at (4 x morale + 52) x 0.004 and must pass 1.4.
    static void wavering(int u, int morale)
    {
        // At morale 72 the number is (288 + 52) x 0.004 = 1.36; two steps bring 1.392, still
        // short, and the third 1.408, hence the boost of 3 in the tests. Morale 69 starts at 1.312
        // and would need six steps, which the check does not offer.
        unit(u).morale = morale;
        leader(u).loyalty = 52;
    }

    static CloseResult attack(int unit, int hex)
    {
        static int path[MAX_MOVE_PATH];
        // The check has to set this on a refusal too, since it bounds the copy of the path below.
        // An enemy out of reach gives 0 and so an empty path.
        int steps = -1;
        int boost = -1;
        const int code = VOK_can_we_attack_this_hex(unit, hex, &steps, path, &boost);
        return {code, std::vector<int>(path, path + steps), boost};
    }
};

// For a code without a text the test sees just that no box appears; the sound itself is not
// observed.
TEST_F(AttackChecks, EachRefusalShowsItsMessageOrTheErrorSound)
{
    const struct {
        int code;
        const char* text;  // null: no message
    } cases[] = {
        {REFUSED_TOO_FAR,
         "Sir, there is no chance of attacking that enemy.\nTime is too short, they are too far away,\nand the "
         "countryside is unforgiving."},
        {REFUSED_TOO_WORN, "This unit is so beat up, they\n wouldn't attack a chicken coop."},
        {REFUSED_NO_CARTRIDGES, "What shall we do, stone them?\nWe have no cartridges!"},
        {REFUSED_NO_FALLBACK_HEX, "We have no place to fall back to.\nRally 'round the flag, boys!"},
        {REFUSED_LOW_FOR_CHARGE,
         "Sir, cartridges are too low to last through a charge.\nIf we go in in line,\nwe can get off one more "
         "good volley."},
        {REFUSED_NO_HEART_TO_CHARGE,
         "Sir, these lads might have \ncharged for you earlier today,\nbut they are losing heart.\nTry again when "
         "the Army's morale is higher."},
        {REFUSED_DONE_FOR_THE_DAY,
         "Sir, these boys have seen enough for today.\nThey's a-headin' home.\nGive 'em some room to run,\nand "
         "maybe they come 'round on they own."},
        {REFUSED_WRONG_FORMATION,
         "Sir, we cannot engage the enemy in this formation.\nForm the men up proper, and watch what they can do."},
        {REFUSED_NIGHT,
         "Sir, I can scarce see my hand, let alone the enemy.\nNo army can fight by night.\nIf you must move us, "
         "then so be it.\nI say let them as can, sleep."},
        {REFUSED_CHARGE_DECLINED, nullptr},
        {REFUSED_SILENTLY, nullptr},
        {REFUSED_OUT_OF_RANGE, nullptr},
        {REFUSED_NO_LINE_OF_FIRE, nullptr},
        {ATTACK_DOUBTFUL, nullptr},
    };
    for (const auto& c : cases) {
        // This loop does not call SetUp, so the record is emptied here for the count of one to
        // belong to the code at hand.
        g_asked.clear();
        VOK_show_combat_error_message(c.code);
        if (!c.text) {
            EXPECT_TRUE(g_asked.empty()) << "code " << c.code;
            continue;
        }
        ASSERT_EQ(g_asked.size(), 1u) << "code " << c.code;
        EXPECT_EQ(g_asked[0].id, QUESTION_GENERAL);
        EXPECT_EQ(g_asked[0].caption, "");
        // Compared in full, line breaks and blanks before them included, so any change of wording
        // has to be made here as well.
        EXPECT_EQ(g_asked[0].text, c.text) << "code " << c.code;
    }
}

// Several rows break two rules at once, and the code returned shows which is looked at first:
// night before formation, formation before move points, range before cartridges, cartridges before
// wear, and wear before the line of fire. Reordering the checks changes what the player is told.
TEST_F(AttackChecks, RangedFireIsRefusedInOrder)
{
    const struct {
        const char* what;
        std::function<void(int battery, int target)> setup;
        int expected;
    } cases[] = {
        {"in range by day", [](int, int) {}, ATTACK_ALLOWED},
        {"night comes before everything",
         [](int b, int) {
             set_night(1);
             unit(b).formation = 0;
         },
         REFUSED_NIGHT},
        {"twilight is not night", [](int, int) { set_night(2); }, ATTACK_ALLOWED},
        {"limbered, with no points either",
         [](int b, int) {
             unit(b).formation = 0;
             unit(b).move_points = 0;
         },
         REFUSED_SILENTLY},
        {"a one-formation type fires in formation 0",
         [](int b, int) {
             unit(b).formation = 0;
             // For a type that cannot change formation, 0 is simply how it stands and not a sign
             // of being limbered, so the value that refused the row before lets this one fire.
             gUnitTypeTable[static_cast<std::size_t>(unit(b).unittype_addr)].may_change_formation = 0;
         },
         ATTACK_ALLOWED},
        {"points below the attack cost", [](int b, int) { unit(b).move_points = 1; }, REFUSED_TOO_FAR},
        {"points equal to the attack cost", [](int b, int) { unit(b).move_points = 2; }, ATTACK_ALLOWED},
        {"beyond the weapon's range, out of cartridges too",
         [](int b, int) {
             // One hex short of the target, which is three hexes off. The empty supply would be
             // refused as well, had the range not been looked at first.
             weapon(b).range = 2;
             unit(b).supply = 0;
         },
         REFUSED_OUT_OF_RANGE},
        {"out of cartridges, worn too",
         [](int b, int) {
             unit(b).supply = 0;
             unit(b).morale = 10;
         },
         REFUSED_NO_CARTRIDGES},
        {"too worn, out of sight too",
         [](int b, int) {
             unit(b).morale = 50;
             LOF = 1;
             hill_between();
         },
         REFUSED_TOO_WORN},
        {"worn, but five times as many men",
         [](int b, int t) {
             unit(b).morale = 50;
             // The morale of 50 that refuses the row before is outweighed once the target is down
             // to 100 men.
             unit(t).men = 100;
         },
         ATTACK_ALLOWED},
        {"out of sight with the Line of Fire option",
         [](int, int) {
             // It takes the option and the hill together to refuse the shot: the next row keeps
             // the hill with LOF at 0 and may fire.
             LOF = 1;
             hill_between();
         },
         REFUSED_NO_LINE_OF_FIRE},
        {"out of sight without it", [](int, int) { hill_between(); }, ATTACK_ALLOWED},
    };
    for (const auto& c : cases) {
        SetUp();
        const int b = battery();
        const int t = infantry(5, 8, 1);
        c.setup(b, t);
        // Taken after the row's own setup, so that a difference later can come from nothing but
        // the check.
        const std::uint64_t before = game_state_digest();
        int hex = 508;
        EXPECT_EQ(fire(b, &hex), c.expected) << c.what;
        // The hex goes in by pointer because indirect fire may move it; direct fire has to hand it
        // back as it was.
        EXPECT_EQ(hex, 508) << c.what;
        EXPECT_TRUE(g_asked.empty()) << c.what;  // one enemy regiment: nothing to ask
        EXPECT_EQ(game_state_digest(), before) << c.what;
        // The check itself displays the shot it allows, so a refused shot must leave no line on
        // the map.
        EXPECT_EQ(g_fire_shown.size(), c.expected == ATTACK_ALLOWED ? 1u : 0u) << c.what;
    }
}

// With the hill in the way and the option on, direct fire would be refused. Indirect fire goes
// through against a spotted enemy and asks question 119 where the hex is empty or its enemy
// unspotted. A hex with own men keeps the refusal and asks nothing.
TEST_F(AttackChecks, IndirectFireConfirmsBlindShotsAndRollsItsHit)
{
    const struct {
        const char* what;
        std::function<void(int battery)> target;
        int answer;
        int expected;
        bool asks;
    } cases[] = {
        {"a spotted enemy out of sight needs no line of fire", [this](int) { add({.x = 5, .y = 8, .side = 1}); },
         BOX_YES, ATTACK_ALLOWED, false},
        {"an empty hex, confirmed", [](int) {}, BOX_YES, ATTACK_ALLOWED, true},
        {"an empty hex, declined", [](int) {}, BOX_NO, REFUSED_SILENTLY, true},
        {"an unspotted enemy, declined", [this](int) { unit(add({.x = 5, .y = 8, .side = 1})).spotted = 0; }, BOX_NO,
         REFUSED_SILENTLY, true},
        {"own men out of sight still need a line of fire", [this](int) { add({.x = 5, .y = 8, .side = 0}); }, BOX_YES,
         REFUSED_NO_LINE_OF_FIRE, false},
    };
    for (const auto& c : cases) {
        SetUp();
        const int b = battery();
        weapon(b).indirect_fire = 1;
        // A chance of 100 for seen and unseen hexes alike makes the hit certain, so the rows do
        // not hang on the random numbers and the target stays at 508.
        weapon(b).hit_chance_seen = weapon(b).hit_chance_unseen = 100;
        LOF = 1;
        hill_between();
        c.target(b);
        g_answers[119] = c.answer;
        int hex = 508;
        EXPECT_EQ(fire(b, &hex), c.expected) << c.what;
        EXPECT_EQ(asked_ids(), c.asks ? std::vector<int>{119} : std::vector<int>{}) << c.what;
        if (c.asks) {
            EXPECT_EQ(g_asked[0].caption, "");
            EXPECT_EQ(g_asked[0].text,
                      "Our fusillade might spook a few birds,\nSir, but we might better save our shells\nfor an enemy "
                      "as can shoot back!\n Are you sure you want to attack there?");
        }
        // Expected on the refused rows too, so these values do not tell whether the shot was
        // allowed; that is in the return code alone.
        EXPECT_EQ(fire_indirect, 1) << c.what;
        EXPECT_EQ(fire_hit_roll, 1) << c.what;
        EXPECT_EQ(hex, 508) << c.what;
    }
}

TEST_F(AttackChecks, IndirectFireThatMissesLandsOnANeighbourInRange)
{
    // The target stands at the very limit of range 3, so that some of its neighbours are out of
    // reach and the limit on stray shots can be seen.
    const int b = battery(5, 5, 0, 3);
    weapon(b).indirect_fire = 1;
    // With no chance to hit, each shot has to be moved to another hex.
    weapon(b).hit_chance_seen = 0;
    weapon(b).hit_chance_unseen = 100;  // not used: the battery sees the hex
    add({.x = 5, .y = 8, .side = 1});
    std::set<int> landed;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        // Changing the seed spreads the shots over the neighbours, while the fixed run from 0 to
        // 199 gives the same result every time.
        seed_rules_random(seed);
        int hex = 508;
        ASSERT_EQ(fire(b, &hex), ATTACK_ALLOWED);
        EXPECT_EQ(fire_hit_roll, 0);
        landed.insert(hex);
    }
    for (const int hex : landed) {
        EXPECT_TRUE(are_hexes_adjacent(hex, 508)) << hex;
        EXPECT_LE(get_hex_distance(505, hex), 3) << hex;
    }
    EXPECT_EQ(landed.count(509), 0u);  // four hexes off: beyond the range
    // Of the six neighbours of 508 three are within range: 507 and the two next to it on the
    // battery's side. Three different hexes therefore mean that each of them can be hit.
    EXPECT_GE(landed.size(), 3u);
}

TEST_F(AttackChecks, FallbackHexesStayOnTheMapAndOffTheBattery)
{
    // A target beside the battery: every neighbour but the battery's own hex.
    const int b = battery(5, 5, 0, 2);
    // Range 2 covers every neighbour of 506, which is one hex away, so the range rules out none
    // and the battery's own hex is the sole exception.
    std::set<int> picked;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        seed_rules_random(seed);
        picked.insert(VOK_pick_fallback_hex(b, 506));
    }
    std::set<int> expected;
    for (int d = 0; d < 6; ++d) {
        if (const int n = get_neighbour_hex(506, d); n != 505) {
            expected.insert(n);
        }
    }
    // Equality asks for more than legal picks: each allowed neighbour also has to turn up at least
    // once in the 300 seeds.
    EXPECT_EQ(picked, expected);

    // In the map's corner only the neighbours on the map count.
    const int corner = battery(1, 1, 0, 2);
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        seed_rules_random(seed);
        const int h = VOK_pick_fallback_hex(corner, 0);
        // Hex 0 is column 0, row 0. The remainder is tested along with the quotient because a pick
        // of -1 gives -1 / 100 = 0 and is caught only by -1 % 100 = -1.
        EXPECT_TRUE(h / 100 >= 0 && h % 100 >= 0 && h != 101 && are_hexes_adjacent(h, 0)) << h;
    }
}

TEST_F(AttackChecks, DefendersChooseHowTheyMeetTheBombardment)
{
    // The battery at (5, 5) fires at (5, 8), where an enemy battery of range 3
    // stands with an infantry regiment.
    const int no = -1;
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    const struct {
        const char* what;
        std::function<void(int attacker, int guns, int foot)> setup;
        // A value of no marks a question that must not come up in that row; the list in asked
        // proves that it did not.
        int spread_answer, withdraw_answer, counter_answer;
        std::vector<int> asked;
        // Spread is 1 when both units are hit and 0 for the artillery alone. Counter can be 1 only
        // when the guns stay, since question 107 is not put after a withdrawal.
        std::array<int, 3> choices;  // withdraw, counter, spread
    } cases[] = {
        {"both units hit, the guns stay and answer",
         [](int, int, int) {},
         CHOICE_BOTH_UNITS,
         BOX_NO,
         BOX_YES,
         {105, 106, 107},
         {0, 1, 1}},
        {"the battery only, and it withdraws",
         [](int, int, int) {},
         CHOICE_JUST_ARTILLERY,
         BOX_YES,
         no,
         {105, 106},
         {1, 0, 0}},
        {"the guns stay silent", [](int, int, int) {}, CHOICE_BOTH_UNITS, BOX_NO, BOX_NO, {105, 106, 107}, {0, 0, 1}},
        {"limbered guns cannot answer (and are caught limbered)",
         [](int, int g, int) { unit(g).formation = 0; },
         CHOICE_BOTH_UNITS,
         BOX_NO,
         no,
         {QUESTION_GENERAL, 105, 106},
         {0, 0, 1}},
        {"guns that do not reach the attacker",
         [](int, int g, int) { weapon(g).range = 2; },
         CHOICE_BOTH_UNITS,
         BOX_NO,
         no,
         {105, 106},
         {0, 0, 1}},
        {"an attacker nobody has spotted",
         [](int a, int, int) { unit(a).spotted = 0; },
         CHOICE_BOTH_UNITS,
         BOX_NO,
         no,
         {105, 106},
         {0, 0, 1}},
        {"guns without shells",
         [](int, int g, int) { unit(g).supply = 0; },
         CHOICE_BOTH_UNITS,
         BOX_NO,
         no,
         {105, 106},
         {0, 0, 1}},
        {"class 9 guns never withdraw",
         [](int, int g, int) { gUnitTypeTable[static_cast<std::size_t>(unit(g).unittype_addr)].unit_class = 9; },
         CHOICE_BOTH_UNITS,
         no,
         BOX_YES,
         {105, 107},
         {0, 1, 1}},
        {"class 11 guns answer in any formation",
         [](int, int g, int) {
             // Formation 0 silences the class 7 guns of an earlier row; for class 11 it neither
             // prevents the answer nor brings the notice about limbered guns.
             gUnitTypeTable[static_cast<std::size_t>(unit(g).unittype_addr)].unit_class = 11;
             unit(g).formation = 0;
         },
         CHOICE_BOTH_UNITS,
         BOX_NO,
         BOX_YES,
         {105, 106, 107},
         {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SetUp();
        const int a = battery();
        const int guns = battery(5, 8, 1, 3);
        const int foot = infantry(5, 8, 1);
        c.setup(a, guns, foot);
        g_answers = {{105, c.spread_answer}, {106, c.withdraw_answer}, {107, c.counter_answer}};
        EXPECT_EQ(fire(a, 508), ATTACK_ALLOWED) << c.what;
        EXPECT_EQ(asked_ids(), c.asked) << c.what;
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        EXPECT_EQ((std::array<int, 3>{fire_withdraw_choice, fire_counter_choice, fire_spread_choice}), c.choices)
            << c.what;
        // The attacker's shot is displayed first, and guns that answer add a second one running
        // the other way.
        std::vector<std::array<int, 3>> shown = {{505, 508, 0}};
        if (fire_counter_choice) {
            shown.push_back({508, 505, 1});
        }
        EXPECT_EQ(g_fire_shown, shown) << c.what;
    }
    // Reads what the last row of the table left behind, so that row has to ask 105, 106 and 107 in
    // this order. A row added after it must do the same.
    EXPECT_EQ(g_asked[0].caption, "Multi unit attack Question");
    EXPECT_EQ(g_asked[1].caption, "Artillery Retreat Question");
    EXPECT_EQ(g_asked[1].text, "Defender: Will you withdraw your artillery,\nwhile the bombardment is just startin'?");
    EXPECT_EQ(g_asked[2].caption, "Artillery Duel Question");
    EXPECT_EQ(g_asked[2].text, "Defender: Should we counterfire the enemy's battery?");
}

TEST_F(AttackChecks, TheDefendersQuestionsGoToTheDefendingSide)
{
    // Against the computer, during the player's part: the player chooses the
    // target, the computer's side answers for its guns.
    GameType = 0;
    AutoPlay = 0;
    // Being static, it can be used in the hook's lambda without a capture. It also outlives the
    // test, hence the clearing.
    static std::vector<int> computer_asked;
    computer_asked.clear();
    ai_hooks.get_ai_message_box_choice = [](int message_id, const char*) -> int {
        computer_asked.push_back(message_id);
        return BOX_YES;
    };
    const int a = battery();
    battery(5, 8, 1, 3);
    infantry(5, 8, 1);
    g_answers[106] = BOX_NO;  // would keep the guns in place, were the player asked
    EXPECT_EQ(fire(a, 508), ATTACK_ALLOWED);
    EXPECT_EQ(asked_ids(), std::vector<int>{105});
    // Question 107 is missing from both lists because guns that withdraw are not asked to answer
    // the fire.
    EXPECT_EQ(computer_asked, std::vector<int>{106});
    // Shows whose answer counted: the computer's Yes gives 1, while the player's No would have
    // given 0.
    EXPECT_EQ(fire_withdraw_choice, 1);
}

// The notice of an attack from behind goes before the one of surprise: limbered guns taken in
// close attack get the surprise text, but with their flanks already engaged the first box is the
// rear notice.
TEST_F(AttackChecks, RearAndSurpriseNoticesTellTheAttacker)
{
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    const struct {
        const char* what;
        bool close;
        int defender_class, defender_range, defender_formation;
        bool from_rear;
        const char* caption;
        const char* text;
    } cases[] = {
        {"fire on a flank already engaged", false, 1, 1, 1, true, "NOTICE",
         "The attack is coming from behind.\nDefender: brace yourself for heavy casualties."},
        {"fire on a column", false, 1, 1, 0, false, "SURPRISE ATTACK !!!",
         "We have caught 'em with their britches down boys, have at 'em!"},
        {"fire on limbered guns", false, 7, 3, 0, false, "SURPRISE ATTACK !!!",
         "We have caught 'em with their britches down boys, have at 'em!"},
        {"a close attack on a column", true, 1, 1, 0, false, "SURPRISE ATTACK !!!",
         "We have caught 'em with their britches down boys, have at 'em!"},
        {"a close attack on limbered guns", true, 7, 3, 0, false, "SURPRISE ATTACK !!!",
         "We have caught them limbered up!\nButcher them, men!"},
        {"a close attack on a flank", true, 7, 3, 0, true, "NOTICE",
         "The attack is coming from behind.\nDefender: brace yourself for heavy casualties."},
        {"a line that faces the attack", true, 1, 1, 1, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        const int a = c.close ? infantry(5, 6, 0, 0) : battery();
        const int d = add_unit(c.defender_class, c.defender_range, 5, 8, 1);
        unit(d).formation = c.defender_formation;
        if (c.from_rear) {
            // Marks every side as attacked, so the row does not depend on the side from which this
            // attack arrives.
            for (auto& side : unit(d).attacked_from) {
                side = 1;
            }
        }
        EXPECT_EQ(c.close ? attack(a, 508).code : fire(a, 508), ATTACK_ALLOWED) << c.what;
        if (!c.caption) {
            EXPECT_TRUE(g_asked.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(g_asked.empty()) << c.what;
        EXPECT_EQ(g_asked[0].id, QUESTION_GENERAL) << c.what;
        EXPECT_EQ(g_asked[0].caption, c.caption) << c.what;
        EXPECT_EQ(g_asked[0].text, c.text) << c.what;
        // The check announces the attack from behind but leaves the marks to the later fight:
        // sides 0 and 3 still add up to 2 where they were set and to 0 where they were not.
        EXPECT_EQ(unit(d).attacked_from[0] + unit(d).attacked_from[3], c.from_rear ? 2 : 0);  // nothing marked
    }
}

TEST_F(AttackChecks, CloseAttacksAreRefusedInOrder)
{
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    const struct {
        const char* what;
        std::function<void(int attacker)> setup;
        bool charge;
        // Question 112 puts the price in Army morale before the player; it matters just to the
        // charges whose men are wavering.
        int answer_112;
        int expected;
        // Whether the charge order is still standing afterwards. A refusal over cartridges keeps
        // it, while night, worn men, a declined price or lost heart clear it, so the next attack
        // would go in as a melee.
        bool charge_after;
        int boost;
    } cases[] = {
        {"a melee two hexes off", [](int) {}, false, BOX_YES, ATTACK_ALLOWED, false, 0},
        {"a charge whose men are willing", [](int) {}, true, BOX_YES, ATTACK_ALLOWED, true, 0},
        {"night", [](int) { set_night(1); }, true, BOX_YES, REFUSED_NIGHT, false, 0},
        {"no points for the way", [](int u) { unit(u).move_points = 1; }, false, BOX_YES, REFUSED_TOO_FAR, false, 0},
        {"no points for the formation change as well",
         [](int u) {
             unit(u).formation = 0;
             // One step at 1, the attack at 2 and the change of formation at 2 come to 5, one more
             // than the unit has; the next row has exactly 5 and passes.
             unit(u).move_points = 4;
         },
         false, BOX_YES, REFUSED_TOO_FAR, false, 0},
        {"points for the change and the attack",
         [](int u) {
             unit(u).formation = 0;
             unit(u).move_points = 5;
         },
         false, BOX_YES, ATTACK_ALLOWED, false, 0},
        {"too tired to move", [](int u) { unit(u).organization = 20; }, true, BOX_YES, REFUSED_TOO_WORN, false, 0},
        {"too shaken to attack", [](int u) { unit(u).morale = 50; }, true, BOX_YES, REFUSED_TOO_WORN, false, 0},
        {"a charge bought with Army morale", [](int u) { wavering(u, 72); }, true, BOX_YES, ATTACK_ALLOWED, true, 3},
        {"the price of the charge declined", [](int u) { wavering(u, 72); }, true, BOX_NO, REFUSED_CHARGE_DECLINED,
         false, 0},
        {"no price buys this charge", [](int u) { wavering(u, 69); }, true, BOX_YES, REFUSED_NO_HEART_TO_CHARGE, false,
         0},
        {"no cartridges", [](int u) { unit(u).supply = 0; }, true, BOX_YES, REFUSED_NO_CARTRIDGES, true, 0},
        {"one cartridge is too few for a charge", [](int u) { unit(u).supply = 1; }, true, BOX_YES,
         REFUSED_LOW_FOR_CHARGE, true, 0},
        {"one cartridge will do for a melee", [](int u) { unit(u).supply = 1; }, false, BOX_YES, ATTACK_ALLOWED, false,
         0},
    };
    for (const auto& c : cases) {
        SetUp();
        const int u = infantry(5, 5, 0, 0);
        infantry(5, 7, 1);
        c.setup(u);
        gChargeOrdered = c.charge ? 1 : 0;
        g_answers[112] = c.answer_112;
        const std::uint64_t before = game_state_digest();
        const CloseResult r = attack(u, 507);
        EXPECT_EQ(r.code, c.expected) << c.what;
        EXPECT_EQ(gChargeOrdered, c.charge_after ? 1 : 0) << c.what;
        EXPECT_EQ(r.boost, c.boost) << c.what;
        // Holds for the bought charge as well: the check reports the price in boost and leaves
        // paying it to whoever carries the attack out.
        EXPECT_EQ(game_state_digest(), before) << c.what;
        // Past night and distance the whole way is handed back even if a later rule refuses the
        // attack, with the unit's own hex first and the enemy's last.
        if (c.expected != REFUSED_NIGHT && c.expected != REFUSED_TOO_FAR) {
            EXPECT_EQ(r.path, (std::vector<int>{505, 506, 507})) << c.what;
        }
    }
}

// The computer's question before it orders an attack: the code the check
// of the order would give, with nothing asked, shown or changed; a charge
// ordered is tested as a melee and stays ordered.
TEST_F(AttackChecks, TheRefusalCheckGivesTheOrdersCodeAndAsksNothing)
{
    const struct {
        const char* what;
        bool ranged;
        std::function<void(int attacker)> setup;
    } cases[] = {
        {"a melee two hexes off", false, [](int) {}},
        {"no points for the way", false, [](int u) { unit(u).move_points = 1; }},
        {"too shaken to attack", false, [](int u) { unit(u).morale = 50; }},
        {"no cartridges", false, [](int u) { unit(u).supply = 0; }},
        {"night", false, [](int) { set_night(1); }},
        {"a charge its men would need Army morale for", false,
         [](int u) {
             // Ordered as a charge, these men would bring up question 112; tested as a melee, the
             // same attack is allowed without it.
             wavering(u, 72);
             gChargeOrdered = 1;
         }},
        {"fire in range", true, [](int) {}},
        {"fire beyond the weapon's range", true, [](int b) { weapon(b).range = 2; }},
        {"fire with too few points", true, [](int b) { unit(b).move_points = 1; }},
        {"fire out of sight with the Line of Fire option", true,
         [](int) {
             LOF = 1;
             hill_between();
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        gChargeOrdered = 0;
        const int u = c.ranged ? battery() : infantry(5, 5, 0, 0);
        const int target_hex = c.ranged ? 508 : 507;
        infantry(target_hex / 100, target_hex % 100, 1);
        c.setup(u);
        // Read after the row's setup, because one row orders a charge there and the refusal check
        // has to leave that order as it found it.
        const int charge = gChargeOrdered;
        g_asked.clear();
        const std::uint64_t before = game_state_digest();
        const int code = VOK_attack_refusal(u, target_hex);
        EXPECT_TRUE(g_asked.empty()) << c.what;
        EXPECT_TRUE(g_fire_shown.empty()) << c.what;
        EXPECT_EQ(game_state_digest(), before) << c.what;
        EXPECT_EQ(gChargeOrdered, charge) << c.what;
        // The order is tried as a melee too, or the two codes could not be compared for the
        // wavering men.
        gChargeOrdered = 0;
        g_answers[112] = BOX_YES;
        // Comes last because the order's check displays the shots it allows, which would spoil the
        // expectations of silence above.
        const int order_code = c.ranged ? fire(u, target_hex) : attack(u, target_hex).code;
        EXPECT_EQ(code, order_code) << c.what;
    }
}

TEST_F(AttackChecks, AnApproachThroughOwnMenNeedsAHexBesideTheEnemy)
{
    const int u = infantry(5, 5, 0, 0);
    infantry(5, 6, 0);
    infantry(5, 7, 1);
    // A lane down column 5 only: the one way leads through the own regiment.
    only_open({505, 506, 507});
    CloseResult r = attack(u, 507);
    // Neither allowed nor refused: the path is there, but the men would have to stop on the hex of
    // their own regiment.
    EXPECT_EQ(r.code, ATTACK_DOUBTFUL);
    EXPECT_EQ(r.path, (std::vector<int>{505, 506, 507}));

    // A hex beside both the own regiment and the enemy, but out of the
    // attacker's reach around its friends, gives the approach a place.
    int beside = -1;
    for (int d = 0; d < 6; ++d) {
        const int n = get_neighbour_hex(506, d);
        // Two hexes touch both 506 and 507, and neither of them touches 505; the loop keeps the
        // later one. Searching spares the test from working out how the rows of neighbouring
        // columns are offset.
        if (n >= 0 && are_hexes_adjacent(n, 507) && !are_hexes_adjacent(n, 505)) {
            beside = n;
        }
    }
    ASSERT_NE(beside, -1);
    only_open({505, 506, 507, beside});
    r = attack(u, 507);
    EXPECT_EQ(r.code, ATTACK_ALLOWED);
    // The added hex changes the code alone; the path reported still runs through the own regiment.
    EXPECT_EQ(r.path, (std::vector<int>{505, 506, 507}));
}

TEST_F(AttackChecks, AFarEnemyCannotBeReached)
{
    const int u = infantry(5, 5, 0, 0);
    infantry(5, 15, 1);
    const CloseResult r = attack(u, 515);
    EXPECT_EQ(r.code, REFUSED_TOO_FAR);
    // An enemy out of reach yields no part of a path, so callers have no first steps to follow.
    EXPECT_TRUE(r.path.empty());
}

// With guns and a regiment on one hex, question 104 picks the target, and fire_spread_choice holds
// 0 for the guns and 1 for the regiment. The night row shows that it is put before the night
// refusal, so the choice is written even when the attack cannot go in.
TEST_F(AttackChecks, SharpshootersChooseTheirTargetEvenWhenTheAttackIsRefused)
{
    const struct {
        int answer;
        bool night;
        int expected_code, spread;
    } cases[] = {
        {CHOICE_JUST_ARTILLERY, false, ATTACK_ALLOWED, 0},
        {CHOICE_JUST_COMBAT, false, ATTACK_ALLOWED, 1},
        {CHOICE_JUST_COMBAT, true, REFUSED_NIGHT, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        const int u = add_unit(3, 1, 5, 6, 0);
        battery(5, 7, 1, 3);
        infantry(5, 7, 1);
        set_night(c.night ? 1 : 0);
        g_answers[104] = c.answer;
        // Cleared by hand because attack, unlike fire, does not reset the choices before it calls
        // the check.
        fire_spread_choice = 0;
        EXPECT_EQ(attack(u, 507).code, c.expected_code);
        ASSERT_FALSE(g_asked.empty());
        EXPECT_EQ(g_asked[0].id, 104);
        EXPECT_EQ(g_asked[0].caption, "Multi unit attack Question");
        EXPECT_EQ(g_asked[0].text, "Which unit shall our sharpshooters harass, Sir?");
        EXPECT_EQ(fire_spread_choice, c.spread);
    }
}

TEST_F(AttackChecks, DefendersWithoutAmmunitionAreAnnounced)
{
    const struct {
        int range;
        const char* text;
    } cases[] = {
        {1, "The defenders have no ammunition,\nand are looking for a hole to hide in."},
        {3, "The cannons being attacked cannot return fire.\nThe unit has no shells."},
    };
    for (const auto& c : cases) {
        SetUp();
        const int u = infantry(5, 6, 0, 0);
        // A range above 1 goes with class 7, so the second row puts guns on the hex and expects
        // the text about cannons.
        const int d = add_unit(c.range > 1 ? 7 : 1, c.range, 5, 7, 1);
        unit(d).supply = 0;
        EXPECT_EQ(attack(u, 507).code, ATTACK_ALLOWED);
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0].caption, "NOTICE");
        EXPECT_EQ(g_asked[0].text, c.text);
    }
}

TEST_F(AttackChecks, WhatACloseAttackCosts)
{
    // Steps cost 1, the attack 2, a change of formation 2; at (5, 5) changing
    // formation is impossible. The attacker stands at (5, 4).
    using namespace map_tables;
    for (int cls = 0; cls < MAX_UNIT_CLASSES; ++cls) {
        // No cost for a change of formation is given, and that is what makes the change impossible
        // on this ground.
        set_terrain(kOtherGround, cls, {{TFX_MOVE_COST, 1}, {TFX_ATTACK_COST, 2}});
    }
    add_transition(kOtherGround, kOtherGround);
    // Paths hold the unit's own hex and the enemy's, neither of which is paid as a step. The far
    // path thus costs one step and the attack, 1 + 2 = 3, or 5 with a change of formation; the
    // near one costs 2, or 4 with the change.
    const int path_far[] = {504, 505, 506};
    const int path_near[] = {504, 505};
    const struct {
        const char* what;
        int unit_class, range, formation, points;
        bool far, no_change_at_505;
        // The function answers in the negative: 1 means that the unit cannot pay, 0 that it can.
        int expected;
    } cases[] = {
        {"close fire pays the attack only", 1, 1, 0, 2, true, false, 0},
        {"close fire short of it", 1, 1, 0, 1, false, false, 1},
        {"melee pays the way and the attack", 1, 0, 1, 3, true, false, 0},
        {"melee a point short", 1, 0, 1, 2, true, false, 1},
        {"melee in column pays the change too", 1, 0, 0, 5, true, false, 0},
        {"melee in column a point short", 1, 0, 0, 4, true, false, 1},
        {"cavalry charges from the saddle", 5, 0, 0, 3, true, false, 0},
        {"a one-formation type needs no change", 1, 0, -1, 3, true, false, 0},
        {"no change of formation on the ground before the enemy", 1, 0, 0, 20, true, true, 1},
        {"from beside the enemy the change is made at home", 1, 0, 0, 4, false, true, 0},
    };
    for (const auto& c : cases) {
        // (5, 5) is where the far attack forms up, so closed ground there refuses it even with 20
        // points. The near attack forms up at (5, 4) and is not affected.
        gWorld[5][5].features = c.no_change_at_505 ? kOtherGround : kClear;
        // Drops the unit of the row before without calling SetUp, so the ground prepared above
        // stays in force.
        gNumUnits = 0;
        const int u = add_unit(c.unit_class, c.range, 5, 4, 0);
        // The -1 in the table is a mark of its own: it becomes formation 0 here, and the next
        // lines take away the type's change of formation.
        unit(u).formation = std::max(c.formation, 0);
        if (c.formation < 0) {
            gUnitTypeTable[static_cast<std::size_t>(unit(u).unittype_addr)].may_change_formation = 0;
        }
        unit(u).move_points = c.points;
        EXPECT_EQ(VOK_cannot_afford_close_attack(u, c.far ? 506 : 505, c.far ? 3 : 2, c.far ? path_far : path_near),
                  c.expected)
            << c.what;
    }
}

// The handler of the attack message as the combat driver will read it: the
// fire choices come from the message; the stand-in books them into the unit
// table so that the harness's digest sees them.
void carry_out_attack(const CombatPayload& p)
{
    if (p.kind == ATTACK_FIRE) {
        for (int i = 0; i < 5; ++i) {
            fire_values[i] = p.fire_values[i];
        }
    } else if (p.kind == ATTACK_CLOSE_FIRE) {
        // Close fire takes over the choice of target alone, and a charge takes none of the values,
        // so what the machine already holds in the others stays.
        fire_values[2] = p.fire_values[2];
    }
    UnitData& u = gUnitDataTable[p.unit];
    // Choices of 0 or 1 each fill a bit of their own, with the boost above them: the choices 0, 1,
    // 1, 1, 1 give 2 + 4 + 8 + 16 = 30, and a boost of 3 alone gives 96.
    u.extra_value = fire_values[0] + 2 * fire_values[1] + 4 * fire_values[2] + 8 * fire_values[3] +
                    16 * fire_values[4] + 32 * p.boost_steps;
    // Draws from the rules' random numbers so that two machines whose sequences have drifted apart
    // end up with different digests.
    u.morale = rules_random() % 100;
}

GameMessage attack_message(int unit, int hex, int kind, int boost)
{
    CombatPayload p{unit, hex, kind, {}, boost};
    for (int i = 0; i < 5; ++i) {
        // Copies the choices of the machine in force at the call, so the message has to be made on
        // the machine that ran the check, before switching to the other.
        p.fire_values[i] = fire_values[i];
    }
    GameMessage m = blank_game_message('A', 0);
    encode_payload(p, m);
    // The sender is among the recipients, so it too carries the attack out from the message and
    // both machines take the same way.
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

TEST_F(AttackChecks, BothMachinesFireWithTheChoicesMadeOnTheOrderingOne)
{
    const int a = battery();
    weapon(a).indirect_fire = 1;
    weapon(a).hit_chance_seen = weapon(a).hit_chance_unseen = 100;
    battery(5, 8, 1, 3);
    infantry(5, 8, 1);
    gMessageHandlers.combat = carry_out_attack;
    g_answers = {{105, CHOICE_BOTH_UNITS}, {106, BOX_NO}, {107, BOX_YES}};

    // Made after the units are placed, so that both machines start from this battle; the message
    // names its unit by index, which has to mean the same one on each.
    TwoMachineGame game;
    GameMessage m{};
    game.on(0, [&] {
        combat_in_progress = 1;
        int hex = 508;
        // A failed ASSERT leaves this lambda alone and not the test, so m would then stay blank.
        ASSERT_EQ(fire(a, &hex), ATTACK_ALLOWED);
        m = attack_message(a, hex, ATTACK_FIRE, 0);
    });
    EXPECT_EQ(asked_ids(), (std::vector<int>{105, 106, 107}));
    game.send(0, m);
    EXPECT_EQ(asked_ids().size(), 3u);  // carrying the message out asks nothing
    // The withdrawal was declined; the counterfire, the fire on both units, the indirect fire and
    // the certain hit make up the four ones.
    const std::array<int, 5> expected = {0, 1, 1, 1, 1};
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [&] {
            EXPECT_EQ(
                (std::array<int, 5>{fire_values[0], fire_values[1], fire_values[2], fire_values[3], fire_values[4]}),
                expected)
                << "machine " << machine;
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1));
}

TEST_F(AttackChecks, BothMachinesCloseInWithTheChoicesMadeOnTheOrderingOne)
{
    const struct {
        const char* what;
        int unit_class, range, morale;
        bool charge;
        int kind, spread, boost;
    } cases[] = {
        {"sharpshooters harass the regiment", 3, 1, 80, false, ATTACK_CLOSE_FIRE, 1, 0},
        {"a charge bought with Army morale", 1, 0, 72, true, ATTACK_CHARGE, 0, 3},
    };
    for (const auto& c : cases) {
        SetUp();
        const int a = add_unit(c.unit_class, c.range, 5, 6, 0);
        // Gives both rows loyalty 52, but it tells in the charge alone, where morale 72 needs
        // three steps; the sharpshooters keep the usual 80.
        wavering(a, c.morale);
        battery(5, 7, 1, 3);
        infantry(5, 7, 1);
        gMessageHandlers.combat = carry_out_attack;
        g_answers = {{104, CHOICE_JUST_COMBAT}, {112, BOX_YES}};

        TwoMachineGame game;
        GameMessage m{};
        game.on(0, [&] {
            // Set on the ordering machine just before the check, which reads it to choose between
            // melee and charge.
            gChargeOrdered = c.charge ? 1 : 0;
            const CloseResult r = attack(a, 507);
            ASSERT_EQ(r.code, ATTACK_ALLOWED) << c.what;
            m = attack_message(a, 507, c.kind, r.boost);
        });
        // Counted here because the check has asked by now; what follows must add nothing, or the
        // other player would be asked about a choice already made.
        const std::size_t asked = g_asked.size();
        game.send(0, m);
        EXPECT_EQ(g_asked.size(), asked) << c.what;
        for (int machine = 0; machine < 2; ++machine) {
            game.on(machine, [&] {
                EXPECT_EQ(fire_spread_choice, c.spread) << c.what << ", machine " << machine;
                // Comes to 4 for the sharpshooters and 96 for the bought charge. Any other choice
                // set on either machine would add its own bit and show up here.
                EXPECT_EQ(unit(a).extra_value, 4 * c.spread + 32 * c.boost) << c.what << ", machine " << machine;
            });
        }
        EXPECT_EQ(game.digest(0), game.digest(1)) << c.what;
    }
}

}  // namespace
