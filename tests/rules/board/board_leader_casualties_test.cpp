// The board engine's leader casualties: the wound chance by rules level, the
// replacement by health (unasked, asked, gone and counted), the question put
// only after a hit in this shot, the choice of the new leader (a corps
// commander's successor, a gone leader called back), the corps commander in
// waiting of a campaign, and the fitness check before an attack.
#include "rules/board/board_leader_casualties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "platform/hooks.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_retreat.h"
#include "rules/board/board_saves.h"
#include "rules/combat_rules.h"
#include "tests/rules/board/board_formula_fixture.h"
#include "tests/rules/question_recorder.h"

namespace {

// Each test starts with one infantry unit in line, led by a middling leader of health 50, and one
// free leader of health 80 who can replace him. Tests change the health, branch or flags of these
// two and add more leaders as needed.
class BoardLeaderCasualties : public BoardFormulaTest {
protected:
    void SetUp() override
    {
        BoardFormulaTest::SetUp();
        install_question_recorder();
        std::memset(&gBoardState.totals, 0, sizeof gBoardState.totals);
        // Drops the leader made by the base fixture, so that the old leader gets index 0 and the
        // spare index 1, and no third leader can be chosen by accident.
        gBoardBattle.num_of_leaders_in_db = 0;
        unit_ = add_unit(0, 1, 2, 2);
        old_ = add_leader(0, 50);
        unit(unit_).ldr_ptr = static_cast<std::int16_t>(old_);
        // A leader in post must be marked as assigned as well as linked from his unit, because the
        // choice of a replacement goes by this mark and not by the units.
        leader(old_).assigned = 1;
        spare_ = add_leader(0, 80);
        g_attacking_unit_num = unit_;
        EnemyUnit = -1;
        g_combat_in_progress = 0;
    }
    void TearDown() override
    {
        // The hook is global, so it is cleared to keep the recorder from answering the boxes of
        // later tests.
        host_hooks.scripted_answer = nullptr;
        BoardFormulaTest::TearDown();
    }

    // Ids start at 100 so that they never equal the index: a unit's ldr_ptr holds the index, while
    // command_link, successor_id and waits_for_id hold ids. The branch must have at least two
    // characters, as both are read.
    static int add_leader(int side, int health, const char* branch = "I*")
    {
        BoardBattle& b = gBoardBattle;
        const int i = b.num_of_leaders_in_db++;
        LeaderDbInfo& l = b.leader_db_info[i];
        l = LeaderDbInfo{};
        l.id = 100 + i;
        l.side = static_cast<std::int8_t>(side);
        l.current_health = static_cast<std::int8_t>(health);
        l.branch[0] = branch[0];
        l.branch[1] = branch[1];
        l.loyalty = 60;
        return i;
    }
    static LeaderDbInfo& leader(int i) { return gBoardBattle.leader_db_info[i]; }

    // A seed whose first draw rolls the percentage (draw x 100 / 32768) and
    // whose second takes the health (draw x 130 / 32768); -1 for any.
    static std::uint32_t seed_for(int roll, int wound)
    {
        for (std::uint32_t s = 1; s < 2000000; ++s) {
            set_random_seed(s);
            const int r = get_random_number() * 100 / 32768;
            const int w = get_random_number() * 130 / 32768;
            if ((roll < 0 || r == roll) && (wound < 0 || w == wound)) {
                // The search has spent both draws, so the seed is set again and the rule under
                // test meets the same roll and wound.
                set_random_seed(s);
                return s;
            }
        }
        ADD_FAILURE() << "no seed rolls " << roll << " and wounds " << wound;
        return 0;
    }

    int unit_ = 0;
    int old_ = 0;
    int spare_ = 0;
};

TEST_F(BoardLeaderCasualties, WoundChanceFollowsTheRulesLevel)
{
    // 0.3 of the men lost: 15 % at Beginner, 22 % at Intermediate, 30 % at Advanced.
    struct Case {
        int level, roll;
        bool hit;
    };
    // A roll below the chance hits and a roll equal to it misses. The Intermediate chance is 0.3 x
    // 75 = 22.5, cut to 22, so 21 hits and 22 does not.
    const Case cases[] = {{0, 14, true}, {0, 15, false}, {1, 21, true}, {1, 22, false}, {2, 29, true}, {2, 30, false}};
    for (const Case& c : cases) {
        play_level = c.level;
        // Starting from 90, a wound of 5 leaves 85, well above the level at which a replacement is
        // considered, so the health alone tells whether the shot hit.
        leader(old_).current_health = 90;
        seed_for(c.roll, 5);
        do_combat_rule(CR_ATTACKER_LEADER_DEATH_CHECK, unit_, -1, -1, 0.3);
        EXPECT_EQ(leader(old_).current_health, c.hit ? 85 : 90) << "level " << c.level << " roll " << c.roll;
    }
}

TEST_F(BoardLeaderCasualties, ReplacementFollowsTheHealthLeft)
{
    play_level = 2;
    struct Case {
        const char* what;
        int health, wound, answer;
        int leader_after;  // 0 the old one, 1 the spare
        bool asked, gone;
        int lost;
    };
    // What counts is the health after the wound: 45 - 10 = 35 is replaced unasked, 60 - 10 = 50 is
    // asked about, and 80 - 10 = 70 stays. A leader replaced unasked counts as a casualty although
    // he is not gone, but one sent back by the player's answer does not.
    const Case cases[] = {
        {"45 hit for 10 is replaced unasked", 45, 10, BOX_NO, 1, false, false, 1},
        {"60 hit for 10 is asked, and kept", 60, 10, BOX_NO, 0, true, false, 0},
        {"60 hit for 10 is asked, and sent back", 60, 10, BOX_YES, 1, true, false, 0},
        {"a hit to 0 is gone and counted", 40, 40, BOX_NO, 1, false, true, 1},
        {"a leader left above 60 stays", 80, 10, BOX_YES, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh battle and an empty list of questions, as the case before may
        // have swapped the leaders and raised the casualty total.
        SetUp();
        leader(old_).current_health = static_cast<std::int8_t>(c.health);
        g_answer = c.answer;
        // With all men lost at Advanced the chance is 100 %, so any roll will do and just the
        // wound is fixed.
        seed_for(-1, c.wound);
        do_combat_rule(CR_ATTACKER_LEADER_DEATH_CHECK, unit_, -1, -1, 1.0);
        const int expected = c.leader_after == 0 ? old_ : spare_;
        EXPECT_EQ(unit(unit_).ldr_ptr, expected) << c.what;
        EXPECT_EQ(was_asked(103), c.asked) << c.what;
        EXPECT_EQ(leader(old_).gone != 0, c.gone) << c.what;
        EXPECT_EQ(gBoardState.totals[0][BOARD_TOTAL_LEADER_CASUALTIES], c.lost) << c.what;
        if (c.leader_after == 1) {
            // The unit has to follow its new leader in both links, the index in ldr_ptr and the id
            // in command_link, and the assigned marks have to change hands with them.
            EXPECT_EQ(unit(unit_).command_link, leader(spare_).id) << c.what;
            EXPECT_EQ(leader(spare_).assigned, 1) << c.what;
            EXPECT_EQ(leader(old_).assigned, 0) << c.what;
        }
        TearDown();
    }
}

TEST_F(BoardLeaderCasualties, QuestionWaitsForAHitWhileGraveWoundsAreReplacedAnyway)
{
    play_level = 2;
    // No men lost: nobody is hit, yet every unit tested goes through the replacement.
    leader(old_).current_health = 50;
    // A loss of 0.0 makes the chance 0, so no seed is needed. Health 50 would bring the question
    // after a hit.
    do_combat_rule(CR_DEFENDER_LEADER_DEATH_CHECK, unit_, -1, -1, 0.0);
    EXPECT_TRUE(g_asked.empty()) << "a leader wounded in an earlier fight is not asked about again";
    EXPECT_EQ(unit(unit_).ldr_ptr, old_);

    leader(old_).current_health = 30;
    do_combat_rule(CR_DEFENDER_LEADER_DEATH_CHECK, unit_, -1, -1, 0.0);
    EXPECT_EQ(unit(unit_).ldr_ptr, spare_) << "a gravely wounded leader is replaced without a hit";
    // The list was empty after the first check, so this one box belongs to the replacement. It is
    // the notice of it.
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].text,
              "The attacking general was carried back to the field hospital.\nHis replacement was sent up, double "
              "quick.");
}

TEST_F(BoardLeaderCasualties, KeptLeaderChangesTheHistoryOfBothSidesInACombat)
{
    play_level = 2;
    const int enemy = add_unit(0, 1, 3, 2);
    unit(enemy).player = 1;
    EnemyUnit = enemy;
    // The question is put in the middle of a combat here, with EnemyUnit naming the other side's
    // unit whose history is to change as well.
    g_combat_in_progress = 1;
    leader(old_).current_health = 60;
    g_answer = BOX_NO;
    seed_for(-1, 10);
    // Both values are taken before the rule runs. The test asks just that they change, not by how
    // much or in which direction.
    const int own = unit(unit_).history;
    const int other = unit(enemy).history;
    do_combat_rule(CR_ATTACKER_LEADER_DEATH_CHECK, unit_, -1, -1, 1.0);
    EXPECT_EQ(unit(unit_).ldr_ptr, old_);
    EXPECT_NE(unit(unit_).history, own);
    EXPECT_NE(unit(enemy).history, other);
    g_combat_in_progress = 0;
}

TEST_F(BoardLeaderCasualties, ChoiceOfTheNewLeader)
{
    // Branch first, then anyone fit of the side; a corps commander's own
    // successor before both, when he is fit (above 60) and free.
    const int other_side = add_leader(1, 90);
    const int other_branch = add_leader(0, 90, "C*");
    const int same_branch = add_leader(0, 90, "I*");
    (void)other_side;
    // Takes the spare out of the old leader's branch. He still has the lowest index of the fit
    // leaders, so the pick of a later one shows that branch goes before order.
    leader(spare_).branch[0] = 'A';
    EXPECT_EQ(select_a_replacement_leader(old_, 0), same_branch);
    // The choice does not mark the chosen leader as assigned; the caller does. The spare is
    // likewise returned twice below without being taken.
    leader(same_branch).assigned = 1;
    EXPECT_EQ(select_a_replacement_leader(old_, 0), spare_) << "without the branch, the first fit leader";

    leader(old_).corps_commander = 1;
    // At 60 he fails the same test as any other leader, which asks for more than 60, so the search
    // goes on to the spare although his branch matches.
    const int successor = add_leader(0, 60);
    leader(successor).successor_id = -1;
    leader(old_).successor_id = leader(successor).id;
    EXPECT_EQ(select_a_replacement_leader(old_, 0), spare_) << "a successor at 60 is passed over";
    EXPECT_EQ(leader(old_).successor_id, -1);
    leader(successor).current_health = 61;
    // The link was set to -1 by the call before, so it has to be made again.
    leader(old_).successor_id = leader(successor).id;
    EXPECT_EQ(select_a_replacement_leader(old_, 0), successor);
    // The choice has a side effect: it releases the old leader even though no unit has been given
    // the new one yet.
    EXPECT_EQ(leader(old_).assigned, 0);
    (void)other_branch;
}

TEST_F(BoardLeaderCasualties, GoneLeaderReturnsWhenNoOtherIsLeft)
{
    // With the spare at 50 and the old leader at 50 too, nobody passes the fitness test, and the
    // search has to fall back on the gone.
    leader(spare_).current_health = 50;  // not fit
    const int gone = add_leader(0, 0);
    leader(gone).gone = 1;
    // A leftover link, there to show that the return to duty wipes it.
    leader(gone).successor_id = 7;
    EXPECT_EQ(select_a_replacement_leader(old_, 0), gone);
    EXPECT_EQ(leader(gone).current_health, 99);
    EXPECT_EQ(leader(gone).gone, 0);
    EXPECT_EQ(leader(gone).successor_id, 0);
    // He is made gone again, as before, but now also waiting. That mark alone bars the way back,
    // and the negative result means that no leader was found.
    leader(gone).waiting = 1;
    leader(gone).gone = 1;
    EXPECT_LT(select_a_replacement_leader(old_, 0), 0) << "nobody: a waiting leader is not called back";
}

TEST_F(BoardLeaderCasualties, CorpsCommanderInWaitingInThreePasses)
{
    GameType = GAME_TYPE_CAMPAIGN;
    leader(old_).corps_commander = 1;
    leader(old_).branch[0] = 'I';
    leader(old_).branch[1] = 'X';
    leader(spare_).assigned = 1;  // not free
    struct Case {
        const char* branches[3];
        int chosen;  // index among the three, -1 none
    };
    // The commander's own branch is IX, yet a leader with exactly that branch is not preferred: in
    // the third case C* beats him, and in the last the first in the list does.
    const Case cases[] = {
        {{"CC", "C*", "I*"}, 2},  // pass 1: the same first letter, any second
        {{"CC", "C*", "**"}, 2},  // pass 1: a '*' first letter counts as the same
        {{"CC", "C*", "IX"}, 1},  // pass 2: any letter with '*' second
        {{"CC", "*X", "IX"}, 0},  // pass 3: anyone free
    };
    for (const Case& c : cases) {
        // Cuts the list back to the old leader and the spare. The next three leaders take over the
        // same indexes, and add_leader clears each record, so no waiting mark survives from the
        // case before.
        gBoardBattle.num_of_leaders_in_db = spare_ + 1;
        int first = -1;
        for (const char* b : c.branches) {
            const int i = add_leader(0, 90, b);
            first = first < 0 ? i : first;
        }
        select_a_corp_commander_in_waiting(old_);
        for (int k = 0; k < 3; ++k) {
            const LeaderDbInfo& l = leader(first + k);
            // The three fields go together: a commander in waiting is also assigned, so nobody
            // else can take him, and he carries the id of the man he waits for. The other two
            // leaders must not have all three set.
            EXPECT_EQ(l.waiting == 1 && l.assigned == 1 && l.waits_for_id == leader(old_).id, k == c.chosen)
                << c.branches[0] << " " << c.branches[1] << " " << c.branches[2] << " #" << k;
        }
    }
    // A corps commander whose unit leaves the battle gets his commander in waiting too.
    gBoardBattle.num_of_leaders_in_db = spare_ + 1;
    const int waiting = add_leader(0, 90, "I*");
    kill_unit(unit_, 1);
    EXPECT_EQ(leader(waiting).waiting, 1);
    EXPECT_EQ(leader(old_).gone, 1);

    GameType = GAME_TYPE_HOT_SEAT;
    // He has the branch that won the first pass above, so he would be a natural pick in a
    // campaign.
    const int i = add_leader(0, 90, "I*");
    select_a_corp_commander_in_waiting(old_);
    EXPECT_EQ(leader(i).waiting, 0) << "only a campaign keeps a commander in waiting";
}

TEST_F(BoardLeaderCasualties, FitnessCheckBeforeAnAttack)
{
    leader(old_).current_health = 61;
    EXPECT_EQ(check_leader_levels(unit_, 0), 1);
    EXPECT_TRUE(g_asked.empty());
    // After a hit, a leader this weak is replaced without asking. Before an attack the player is
    // asked instead, and a refusal keeps the leader and returns 0.
    leader(old_).current_health = 30;
    g_answer = BOX_NO;
    EXPECT_EQ(check_leader_levels(unit_, 0), 0);
    EXPECT_EQ(unit(unit_).ldr_ptr, old_);
    g_answer = BOX_YES;
    check_leader_levels(unit_, 0);
    EXPECT_EQ(unit(unit_).ldr_ptr, spare_);
    unit(unit_).ldr_ptr = 900;  // no such leader: nothing to check
    EXPECT_EQ(check_leader_levels(unit_, 0), 1);
    // All men lost would mean a certain hit, so the unchanged link shows that the rule leaves
    // alone a unit whose leader index lies beyond the list.
    do_combat_rule(CR_ATTACKER_LEADER_DEATH_CHECK, unit_, -1, -1, 1.0);
    EXPECT_EQ(unit(unit_).ldr_ptr, 900);
}

}  // namespace
