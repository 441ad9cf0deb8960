// The board attack test, its questions and the notices of its refusals.
#include "rules/board/board_attack_test.h"

#include "data/board/board_cells.h"
#include "data/game_state.h"
#include "data/question_box.h"
#include "platform/system_box.h"
#include "rules/board/board_attack_answers.h"
#include "rules/board/board_combat_setup.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_movement_area.h"
#include "rules/board/board_retreat.h"
#include "rules/combat_log.h"
#include "rules/combat_state.h"

namespace {

// An attack on a hex is tested here before it is carried out, and the player's decisions are
// collected on the way. can_we_attack_this_hex clears the shared answers and runs the checks in a
// fixed order: path, movement, morale, supply and retreat, with the question about a stacked
// target last. The first failing check gives the code returned, and a refusal wipes the answers
// again. The hex the attack comes from is kept in g_hex_coming_from for the later checks.
// show_combat_error_message turns a refusal code into a notice as a separate step.
constexpr int QUESTION_MORALE_BOOST = 112;
constexpr int QUESTION_SPECIALIST_TARGET = 104;
constexpr int QUESTION_ARTILLERY_TARGET = 105;
constexpr int NOTICE_NO_CHANCE = 114;
constexpr int NOTICE_BEAT_UP = 117;
constexpr int UNIT_TYPE_INFANTRY = 0;
constexpr int UNLIMBERED_ARTILLERY_CLASS = 6;
constexpr int FORMATION_COLUMN = 0;
constexpr int FORMATION_DEPLOYED = 1;

void notice(int id, const char* caption, const char* text)
{
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    // The box has just an OK button, so its answer is dropped.
    request_message_choice(id, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, caption, "%s", text);
}

// The unit's cost of the hex as a step of its path.
int step_cost(int unit, int hex, int entering)
{
    // A hex without a cell costs 0 here. The entering flag is 1 for the step into the attacked hex
    // and 0 for the steps before it.
    int x = 0;
    int y = 0;
    return board_hex_cell(hex, &x, &y) ? get_hex_move_cost(gBoardBattle, x, y, unit, entering) : 0;
}

// Keeps the unit's formation as it was when the test leaves, whichever way.
class FormationKept {
public:
    // have_enough_movement_points switches a column to deployed while it adds up costs. The
    // destructor undoes that on each of its return paths, and copying is barred so that a single
    // object does the restoring.
    explicit FormationKept(BoardUnit& u) : u_(u), formation_(u.formation) {}
    ~FormationKept() { u_.formation = formation_; }
    FormationKept(const FormationKept&) = delete;
    FormationKept& operator=(const FormationKept&) = delete;

private:
    BoardUnit& u_;
    std::int8_t formation_;
};

// The target in a stack of two, asked of the attacker before the attack:
// guns choose between the battery and both units, sharpshooters between the
// battery and the other unit. A charge and a rear attack by guns ask nothing.
void ask_target_in_stack(int attacker, int hex, int from)
{
    const WorldMapCell* cell = board_hex_cell_at(hex);
    // Unless the hex holds a full stack there is nothing to choose between, and both target
    // answers stay at ANSWER_NOT_ASKED.
    if (cell == nullptr || cell->num_units_stacked != MAX_STACKED) {
        return;
    }
    const bool artillery = board_unit(attacker).unit_type == UNIT_TYPE_ARTILLERY;
    if (!artillery && !specialists_not_charging(attacker)) {
        return;
    }
    // For guns a rear attack suppresses the question; for sharpshooters it merely changes the
    // wording.
    const bool rear = are_we_attacking_from_the_rear(attacker, from, hex, 0) != 0;
    if (artillery) {
        if (!rear) {
            const int answer =
                request_message_choice(QUESTION_ARTILLERY_TARGET, ASK_SIDE_TO_MOVE, BOX_TYPE_ARTILLERY_OR_BOTH,
                                       "Multi unit attack Question", "%s",
                                       "General, should we target the enemy battery?\nOr blast 'em all, like fish in "
                                       "a barrel?");
            // Any answer other than "both units" counts as the battery.
            gBoardAttackAnswers.artillery_target = answer == CHOICE_BOTH_UNITS ? 0 : 1;
        }
        return;
    }
    const int answer = request_message_choice(QUESTION_SPECIALIST_TARGET, ASK_SIDE_TO_MOVE,
                                              BOX_TYPE_ARTILLERY_OR_COMBAT, "Multi unit attack Question", "%s",
                                              rear ? "Which unit do you wish to concentrate your attack on?"
                                                   : "Which unit shall our sharpshooters harass, Sir?");
    // Here the fallback is the other way round: anything but "just the artillery" is stored as 0,
    // the combat unit.
    gBoardAttackAnswers.specialist_target = answer == CHOICE_JUST_ARTILLERY ? 1 : 0;
}

// The order of the checks decides which refusal the player sees when several apply. The stack
// question waits until the end so that it is not put for an attack already refused, but the morale
// boost may be asked before the supply and retreat checks, and so may be agreed in vain.
int attack_test(int attacker, int hex, int num_steps, const int* steps)
{
    if (!is_board_formula_unit(attacker)) {
        return ATTACK_NO_MOVEMENT_POINTS;
    }
    const BoardUnit& u = board_unit(attacker);
    const bool artillery = u.unit_type == UNIT_TYPE_ARTILLERY;
    const bool charging = (u.unit_flags & UF_CHARGE) != 0;
    if (artillery) {
        // Guns attack from where they stand and need no path. Other units attack from the last hex
        // but one: for a path A, B, C with C attacked, that is B.
        g_hex_coming_from = u.hexnum;
    } else {
        // A path that does not end at the attacked hex, or that does not
        // leave the unit a hex to attack from, is no attack.
        if (num_steps < 2 || steps == nullptr || steps[num_steps - 1] != hex) {
            write_combat_log(CLOG_INFO, "The attack path of %d steps does not lead to hex %d", num_steps, hex);
            return ATTACK_NO_MOVEMENT_POINTS;
        }
        g_hex_coming_from = steps[num_steps - 2];
    }
    // A terrain cost of zero or less means that the guns cannot engage that hex at all, which is
    // reported apart from a mere lack of points.
    if (artillery && terrain_move_cost_for_unit(attacker, hex) <= 0) {
        return ATTACK_ARTILLERY_CANNOT_ENGAGE;
    }
    // A nonzero result means too few points, so it is the refusing case.
    if (have_enough_movement_points(attacker, hex, num_steps, steps)) {
        return ATTACK_NO_MOVEMENT_POINTS;
    }
    if (!f_ok_to_attack_morale(attacker, hex, g_hex_coming_from)) {
        return ATTACK_MORALE_TOO_LOW;
    }
    // Failing the charge test is not final: the unit may still go in if the army can pay for a
    // boost and the player agrees. Any other outcome is passed on as the refusal.
    if (charging && !f_ok_to_charge_morale(attacker, hex, g_hex_coming_from)) {
        const int boost = check_for_morale_boost(attacker, hex, g_hex_coming_from);
        if (boost != ATTACK_OK) {
            return boost;
        }
    }
    // A supply of 0 stops every attack; a supply of 1 allows an ordinary attack but not a charge,
    // which needs 2.
    if (u.supply < 1) {
        return ATTACK_NO_CARTRIDGES;
    }
    if (charging && u.supply < 2) {
        return ATTACK_CARTRIDGES_TOO_LOW_TO_CHARGE;
    }
    // Guns and sharpshooters that are not charging skip the retreat check. For the rest, just the
    // given-up code refuses; other results let the attack go on.
    if (!artillery && !specialists_not_charging(attacker) &&
        hex_available_to_retreat_to(attacker, g_hex_coming_from, hex, 0) == ATTACK_NO_RETREAT_GIVEN_UP) {
        return ATTACK_NO_RETREAT_GIVEN_UP;
    }
    ask_target_in_stack(attacker, hex, g_hex_coming_from);
    return ATTACK_OK;
}

}  // namespace

int can_we_attack_this_hex(int attacker, int hex, int num_steps, const int* steps)
{
    write_combat_log(CLOG_ENTER, "can_we_attack_this_hex (1)");
    // Answers left from an earlier test must not travel with this attack.
    clear_board_attack_answers();
    const int rv = attack_test(attacker, hex, num_steps, steps);
    if (rv != ATTACK_OK) {
        // A refused attack carries nothing: a boost agreed before a later refusal is not bought.
        clear_board_attack_answers();
    }
    write_combat_log(CLOG_LEAVE, "can_we_attack_this_hex  (1)  rv=%d", rv);
    return rv;
}

// Returns 1 when the unit lacks the points and 0 when they suffice. The sum is done on a local
// copy, so the unit's move_points are not spent here.
int have_enough_movement_points(int unit, int hex, int num_steps, const int* steps)
{
    if (!is_board_formula_unit(unit)) {
        return 1;
    }
    // Without a path no steps are charged, and the final cost is taken from the attacked hex
    // itself.
    if (steps == nullptr) {
        num_steps = 0;
    }
    BoardUnit& u = board_unit(unit);
    const FormationKept kept(u);
    int points = u.move_points;
    const bool sharpshooters = specialists_not_charging(unit);
    if (get_movement_class(gBoardBattle, unit) == UNLIMBERED_ARTILLERY_CLASS) {
        // This is a threshold, not a payment: the cost is compared with the points but not
        // subtracted.
        if (points < board_terrain_value(board_hex_cell_at(hex), TV_MOVE_COST, UNLIMBERED_ARTILLERY_CLASS)) {
            write_combat_log(CLOG_LEAVE, "have_enough_movement_points  (2)  rv=%d", 1);
            return 1;
        }
    }
    if (sharpshooters) {
        // Sharpshooters pay the terrain cost of the attacked hex up front, which is why the
        // entering cost further down leaves them out.
        points -= terrain_move_cost_for_unit(unit, hex);
        if (points < 0) {
            write_combat_log(CLOG_LEAVE, "have_enough_movement_points  (2)  rv=%d", 1);
            return 1;
        }
    }
    // The first entry is not charged and the last is handled below. A path of 4 entries charges
    // entries 1 and 2, so 7 points with steps of 2 and 2 leave 3; a path of 2 charges nothing
    // here.
    for (int i = 1; i <= num_steps - 2; ++i) {
        points -= step_cost(unit, steps[i], 0);
    }
    if (u.unit_type == UNIT_TYPE_INFANTRY && u.formation == FORMATION_COLUMN) {
        // A column deploys before it attacks, in the last hex of its path.
        const int deploy_hex = num_steps > 2 ? steps[num_steps - 2] : u.hexnum;
        // A deployment cost of zero or less marks a hex where the column cannot deploy, and the -1
        // forces a refusal however many points were left.
        const int cost = board_terrain_value(board_hex_cell_at(deploy_hex), TV_FORMATION_COST,
                                             get_movement_class(gBoardBattle, unit));
        points = cost <= 0 ? -1 : points - cost;
        // Set before the last step is costed, so that step is taken with the unit already
        // deployed; FormationKept puts the column back on return.
        u.formation = FORMATION_DEPLOYED;
    }
    // Once the points are below zero the answer is settled, so the entering cost is not looked up.
    if (points >= 0 && !sharpshooters) {
        points -= step_cost(unit, num_steps > 0 ? steps[num_steps - 1] : hex, 1);
    }
    const int rv = points < 0 ? 1 : 0;
    write_combat_log(CLOG_LEAVE, "have_enough_movement_points  (1)  rv=%d", rv);
    return rv;
}

// Decides whether a unit that failed the charge test may charge after all, at a price in Army
// morale points. Nothing is deducted here: the price and the player's answer are recorded, and the
// result is either ATTACK_OK or ATTACK_CHARGE_REFUSED.
int check_for_morale_boost(int unit, int hex, int hex_from)
{
    const MoraleBoostPrice p = morale_boost_price(unit, hex, hex_from);
    // A needed morale of 0 marks a unit that no price can persuade, so it is turned away before
    // the cost is looked at.
    if (p.needed == 0) {
        notice(QUESTION_GENERAL, "NOTICE",
               "Give these boys time to rest and regroup.\nThey would not charge for their own mothers!");
        return ATTACK_CHARGE_REFUSED;
    }
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    write_combat_log(CLOG_INFO, "my_morale=%d, morale_needed=%d, morale_deficit=%d, global_cost=%d",
                     board_unit(unit).morale, p.needed, p.deficit, p.cost);
    // Any player value other than 1 is read as side 0, which keeps the index within the two sides.
    const int side = CurrentPlayer == 1 ? 1 : 0;
    // Having exactly the price is enough: 5 points against a cost of 5 goes on to the question.
    if (army_morale_points[side] < p.cost) {
        notice(QUESTION_GENERAL, "NOTICE",
               "You can not talk those boys into chargin' now.\nGive 'em some time to recover,\nor win some real "
               "victories and raise the Army's morale.");
        write_combat_log(CLOG_LEAVE,
                         "check_for_morale_boost  (2)  You do not have enough global morale points to boost this "
                         "units morale   rv=%d",
                         7);
        return ATTACK_CHARGE_REFUSED;
    }
    if (p.cost <= 0) {
        // A unit without men lacks nothing that points could buy.
        return ATTACK_OK;
    }
    // Set before the question and left in place even if the player declines, so the value alone
    // does not show that a boost was agreed; the morale_boost answer does.
    pending_global_cost = p.cost;
    const int answer =
        request_message_choice(QUESTION_MORALE_BOOST, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "Morale Boost Question",
                               "They will do it for you, Sir,\nbut you need to put your silver tongue "
                               "to work.\n(%d Army morale points needed to charge).",
                               p.cost);
    gBoardAttackAnswers.morale_boost = answer == BOX_YES ? 1 : 0;
    return answer == BOX_YES ? ATTACK_OK : ATTACK_CHARGE_REFUSED;
}

// Expects a code from can_we_attack_this_hex and shows at most one notice for it.
void show_combat_error_message(int code)
{
    switch (code) {
    case ATTACK_NO_MOVEMENT_POINTS:
        notice(NOTICE_NO_CHANCE, "WARNING",
               "Sir, there is no chance of attacking that enemy.\nTime is too short, they are too far away,\nand the "
               "countryside is unforgiving.");
        break;
    case ATTACK_MORALE_TOO_LOW:
        notice(NOTICE_BEAT_UP, "NOTICE", "This unit is so beat up, they\n wouldn't attack a chicken coop.");
        break;
    case ATTACK_NO_CARTRIDGES:
        notice(QUESTION_GENERAL, "NOTICE", "What shall we do, stone them?\nWe have no cartridges!");
        break;
    case ATTACK_CARTRIDGES_TOO_LOW_TO_CHARGE:
        notice(QUESTION_GENERAL, "NOTICE",
               "Sir, cartridges are too low to last through a charge.\nIf we go in in line,\nwe can get off one more "
               "good volley.");
        break;
    case ATTACK_ARTILLERY_CANNOT_ENGAGE:
        notice(QUESTION_GENERAL, "NOTICE",
               "Sir, we cannot engage the enemy in this formation.\nForm the men up proper, and watch what they can "
               "do.");
        break;
    case ATTACK_NO_RETREAT_GIVEN_UP:
        // The fall-back notice shows only while a retreat hex is known,
        // which after the attack test's refusal it is not.
        if (g_retreat_hex != -1) {
            notice(QUESTION_GENERAL, "NOTICE", "We have no place to fall back to.\nRally 'round the flag, boys!");
        }
        break;
    // ATTACK_CHARGE_REFUSED lands here silently, because check_for_morale_boost has already shown
    // its notice or the player has just said no.
    default:
        break;
    }
}
