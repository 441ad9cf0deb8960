// The board engine's leader casualties and their replacement.
#include "rules/board/board_leader_casualties.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/question_box.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_retreat.h"
#include "rules/board/board_saves.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/history_events.h"

namespace {

// Wounds, kills and replaces the leaders of board units. The combat check rolls against the loss
// rate and lowers the leader's health; check_for_and_replace_leader then reads that health and
// hands the unit over, asks the owner, or leaves things as they are. A new leader comes from the
// battle's leader table, where the assigned, waiting and gone flags and the successor id decide
// who is available. In campaign games a corps commander also gets a commander in waiting. The
// selecting functions change these rows as they search, so they are steps of a replacement and not
// plain lookups.
constexpr int QUESTION_LEADER_REPLACEMENT = 103;
constexpr int NOTICE_LEADER_CASUALTY = QUESTION_TIME_RAN_OUT;
// A leader above this health is fit to lead.
constexpr int FIT_HEALTH = 60;
// Health of 1 to 40 costs the leader his unit without a question; 41 to 60 leaves the choice to
// his side.
constexpr int GRAVE_HEALTH = 40;
// The health of a gone leader called back when no other is left.
constexpr int RETURNED_HEALTH = 99;

bool is_leader(int leader)
{
    return leader >= 0 && leader < gBoardBattle.num_of_leaders_in_db && leader < MAX_BOARD_LEADERS;
}

LeaderDbInfo& leader_row(int leader)
{
    return gBoardBattle.leader_db_info[leader];
}

// Translates a leader's id, as successor_id holds it, into his table index; -1 when the battle has
// no such leader.
int find_leader_index(int id)
{
    for (int i = 0; i < gBoardBattle.num_of_leaders_in_db && i < MAX_BOARD_LEADERS; ++i) {
        if (leader_row(i).id == id) {
            return i;
        }
    }
    return -1;
}

// A leader free to take a unit over: not waiting, not gone, not leading, no
// corps commander, of the side, fit, and nobody's successor.
bool is_free_leader(const LeaderDbInfo& l, int side)
{
    return !l.waiting && !l.gone && !l.assigned && l.corps_commander != 1 && l.side == side &&
           l.current_health > FIT_HEALTH && l.successor_id == 0;
}

// The wildcard counts only on the candidate's side: a candidate "A*" fits an old leader "AB", but
// a candidate "AB" does not fit an old "A*". A candidate "**" fits everyone.
bool branches_match(const LeaderDbInfo& candidate, const LeaderDbInfo& old)
{
    const char* c = candidate.branch;
    if (c[0] == '*' && c[1] == '*') {
        return true;
    }
    return c[0] == old.branch[0] && (c[1] == old.branch[1] || c[1] == '*');
}

// Gives the lowest index that passes the test, so table order settles ties; -1 when none passes.
template <class Test>
int first_leader(Test test)
{
    for (int i = 0; i < gBoardBattle.num_of_leaders_in_db && i < MAX_BOARD_LEADERS; ++i) {
        if (test(leader_row(i))) {
            return i;
        }
    }
    return -1;
}

void history(int rule, int unit, int event)
{
    if (!is_board_formula_unit(unit)) {
        return;
    }
    // The attacker's rule takes the event as its third argument and the defender's as its fourth;
    // the place not used gets -1.
    if (rule == CR_ATTACKER_UPDATE_HISTORY_STAT) {
        do_combat_rule(rule, unit, event, -1, -1.0);
    } else {
        do_combat_rule(rule, unit, -1, event, -1.0);
    }
}

// The unit goes over to the chosen leader; 0 when none was found.
int hand_over(int unit, int old, int side, bool mark_gone)
{
    const int next = select_a_replacement_leader(old, side);
    // Both failure values, -1 and -2, end here, and the unit keeps its old leader.
    if (!is_leader(next)) {
        write_combat_log(CLOG_INFO, "No leader of side %d is left to replace leader %d", side, old);
        return 0;
    }
    select_a_corp_commander_in_waiting(old);
    LeaderDbInfo& was = leader_row(old);
    LeaderDbInfo& now = leader_row(next);
    // Set after the search on purpose: the search may call back a gone leader, and an earlier flag
    // would let it pick the one who has just fallen.
    if (mark_gone) {
        was.gone = 1;
    }
    BoardUnit& u = board_unit(unit);
    // The link holds the leader's id and ldr_ptr his table index; the two must change together.
    u.command_link = now.id;
    u.ldr_ptr = static_cast<std::int16_t>(next);
    now.assigned = 1;
    // A designated successor carries -1 until he takes over; 0 makes him an ordinary leader again.
    if (now.successor_id == -1) {
        now.successor_id = 0;
    }
    // A wounded leader is released without being marked gone, but is_free_leader still turns him
    // down while his health is 60 or less.
    was.assigned = 0;
    return 0;
}

void count_lost_leader(int unit)
{
    const int side = board_unit(unit).player == 1 ? 1 : 0;
    ++gBoardState.totals[side][BOARD_TOTAL_LEADER_CASUALTIES];
}

// A unit leaving the battle lets its leader go: a corps commander gets his
// commander in waiting first.
const bool kLeaderGoneInstalled = [] {
    // Runs during static initialisation, so the hook is in place without a set-up call; the
    // constant exists to make that happen.
    on_board_leader_gone = [](int leader) { select_a_corp_commander_in_waiting(leader); };
    return true;
}();

}  // namespace

// Returns 0 on every path; the outcome is found in the leader's health and in the unit's leader.
// pct_casualties is a fraction: at play_level 0 a loss of 0.2 gives 0.5 * 0.2 * 100 = 10, so rolls
// 0 to 9 hit.
int combat_rule_leader_death_check(int unit, int defender, double pct_casualties)
{
    write_combat_log(CLOG_ENTER, "combat_rule_leader_death_check  (1)");
    if (!is_board_formula_unit(unit)) {
        write_combat_log(CLOG_LEAVE, "combat_rule_leader_death_check  (2)  no unit %d", unit);
        return 0;
    }
    const double modifier = play_level == 0 ? 0.5 : (play_level == 1 ? 0.75 : 1.0);
    double chance = modifier * pct_casualties * 100.0;
    // A loss fraction from 0 to 1 cannot leave the range, since the modifier is at most 1.
    // Anything else is reported and clamped, and the combat goes on.
    if (chance < 0.0 || chance > 100.0) {
        warning_message("ERROR:   chance_wounded=%f, modifer=%f, pct_casualties=%f", chance, modifier, pct_casualties);
        chance = chance < 0.0 ? 0.0 : 100.0;
    }
    const int leader = board_unit(unit).ldr_ptr;
    if (!is_leader(leader)) {
        write_combat_log(CLOG_LEAVE, "combat_rule_leader_death_check  (3)  unit %d has no leader", unit);
        return 0;
    }
    int roll = get_random_number() * 100 / 32768;
    // The type tested belongs to the combat's own units, not to the unit argument, so EnemyUnit
    // and g_attacking_unit_num must be set by now. If the one used names no board unit, the
    // special roll is skipped.
    const int tested = defender ? EnemyUnit : g_attacking_unit_num;
    if (is_board_formula_unit(tested) && board_unit(tested).unit_type == 3 && roll >= 95) {
        roll = -1;  // a sharpshooters' leader always goes down on such a roll
    }
    LeaderDbInfo& l = leader_row(leader);
    // The chance is cut to a whole number first, so 10.9 hits on the same rolls as 10. A roll of
    // -1 hits even when the chance is 0.
    const bool hit = static_cast<int>(chance) > roll;
    if (hit) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
        const int old_health = l.current_health;
        // A second draw, made only on a hit, sets the damage. A draw of 16384 costs 16384 * 130 /
        // 32768 = 65, taking a health of 90 down to 25. The loss may exceed the health, so it
        // stops at 0, which the next step reads as death.
        int health = old_health - get_random_number() * 130 / 32768;
        health = health < 0 ? 0 : health;
        l.current_health = static_cast<std::int8_t>(health);
        write_combat_log(CLOG_VARIABLE,
                         defender ? "defenders leader was wounded    new_ldr_health = %d, current_health=%d, "
                                    "chance_wounded=%f, rand_num=%d"
                                  : "attackers leader was wounded    new_ldr_health = %d, current_health=%d, "
                                    "chance_wounded=%f, rand_num=%d",
                         health, old_health, chance, roll);
    }
    // Called after a miss as well: a leader already at 40 or below is replaced either way, while
    // hit decides whether one at 41 to 60 brings up the question.
    check_for_and_replace_leader(unit, leader, board_unit(unit).player, hit);
    write_combat_log(CLOG_LEAVE, "combat_rule_leader_death_check  (1)");
    return 0;
}

int check_for_and_replace_leader(int unit, int leader, int side, bool ask)
{
    write_combat_log(CLOG_ENTER, "check_for_and_replace_leader  (1)");
    if (!is_board_formula_unit(unit) || !is_leader(leader)) {
        write_combat_log(CLOG_LEAVE, "check_for_and_replace_leader  (2)  rv=0");
        return 0;
    }
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
    const int health = leader_row(leader).current_health;
    write_combat_log(CLOG_VARIABLE, "current ldr health = %d", health);
    // The side to move is taken as the attacker, which picks both the wording and the side that is
    // asked.
    const bool players_side = board_unit(unit).player == CurrentPlayer;
    int rv = 0;
    // The notices show at every machine; the player's own side gets the one
    // that closes by itself.
    if (health >= 1 && health <= GRAVE_HEALTH) {
        count_lost_leader(unit);
        request_message_choice(players_side ? NOTICE_LEADER_CASUALTY : QUESTION_GENERAL, ASK_THIS_MACHINE_AND_TELL,
                               BOX_TYPE_OK, "NOTICE", "%s",
                               players_side ? "The attacking general was carried back to the field hospital.\nHis "
                                              "replacement was sent up, double quick."
                                            : "The defending general was gravely wounded.\nHis second-in-command has "
                                              "taken over.");
        rv = hand_over(unit, leader, side, false);
    } else if (health == 0) {
        count_lost_leader(unit);
        request_message_choice(NOTICE_LEADER_CASUALTY, ASK_THIS_MACHINE_AND_TELL, BOX_TYPE_OK, "NOTICE", "%s",
                               players_side
                                   ? "The attacking general fell to a lucky shot,\nand was replaced by his aide."
                                   : "The defending general received mortal wound,\nand has been replaced "
                                     "by his second-in-command.");
        // Unlike the gravely wounded, a dead leader is marked gone, which keeps him out of the
        // normal choice.
        rv = hand_over(unit, leader, side, true);
    } else if (health <= FIT_HEALTH && ask) {
        // Asked of the leader's own side; the question box decides which
        // machine shows it and carries its answer to the other.
        const int answer =
            players_side
                ? request_message_choice(QUESTION_LEADER_REPLACEMENT, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO,
                                         "Leader Replacement Question", "%s",
                                         "Sir, your wounds are too severe to move you or the unit.\nShould I send for "
                                         "your replacement?")
                : request_message_choice(QUESTION_LEADER_REPLACEMENT, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO,
                                         "Leader Replacement Question", "%s",
                                         "Sir, our leader is badly wounded,\nand is unfit to command his men.\nShould "
                                         "we send him to the hospital and replace him?");
        rv = answer == BOX_YES ? hand_over(unit, leader, side, false) : 1;
    }
    if (rv == 1) {
        if (players_side) {
            history(CR_ATTACKER_UPDATE_HISTORY_STAT, unit, HM_LEADER_DEATH_ENEMY);
            if (g_combat_in_progress) {
                history(CR_DEFENDER_UPDATE_HISTORY_STAT, EnemyUnit, HM_KILLED_LEADER);
            }
        } else {
            history(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, HM_LEADER_DEATH_ENEMY);
            if (g_combat_in_progress) {
                history(CR_ATTACKER_UPDATE_HISTORY_STAT, g_attacking_unit_num, HM_KILLED_LEADER);
            }
        }
    }
    write_combat_log(CLOG_LEAVE, "check_for_and_replace_leader  (1)  rv=%d", rv);
    return rv;
}

int replace_leader(int unit, int side)
{
    return check_for_and_replace_leader(unit, board_unit(unit).ldr_ptr, side);
}

// Gives 1 without a question when there is no valid unit or leader, or when the leader's health is
// above 60; a declined offer gives 0.
int check_leader_levels(int unit, int side)
{
    // Read before the unit is checked, which works because board_unit answers a bad index with a
    // blank unit.
    const int leader = board_unit(unit).ldr_ptr;
    if (!is_board_formula_unit(unit) || !is_leader(leader) || leader_row(leader).current_health > FIT_HEALTH) {
        return 1;
    }
    const int answer =
        request_message_choice(QUESTION_LEADER_REPLACEMENT, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "NOTICE", "%s",
                               "Sir, you are too wounded to move anywhere\nbut the hospital. Can I call "
                               "up your replacement,\n to git the boys movin' again?");
    return answer == BOX_YES ? replace_leader(unit, side) : 0;
}

// Tries the named successor of a corps commander, then a free leader of a fitting branch, then any
// free leader of the side, and last a gone one. It may release the old leader or revive a gone
// one, so call it only when a replacement is really to follow.
int select_a_replacement_leader(int old_leader, int side)
{
    write_combat_log(CLOG_ENTER, "select_a_replacement_leader  (1)");
    if (!is_leader(old_leader)) {
        write_combat_log(CLOG_LEAVE, "select_a_replacement_leader  (3)  rv=-1");
        return -1;
    }
    LeaderDbInfo& old = leader_row(old_leader);
    int none = -1;
    if (old.corps_commander == 1 && old.successor_id > 0) {
        const int successor = find_leader_index(old.successor_id);
        if (successor >= 0) {
            const LeaderDbInfo& s = leader_row(successor);
            // The successor must still carry the -1 of a designated successor, which is also what
            // keeps is_free_leader from giving him to another unit.
            if (!s.gone && !s.assigned && s.current_health > FIT_HEALTH && s.successor_id == -1) {
                old.assigned = 0;
                write_combat_log(CLOG_LEAVE, "select_a_replacement_leader  (2)  rv=%d", successor);
                return successor;
            }
        }
        // The named successor cannot serve, so the link is dropped and the next search goes
        // straight to the free leaders. If those fail too, the result is -2 instead of -1.
        old.successor_id = -1;
        none = -2;
    }
    int next = first_leader([&](const LeaderDbInfo& l) { return is_free_leader(l, side) && branches_match(l, old); });
    if (next < 0) {
        next = first_leader([&](const LeaderDbInfo& l) { return is_free_leader(l, side); });
    }
    if (next < 0) {
        // With nobody fit left, a gone leader of the side comes back to lead.
        next = first_leader(
            [&](const LeaderDbInfo& l) { return !l.waiting && l.gone && l.corps_commander != 1 && l.side == side; });
        if (next >= 0) {
            LeaderDbInfo& back = leader_row(next);
            // These values make him pass is_free_leader again; his assigned flag is set later, by
            // the hand-over.
            back.successor_id = 0;
            back.current_health = RETURNED_HEALTH;
            back.assigned = 0;
            back.gone = 0;
        }
    }
    const int rv = next >= 0 ? next : none;
    write_combat_log(CLOG_LEAVE, "select_a_replacement_leader  (1)  rv=%d", rv);
    return rv;
}

int select_a_corp_commander_in_waiting(int old_leader)
{
    // Outside campaign games, and for anyone but a corps commander, nothing is reserved.
    if (!is_leader(old_leader) || leader_row(old_leader).corps_commander != 1 || !is_campaign_game_type()) {
        return 0;
    }
    write_combat_log(CLOG_ENTER, "select_a_corp_commander_in_waiting (1)");
    const LeaderDbInfo& old = leader_row(old_leader);
    const auto candidate = [&](const LeaderDbInfo& l) { return is_free_leader(l, old.side); };
    // The first choice has a wildcard as second branch letter and shares the commander's first
    // letter or has a wildcard there too.
    const int first = first_leader([&](const LeaderDbInfo& l) {
        return candidate(l) && (l.branch[0] == old.branch[0] || l.branch[0] == '*') && l.branch[1] == '*';
    });
    // The second choice keeps the wildcard as second letter but accepts any definite first letter;
    // the third takes any free leader of the side.
    const int second = first >= 0 ? -1 : first_leader([&](const LeaderDbInfo& l) {
        return candidate(l) && l.branch[0] != '*' && l.branch[1] == '*';
    });
    const int third = first >= 0 || second >= 0 ? -1 : first_leader(candidate);
    // The pass number serves the log line alone; 5 stands for no candidate.
    const int pass = first >= 0 ? 1 : (second >= 0 ? 2 : (third >= 0 ? 3 : 5));
    const int chosen = first >= 0 ? first : (second >= 0 ? second : third);
    if (chosen >= 0) {
        LeaderDbInfo& w = leader_row(chosen);
        // Either flag takes him out of is_free_leader, so he cannot be given a unit or reserved
        // twice. waits_for_id holds the commander's id, not his table index.
        w.waiting = 1;
        w.assigned = 1;
        w.waits_for_id = old.id;
    }
    write_combat_log(CLOG_LEAVE, "select_a_corp_commander_in_waiting   (%d)  rv=%d", pass, chosen);
    return 0;
}
