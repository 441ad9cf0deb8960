// The board attack test and the combat's set-up rules: the refusals as a
// table (cartridges, deploying columns, guns, sharpshooters, morale, the
// charge's price), the morale boost bought only when the attack goes ahead,
// the rear attack on the second attack from the opposite side, and the
// defenders chosen in a stack of two by the answer the attack test kept.
#include "rules/board/board_attack_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/board/board_cells.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_combat_setup.h"
#include "rules/combat_rules.h"
#include "tests/rules/board/board_formula_fixture.h"
#include "tests/rules/question_recorder.h"

namespace {

// Checks the two halves of a board attack on a small map. The first is can_we_attack_this_hex,
// which returns ATTACK_OK or a refusal and keeps the player's answers in gBoardAttackAnswers; the
// second is the run of set-up rules that acts on those answers when combat begins. Some tests go
// through both halves in that order, others put an answer in place by hand and run the set-up
// alone. Table tests wrap each row in SetUp and TearDown, so every row starts from a fresh board.
constexpr int kTarget = 204;  // column 2, row 4

class BoardAttackTest : public BoardFormulaTest {
protected:
    // Table tests call this again on a fixture gtest has already set up, and their last TearDown
    // is followed by gtest's own. Both methods must therefore stand being run twice in a row.
    void SetUp() override
    {
        BoardFormulaTest::SetUp();
        BoardBattle& b = gBoardBattle;
        b.settings.x_hex = b.settings.y_hex = 10;
        init_world_map(b);
        b.num_terrain_rows = 3;
        // Row 0 costs 1 to enter and 2 to deploy; row 1 costs 5 to deploy;
        // row 2 cannot be entered.
        const int deploy[3] = {2, 5, 0};
        // Every movement class gets the same costs, so differences between unit types in these
        // tests come from the rules and not from the ground.
        for (int t = 0; t < 3; ++t) {
            for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
                b.terrain_type_table[t].values[TV_MOVE_COST][c] = static_cast<std::int8_t>(t == 2 ? 0 : 1);
                b.terrain_type_table[t].values[TV_FORMATION_COST][c] = static_cast<std::int8_t>(deploy[t]);
            }
        }
        install_question_recorder();
        clear_board_attack_answers();
        // Plenty for the 1200-point boost, so a test about a side that cannot pay has to lower
        // this itself, after SetUp.
        army_morale_points[0] = army_morale_points[1] = 5000;
    }
    void TearDown() override
    {
        // The hooks are global, and a lambda left in them would go on answering or recording in
        // later tests.
        host_hooks.scripted_answer = nullptr;
        reset_game_hooks();
        BoardFormulaTest::TearDown();
    }

    // An enemy of side 1 at the hex.
    static int enemy_at(int type, int hex)
    {
        // Hex numbers are column times 100 plus row, so 204 splits into column 2 and row 4. The
        // second argument is the formation, as in attacker_at; it is the player field set below
        // that makes the unit an enemy.
        const int e = add_unit(type, 1, hex / 100, hex % 100);
        unit(e).player = 1;
        return e;
    }
    static int attacker_at(int type, int formation, int hex)
    {
        const int a = add_unit(type, formation, hex / 100, hex % 100);
        // Enough morale for a plain attack, so a test about another refusal is not stopped by this
        // one. The table below shows 70 passing and 60 failing for infantry.
        unit(a).morale = type == UNIT_TYPE_ARTILLERY ? 90 : 70;
        return a;
    }
    // Runs the set-up rules of the attack, as the combat driver does.
    static void set_up_attack(int attacker, int from_hex, int hex)
    {
        // The rules take no attacker or hexes as arguments; they read these globals, which must be
        // set before the first rule runs.
        g_attacking_unit_num = attacker;
        g_attack_from_hex = from_hex;
        g_hex_being_attacked = hex;
        // The 1 sets the combat up; the same rule called with 0 clears it again. The other rules
        // build on what this one prepares, so it comes first.
        do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
        do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
        do_combat_rule(CR_ANSWER_REAR_ATTACK_QUESTION, -1, -1, -1, -1.0);
        do_combat_rule(CR_SELECT_UNITS_TO_ATTACK, -1, -1, -1, -1.0);
    }
};

// One row of the refusal table: the attacker, its path and means, and the code expected. The path
// starts with the unit's own hex, and its length counts that hex too.
struct AttackCase {
    const char* what;
    int type, formation;
    bool charging;
    int own_hex;
    std::vector<int> path;  // empty for guns
    int points, supply, morale;
    int code;
};

TEST_F(BoardAttackTest, RefusalsInTheirOrder)
{
    // All ground here is row 0: 1 to enter, 2 to deploy. A column beside the target needs 2 + 1 =
    // 3 points. One starting at 202 needs 1 to reach 203, 2 to deploy there and 1 to step in, 4 in
    // all. A line already deployed pays just the 1. Each price is tried exactly met and one point
    // short.
    const AttackCase cases[] = {
        {"one cartridge attacks", 0, 1, false, 203, {203, 204}, 1, 1, 70, ATTACK_OK},
        {"one cartridge cannot charge", 0, 1, true, 203, {203, 204}, 1, 1, 80, ATTACK_CARTRIDGES_TOO_LOW_TO_CHARGE},
        {"no cartridges", 0, 1, false, 203, {203, 204}, 1, 0, 70, ATTACK_NO_CARTRIDGES},
        {"too beat up to attack", 0, 1, false, 203, {203, 204}, 1, 5, 60, ATTACK_MORALE_TOO_LOW},
        {"a deployed line pays its step in", 0, 1, false, 203, {203, 204}, 0, 5, 70, ATTACK_NO_MOVEMENT_POINTS},
        {"a column deploys in its own hex on two steps", 0, 0, false, 203, {203, 204}, 3, 5, 70, ATTACK_OK},
        {"... and not for less", 0, 0, false, 203, {203, 204}, 2, 5, 70, ATTACK_NO_MOVEMENT_POINTS},
        {"a column deploys where its path ends", 0, 0, false, 202, {202, 203, 204}, 4, 5, 70, ATTACK_OK},
        {"... and not for less", 0, 0, false, 202, {202, 203, 204}, 3, 5, 70, ATTACK_NO_MOVEMENT_POINTS},
        {"unlimbered guns need the hex's cost", UNIT_TYPE_ARTILLERY, 1, false, 203, {}, 1, 5, 90, ATTACK_OK},
        {"... and not for less", UNIT_TYPE_ARTILLERY, 1, false, 203, {}, 0, 5, 90, ATTACK_NO_MOVEMENT_POINTS},
        {"sharpshooters pay the hex's cost only", 3, 0, false, 203, {203, 204}, 1, 5, 70, ATTACK_OK},
        {"... and not for less", 3, 0, false, 203, {203, 204}, 0, 5, 70, ATTACK_NO_MOVEMENT_POINTS},
        {"a path that misses the hex", 0, 1, false, 202, {202, 203}, 9, 5, 70, ATTACK_NO_MOVEMENT_POINTS},
    };
    for (const AttackCase& c : cases) {
        SetUp();
        enemy_at(0, kTarget);
        const int a = attacker_at(c.type, c.formation, c.own_hex);
        unit(a).move_points = c.points;
        unit(a).supply = c.supply;
        unit(a).morale = static_cast<std::int8_t>(c.morale);
        unit(a).organization = 70;
        if (c.charging) {
            unit(a).unit_flags |= UF_CHARGE;
        }
        // Guns fire without moving up, so they pass no path and a length of 0.
        const int* steps = c.path.empty() ? nullptr : c.path.data();
        EXPECT_EQ(can_we_attack_this_hex(a, kTarget, static_cast<int>(c.path.size()), steps), c.code) << c.what;
        EXPECT_EQ(unit(a).formation, c.formation) << c.what << ": the formation is put back";
        EXPECT_EQ(unit(a).move_points, c.points) << c.what << ": nothing is spent";
        TearDown();
    }
}

TEST_F(BoardAttackTest, DeployingWhereTheGroundForbidsItIsRefused)
{
    // The hex the column would deploy in: row 1 costs 5, row 2 forbids it.
    struct Case {
        int terrain, points, code;
    };
    // Row 1 costs 5 to deploy in, and the target still costs 1 to enter, so 6 points do and 5 do
    // not. On row 2 even 99 points fail: a cost of 0 means forbidden, not free.
    for (const Case& c :
         {Case{1, 6, ATTACK_OK}, Case{1, 5, ATTACK_NO_MOVEMENT_POINTS}, Case{2, 99, ATTACK_NO_MOVEMENT_POINTS}}) {
        SetUp();
        enemy_at(0, kTarget);
        // This is hex 203, the column's own, where it would deploy; the target hex keeps its
        // ordinary ground.
        cell(2, 3).terrain_type = static_cast<std::int8_t>(c.terrain);
        const int a = attacker_at(0, 0, 203);
        unit(a).move_points = c.points;
        const int path[] = {203, 204};
        EXPECT_EQ(can_we_attack_this_hex(a, kTarget, 2, path), c.code) << c.terrain << " " << c.points;
        TearDown();
    }
}

TEST_F(BoardAttackTest, GunsCannotEngageWhereTheyCannotGo)
{
    enemy_at(0, kTarget);
    // The target itself now cannot be entered. With 9 points in hand the refusal cannot come from
    // a lack of movement.
    cell(2, 4).terrain_type = 2;
    const int a = attacker_at(UNIT_TYPE_ARTILLERY, 1, 203);
    unit(a).move_points = 9;
    EXPECT_EQ(can_we_attack_this_hex(a, kTarget, 0, nullptr), ATTACK_ARTILLERY_CANNOT_ENGAGE);
    show_combat_error_message(ATTACK_ARTILLERY_CANNOT_ENGAGE);
    // A single box after both calls shows that the attack test returned its code silently and that
    // the message came from show_combat_error_message.
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(
        g_asked[0].text,
        "Sir, we cannot engage the enemy in this formation.\nForm the men up proper, and watch what they can do.");
}

// A charge that needs 8 morale more with 150 men costs 1200 Army morale points.
class BoardMoraleBoost : public BoardAttackTest {
protected:
    // Builds a charge where morale is the one obstacle. It needs 74 and has 66, and the missing 8
    // times 150 men makes the price of 1200. The base SetUp must run first, because it prepares
    // the board the units are added to.
    void SetUp() override
    {
        BoardAttackTest::SetUp();
        enemy_ = enemy_at(0, kTarget);
        attacker_ = attacker_at(0, 1, 203);
        BoardUnit& u = unit(attacker_);
        u.men = u.men_start = 150;
        u.morale = 66;  // 74 would charge
        u.organization = 70;
        u.unit_flags |= UF_CHARGE;
        u.move_points = 5;
    }
    int attack()
    {
        const int path[] = {203, 204};
        return can_we_attack_this_hex(attacker_, kTarget, 2, path);
    }
    int enemy_ = 0;
    int attacker_ = 0;
};

TEST_F(BoardMoraleBoost, TooFewPointsRefuseTheChargeAndSpendNothing)
{
    // One point under the price. The player is then told of the refusal but not offered the boost,
    // which is why the answer stays ANSWER_NOT_ASKED.
    army_morale_points[0] = 1199;
    EXPECT_EQ(attack(), ATTACK_CHARGE_REFUSED);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].text,
              "You can not talk those boys into chargin' now.\nGive 'em some time to recover,\nor win some real "
              "victories and raise the Army's morale.");
    EXPECT_EQ(army_morale_points[0], 1199);
    EXPECT_EQ(gBoardAttackAnswers.morale_boost, ANSWER_NOT_ASKED);
}

TEST_F(BoardMoraleBoost, BoostIsPaidOnlyWhenTheAttackGoesAhead)
{
    // Exactly the price, which is enough for the offer to be made; declining it still refuses the
    // charge.
    army_morale_points[0] = 1200;
    g_answer = BOX_NO;
    EXPECT_EQ(attack(), ATTACK_CHARGE_REFUSED);
    ASSERT_TRUE(was_asked(112));
    EXPECT_EQ(
        g_asked.back().text,
        "They will do it for you, Sir,\nbut you need to put your silver tongue to work.\n(1200 Army morale points "
        "needed to charge).");

    // Agreed, and then refused for its cartridges: nothing is bought.
    g_answer = BOX_YES;
    // One cartridge allows an attack but not a charge. The yes given on the way must be dropped
    // with the refusal, or a later set-up would pay for a charge that was never made.
    unit(attacker_).supply = 1;
    EXPECT_EQ(attack(), ATTACK_CARTRIDGES_TOO_LOW_TO_CHARGE);
    EXPECT_EQ(gBoardAttackAnswers.morale_boost, ANSWER_NOT_ASKED);

    unit(attacker_).supply = 5;
    EXPECT_EQ(attack(), ATTACK_OK);
    EXPECT_EQ(gBoardAttackAnswers.morale_boost, 1);
    EXPECT_EQ(army_morale_points[0], 1200) << "the test itself spends nothing";
    // The attack test only notes the price here; the points leave the army when the set-up rules
    // run.
    EXPECT_EQ(pending_global_cost, 1200);

    const int history = unit(attacker_).history;
    // The set-up takes the 1200 points, leaving 0, and gives the unit the 8 morale it lacked (66
    // to 74).
    set_up_attack(attacker_, 203, kTarget);
    EXPECT_EQ(army_morale_points[0], 0);
    EXPECT_EQ(g_morale_boost_spent, 1) << "the set-up's clearing does not lose the boost the end takes back";
    EXPECT_EQ(unit(attacker_).temp_morale_boost, 8);
    EXPECT_GT(unit(attacker_).history, history);
}

TEST_F(BoardMoraleBoost, RulesUseTheBoostOnlyWhileItIsNeededAndPaidFor)
{
    struct Case {
        const char* what;
        int answer, points, morale;
        bool spent;
    };
    // The set-up checks again for itself instead of relying on the answer alone: it needs a yes,
    // at least 1200 points, and morale still under the 74 a charge takes. Each of the first four
    // rows breaks one of these, and the last meets them all.
    const Case cases[] = {
        {"no answer came with the attack", ANSWER_NOT_ASKED, 5000, 66, false},
        {"declined", 0, 5000, 66, false},
        {"the side can no longer pay", 1, 1199, 66, false},
        {"the charge no longer needs it", 1, 5000, 80, false},
        {"agreed and paid", 1, 5000, 66, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // The answer and the points are set after SetUp, which resets both.
        gBoardAttackAnswers.morale_boost = c.answer;
        army_morale_points[0] = c.points;
        unit(attacker_).morale = static_cast<std::int8_t>(c.morale);
        set_up_attack(attacker_, 203, kTarget);
        EXPECT_EQ(g_morale_boost_spent, c.spent ? 1 : 0) << c.what;
        EXPECT_EQ(army_morale_points[0], c.spent ? c.points - 1200 : c.points) << c.what;
        TearDown();
    }
}

TEST_F(BoardMoraleBoost, AColumnThatCannotDeployBuysNothing)
{
    // The player has agreed and the side can pay, so the failed change of formation is the one
    // thing that can stop the purchase. The short circuit ends the attack with all 5000 points
    // kept.
    gBoardAttackAnswers.morale_boost = 1;
    unit(attacker_).formation = 0;
    unit(attacker_).move_points = 0;  // too tired to change formation
    set_up_attack(attacker_, 203, kTarget);
    EXPECT_EQ(g_short_circuit, 1);
    EXPECT_EQ(army_morale_points[0], 5000);
    EXPECT_EQ(g_morale_boost_spent, 0);
}

TEST_F(BoardAttackTest, SecondAttackFromTheOppositeSideIsARearAttack)
{
    // The defender stands at 204 between 203 and 205, so the two infantry units attack along
    // opposite directions.
    const int defender = enemy_at(0, kTarget);
    const int north = attacker_at(0, 1, 203);  // attacks down, direction 1
    const int south = attacker_at(0, 1, 205);
    const int gun = attacker_at(UNIT_TYPE_ARTILLERY, 1, 303);
    // Several set-ups run on the same units and each takes points, so they get more than enough.
    unit(north).move_points = unit(south).move_points = unit(gun).move_points = 9;

    // The guns go first, while no direction is marked yet, so an empty first slot afterwards shows
    // that they left none.
    set_up_attack(gun, 303, kTarget);
    EXPECT_EQ(g_rear_attack, 0);
    EXPECT_EQ(unit(defender).attacked_from[0], 0) << "guns mark no direction";

    set_up_attack(north, 203, kTarget);
    EXPECT_EQ(g_rear_attack, 0);
    EXPECT_EQ(unit(defender).attacked_from[0], 1);
    // The same attack again finds its direction already marked and leaves the second slot empty.
    set_up_attack(north, 203, kTarget);
    EXPECT_EQ(unit(defender).attacked_from[1], 0) << "a direction is marked once";

    // Direction 1 is still marked from the north, so an attack from the south now comes from
    // behind and the warning box is raised.
    set_up_attack(south, 205, kTarget);
    EXPECT_EQ(g_rear_attack, 1);
    EXPECT_TRUE(was_asked(QUESTION_GENERAL));
    EXPECT_EQ(g_asked.back().text, "The attack is coming from behind.\nDefender: brace yourself for heavy casualties.");

    // With the marks wiped, the very same attack from the south is an ordinary one again.
    reset_attacked_from_direction(defender);
    set_up_attack(south, 205, kTarget);
    EXPECT_EQ(g_rear_attack, 0);
}

TEST_F(BoardAttackTest, TargetInAStackOfTwoIsAskedBeforeAndReadByTheRules)
{
    struct Case {
        const char* what;
        int attacker_type;
        int answer;
        int question;
        bool battery_defends, infantry_defends;
    };
    // For sharpshooters the answer picks the one unit that defends. For guns both units defend
    // whatever the answer, and choosing the battery only sets g_target_battery_only. Line infantry
    // is asked nothing, which the question number 0 stands for.
    const Case cases[] = {
        {"sharpshooters, just combat", 3, CHOICE_JUST_COMBAT, 104, false, true},
        {"sharpshooters, just the battery", 3, CHOICE_JUST_ARTILLERY, 104, true, false},
        {"guns, both units", UNIT_TYPE_ARTILLERY, CHOICE_BOTH_UNITS, 105, true, true},
        {"guns, just the battery", UNIT_TYPE_ARTILLERY, CHOICE_JUST_ARTILLERY, 105, true, true},
        {"line infantry asks nothing", 0, BOX_YES, 0, true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        const int battery = enemy_at(UNIT_TYPE_ARTILLERY, kTarget);
        const int infantry = enemy_at(0, kTarget);
        // 300 men at health 50 count as 150, and the battery counts 50. The totals expected below
        // are therefore 150, 50 or 200, which tells the three choices of defenders apart.
        unit(infantry).men = 300;
        unit(infantry).health = 50;  // strength 150
        const int a = attacker_at(c.attacker_type, 1, 203);
        unit(a).move_points = 9;
        g_answer = c.answer;
        const int path[] = {203, 204};
        const bool guns = c.attacker_type == UNIT_TYPE_ARTILLERY;
        ASSERT_EQ(can_we_attack_this_hex(a, kTarget, guns ? 0 : 2, guns ? nullptr : path), ATTACK_OK) << c.what;
        EXPECT_EQ(was_asked(104), c.question == 104) << c.what;
        EXPECT_EQ(was_asked(105), c.question == 105) << c.what;
        // Emptying the record means the checks after the set-up see just what the rules themselves
        // asked.
        g_asked.clear();
        g_answer = BOX_NO;  // the rules must not ask again
        set_up_attack(a, 203, kTarget);
        EXPECT_FALSE(was_asked(104) || was_asked(105)) << c.what;
        EXPECT_EQ(g_artillery_in_attack != 0, c.battery_defends) << c.what;
        EXPECT_EQ(g_others_in_attack != 0, c.infantry_defends) << c.what;
        const int men = (c.battery_defends ? 50 : 0) + (c.infantry_defends ? 150 : 0);
        EXPECT_EQ(g_total_men_being_attacked, men) << c.what;
        // Sharpshooters fight a single unit, so the enemy, the count of defenders and the combat
        // report must all name the same one.
        if (c.attacker_type == 3) {
            EXPECT_EQ(EnemyUnit, c.battery_defends ? battery : infantry) << c.what;
            EXPECT_EQ(g_num_defenders, 1) << c.what;
            EXPECT_EQ(gCombatReport.report_defender[0], EnemyUnit) << c.what;
        }
        EXPECT_EQ(g_target_battery_only, c.question == 105 && c.answer == CHOICE_JUST_ARTILLERY ? 1 : 0) << c.what;
        TearDown();
    }
}

TEST_F(BoardAttackTest, AnAnswerForABatteryThatIsNotThereIsNotUsed)
{
    // The attack came with "Just Artillery" for a stack of two regiments:
    // the sharpshooters fire at the first of them, and no box is raised.
    const int first = enemy_at(0, kTarget);
    enemy_at(0, kTarget);
    const int sharpshooters = attacker_at(3, 0, 203);
    // This answer asks for a battery, but both units in the hex are infantry. The set-up has to
    // fall back to a real defender without asking again.
    gBoardAttackAnswers.specialist_target = 1;
    // Boxes shown earlier may still be in the list, so the count is compared before and after
    // instead of with zero.
    const std::size_t boxes = shown_system_boxes().size();
    set_up_attack(sharpshooters, 203, kTarget);
    EXPECT_EQ(EnemyUnit, first);
    EXPECT_EQ(g_artillery_in_attack, 0);
    EXPECT_EQ(g_others_in_attack, 1);
    EXPECT_EQ(shown_system_boxes().size(), boxes);
}

TEST_F(BoardAttackTest, SetUpFindsTheAttackersRetreatHexWhereverTheTestRan)
{
    // The machine that did not run the attack test holds no retreat hex of
    // its own; the set-up works it out there as the test did here.
    const int defender = enemy_at(0, kTarget);
    const int line = attacker_at(0, 1, 203);
    unit(line).move_points = 9;
    const int path[] = {203, 204};
    ASSERT_EQ(can_we_attack_this_hex(line, kTarget, 2, path), ATTACK_OK);
    // The value found by the attack test is kept, then wiped below to stand for a machine where
    // that test did not run. The set-up must arrive at the same hex, 203, from the globals alone.
    const int tested = g_attacker_retreat_hex;
    EXPECT_EQ(tested, 203);
    g_attacker_retreat_hex = NO_ATTACKER_RETREAT_HEX;
    g_attacking_unit_num = line;
    g_attack_from_hex = 203;
    g_hex_being_attacked = kTarget;
    do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
    EXPECT_EQ(g_attacker_retreat_hex, tested);
    EXPECT_EQ(EnemyUnit, defender);
    EXPECT_EQ(gCombatReport.report_attacker, line);
    // Clearing must also wipe the retreat hex, or the next combat could start with this one's.
    do_combat_rule(CR_SETUP_VARAIBLES, 0, -1, -1, -1.0);
    EXPECT_EQ(g_attacker_retreat_hex, NO_ATTACKER_RETREAT_HEX);
    EXPECT_EQ(g_hex_coming_from, -1);
}

TEST_F(BoardAttackTest, MoveUpPaysSlidesAndShowsSmoke)
{
    enemy_at(0, kTarget);
    // Static so that the lambdas can use it without capturing, and cleared first because it lasts
    // beyond one run of the test.
    static std::vector<std::string> calls;
    calls.clear();
    battle_view_hooks.animate_unit_move = [](int from, int to, int) {
        calls.push_back("slide " + std::to_string(from) + ">" + std::to_string(to));
    };
    battle_view_hooks.show_board_smoke = [](int hex, int kind, int dx, int dy) {
        calls.push_back("smoke " + std::to_string(hex) + " " + std::to_string(kind) + " " + std::to_string(dx) + "," +
                        std::to_string(dy));
    };
    battle_view_hooks.pause = [](int ms) { calls.push_back("pause " + std::to_string(ms)); };
    const int line = attacker_at(0, 1, 203);
    unit(line).move_points = 3;  // pays 1, leaving 2
    set_up_attack(line, 203, kTarget);
    EXPECT_EQ(unit(line).move_points, 2);
    EXPECT_EQ(unit(line).hexnum, 203) << "the move up does not change the unit's hex";
    const int gun = attacker_at(UNIT_TYPE_ARTILLERY, 1, 303);
    // The hex costs 1, which would leave 1 over; that last point is taken as well, so the guns end
    // on 0. The line above starts with 3 and keeps its 2.
    unit(gun).move_points = 2;  // pays 1: a single point left buys nothing
    set_up_attack(gun, 303, kTarget);
    EXPECT_EQ(unit(gun).move_points, 0);
    // The whole list is compared, so an extra call or a changed order fails. It holds one slide,
    // the line's from 203 to 204: the guns at 303 show no move.
    EXPECT_EQ(calls, (std::vector<std::string>{"slide 203>204", "smoke 204 0 0,-5", "pause 300", "smoke 204 1 15,5",
                                               "pause 300"}));
}

}  // namespace
