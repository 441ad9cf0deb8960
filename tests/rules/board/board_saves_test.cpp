// The board engine's game files in play: the demo battle loaded, saved in its
// middle and loaded on a fresh machine with the same digest; damaged and
// refused files leave the game in play as it was; the sides of a
// two-machine load; the save, load and end checks of both engines.
#include "rules/board/board_saves.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/battle_state.h"
#include "data/board/board_bytes.h"
#include "data/board/board_cells.h"
#include "data/board/board_game_file.h"
#include "data/game_state.h"
#include "data/text_file.h"
#include "platform/machine_state.h"
#include "rules/board/board_reinforcements.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/save_checks.h"
#include "tests/rules/question_recorder.h"

namespace {

namespace fs = std::filesystem;

// The tests share the global game state of one process. The fixture resets only the machine count
// and the guest flag, so each test begins with load_demo and sets the other globals it relies on.
class BoardSaves : public testing::Test {
protected:
    void SetUp() override
    {
        // Boxes the rules raise are collected in g_asked, where the tests look for their text or
        // for their absence.
        install_question_recorder(BOX_OK);
        // A folder of each test's own, empty: the tests run side by side and again.
        folder_ = fs::path(testing::TempDir()) / "board_saves" /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        // A file left by an earlier run would break the checks for a save that must not exist, and
        // for one that must be missing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        gNumMachines = 1;
        net_guest = 0;
    }
    void TearDown() override
    {
        // Put back because the two-machine tests change both, and a later test in the same process
        // would otherwise start as a guest.
        gNumMachines = 1;
        net_guest = 0;
    }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    void load_demo()
    {
        // ASSERT_TRUE needs a void function and leaves only this helper on failure, not the test
        // that called it.
        std::string error;
        ASSERT_TRUE(load_board_game_file(IRONVALE_BOARD_DEMO, false, false, &error)) << error;
        // Set after the load, so that it holds whatever the load gave. A computer side here would
        // have the save refused once play_a_little has moved the game to turn 4.
        GameType = GAME_TYPE_HOT_SEAT;
    }

    // The battle some turns in: a unit moved to another cell, cells marked,
    // totals counted, the second side to move.
    void play_a_little()
    {
        BoardBattle& b = gBoardBattle;
        BoardUnit& u = b.s_unit_data[0];
        // The slot is looked up under the old coordinates, before they are overwritten below.
        // Afterwards the unit's own fields no longer say which cell lists it.
        const int slot = find_unit_in_map_cell(b, 0, u.arrx, u.arry);
        ASSERT_GE(slot, 0);
        remove_unit_from_map_cell(b, slot, u.arrx, u.arry, false);
        u.arrx = 15;
        u.arry = 15;
        // A hex number is column times 100 plus row, so 15 and 15 give 1515. It has to agree with
        // arrx and arry.
        u.hexnum = 1515;
        u.move_points = 2;
        // The subtraction is done in int, hence the cast back to the field's 16 bits.
        u.men = static_cast<std::int16_t>(u.men - 120);
        // Last step of the move: the new cell lists unit 0. The round-trip test later expects it
        // in the cell's first slot.
        ASSERT_TRUE(add_unit_to_map_cell(b, 0, 15, 15));
        b.world_map[15][15].state = 9;
        b.world_map[30][2].state = 1;
        b.NumMoveableUnits = 1;
        // The count above and this entry go together: one movable unit, at the hex where unit 0
        // now stands.
        b.MoveableUnits[0] = {1515, 0, 0};
        gBoardState.totals[0][0] = 120;
        gBoardState.confed_reassign = 1;
        // From here on the values differ from those of a battle just begun, so a field left out of
        // the file shows up after the reload.
        currentturn = 4;
        currenttime = 9;
        CurrentPlayer = 1;
        CurrentUnit = 0;
        CurrentHex = 1515;
        BattlePhase = PHASE_SECOND_PART;
        FOW = 1;
        play_level = 2;
    }

    fs::path folder_;
};

// The selection is this machine's and may be stale (a unit since gone, a hex
// of another map): the save writes none in its place, so that its own load
// takes the file back.
TEST_F(BoardSaves, AStaleSelectionIsSavedAsNoneAndTheSaveLoads)
{
    load_demo();
    BattlePhase = PHASE_FIRST_PART;
    // The demo has 22 units, so 400 names none of them. 9999 would be column 99, row 99, and -7 is
    // no hex number at all, which gives one stale value of each sort.
    CurrentUnit = 400;
    CurrentHex = 9999;
    EnemyHex = -7;
    std::string error;
    ASSERT_TRUE(save_board_game(path("stale.sav").c_str(), &error)) << error;
    ASSERT_TRUE(load_board_saved_game(path("stale.sav").c_str(), &error)) << error;
    EXPECT_EQ(CurrentUnit, -1);
    EXPECT_EQ(CurrentHex, -1);
    EXPECT_EQ(EnemyHex, -1);
}

TEST_F(BoardSaves, TheDemoBattleSavedMidBattleLoadsOnAFreshMachineWithTheSameDigest)
{
    load_demo();
    EXPECT_EQ(rule_engine_in_play_id(), ENGINE_BOARD);
    EXPECT_EQ(gBoardBattle.NumOfUnitsOnBoard, 22);
    EXPECT_TRUE(find_units_that_cannot_enter(gBoardBattle).empty()) << "every reinforcement has a way in";
    EXPECT_EQ(currenttime, gBoardBattle.settings.start_time);
    play_a_little();
    std::string error;
    ASSERT_TRUE(save_board_game(path("mid.sav").c_str(), &error)) << error;
    const std::uint64_t digest = game_state_digest();
    // The digests by block serve only the failure message, which can then tell where the two
    // states differ.
    const std::vector<std::uint64_t> blocks = game_state_block_digests();

    restore_initial_machine_state();
    // Shows that the reset really changed the state. Without it, equal digests after the load
    // would prove nothing.
    ASSERT_NE(game_state_digest(), digest);
    ASSERT_TRUE(load_board_saved_game(path("mid.sav").c_str(), &error)) << error;
    EXPECT_EQ(game_state_digest(), digest) << game_state_differences(blocks);
    // Checked one by one besides the digest, so that a value the digest does not cover is still
    // seen to come back.
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(currentturn, 4);
    EXPECT_EQ(CurrentUnit, 0);
    EXPECT_EQ(CurrentHex, 1515);
    EXPECT_EQ(FOW, 1) << "the fog of war comes from the file";
    EXPECT_EQ(gBoardBattle.world_map[15][15].unit_num[0], 0);
    EXPECT_EQ(gBoardBattle.world_map[15][15].state, 9);
    EXPECT_EQ(rule_engine_in_play_id(), ENGINE_BOARD);
    EXPECT_TRUE(g_asked.empty());

    // Written again, the game gives the same bytes.
    ASSERT_TRUE(save_board_game(path("again.sav").c_str(), &error)) << error;
    std::string first;
    std::string second;
    ASSERT_TRUE(read_whole_file(path("mid.sav").c_str(), &first, &error));
    ASSERT_TRUE(read_whole_file(path("again.sav").c_str(), &second, &error));
    // Equal bytes ask more than equal digests: nothing that varies from one save to the next may
    // reach the file.
    EXPECT_EQ(first, second);
}

TEST_F(BoardSaves, ARefusedFileLeavesTheGameInPlayAsItWas)
{
    load_demo();
    play_a_little();
    std::string error;
    ASSERT_TRUE(save_board_game(path("good.sav").c_str(), &error)) << error;
    std::string bytes;
    ASSERT_TRUE(read_whole_file(path("good.sav").c_str(), &bytes, &error));
    // Something else in play than the file holds.
    gBoardBattle.s_unit_data[3].men = 5;
    // The file holds turn 4. With turn 6 in play, a load that took over even part of the file
    // before refusing it would change the digest.
    currentturn = 6;
    const std::uint64_t digest = game_state_digest();
    // The selection and the phase are kept aside and compared by themselves, in case the digest
    // leaves them out.
    const int selected = CurrentUnit;
    const int phase = CurrentPhase;

    struct Case {
        const char* what;
        std::string bytes;
        bool saved;
        // The text expected straight after the file's path in the error, naming the place where
        // the load gave up.
        const char* fault;
    };
    // With the last 30 bytes gone the file ends inside the state block, which is the place the
    // error must name.
    std::string cut = bytes.substr(0, bytes.size() - 30);
    std::string bad_unit = bytes;
    // The 32-bit number at byte 240 (216 + 24) gives the place of the units, and byte 64 from
    // there belongs to wep_ptr of unit 0. These offsets follow the file's layout and must change
    // with it, or the damage lands in another field.
    bad_unit[static_cast<std::size_t>(get_i32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 216 + 24)) + 64] =
        120;
    // The third case has undamaged bytes. Only the flag passed to the load is wrong, so the header
    // alone must be enough to refuse it.
    const Case cases[] = {
        {"cut", cut, true, ", state block, "},
        {"weapon out of the table", bad_unit, true, ", units, unit 0, wep_ptr"},
        {"a saved game as a scenario", bytes, false, ", header, file type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the load. Binary mode keeps line-end bytes unchanged.
        std::ofstream(path("bad.sav"), std::ios::binary) << c.bytes;
        g_asked.clear();
        EXPECT_FALSE(load_board_game_file(path("bad.sav").c_str(), c.saved, false, &error));
        // The error string is reused from case to case. As each case expects another fault, a
        // message left from the case before cannot pass.
        EXPECT_NE(error.find(path("bad.sav") + c.fault), std::string::npos) << error;
        EXPECT_EQ(game_state_digest(), digest);
        EXPECT_EQ(CurrentUnit, selected);
        EXPECT_EQ(CurrentPhase, phase);
        EXPECT_TRUE(g_asked.empty()) << "no box of its own";
    }
    // A file that does not exist and a null path are plain refusals too, with the game in play
    // untouched.
    EXPECT_FALSE(load_board_game_file(path("missing.sav").c_str(), true, false, &error));
    EXPECT_FALSE(load_board_game_file(nullptr, true, false, &error));
    EXPECT_EQ(game_state_digest(), digest);
}

TEST_F(BoardSaves, AComputerSidePastTurnOneIsNeitherSavedNorLoaded)
{
    load_demo();
    GameType = GAME_TYPE_COMPUTER_SIDE_1;
    currentturn = 2;
    std::string error;
    EXPECT_FALSE(save_board_game(path("computer.sav").c_str(), &error));
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(path("computer.sav")));
    currentturn = 1;
    ASSERT_TRUE(save_board_game(path("computer.sav").c_str(), &error)) << error;
    ASSERT_TRUE(load_board_saved_game(path("computer.sav").c_str(), &error)) << error;
    // Both values come from the load: the computer has side 1, which leaves side 0 to this
    // machine, and side 0 is the one to move.
    EXPECT_EQ(LocalSide, 0) << "the computer plays side 1";
    EXPECT_EQ(AutoPlay, 0) << "side 0 moves, played here";
}

TEST(BoardTwoMachines, TheSidesFollowTheKindTheRoleAndThePart)
{
    // In type 4 the leading machine has side 0 and in type 5 side 1; the other machine has the
    // opposite side. Side 0 moves in phase 928 and side 1 in 929, and auto_play is 1 when the
    // mover is not this machine's side. Type 5, not leading, in 929 gives side 0 and auto_play 1.
    const struct {
        int phase;
        bool leading;
        int type;
        int side;
        int auto_play;
    } cases[] = {
        {928, true, 4, 0, 0}, {928, true, 5, 1, 1}, {928, false, 4, 1, 1}, {928, false, 5, 0, 0},
        {929, true, 4, 0, 1}, {929, true, 5, 1, 0}, {929, false, 4, 1, 0}, {929, false, 5, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << (c.leading ? " leading" : " other") << " type " << c.type);
        // Neither -1 is a possible answer, so an output left unset fails the comparison.
        int side = -1;
        int auto_play = -1;
        ASSERT_TRUE(board_two_machine_sides(c.type, c.leading, c.phase, &side, &auto_play));
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(auto_play, c.auto_play);
    }
    // A hot seat game has no split of sides between machines: the call returns false and the
    // caller's side keeps its 7.
    int side = 7;
    int auto_play = 7;
    EXPECT_FALSE(board_two_machine_sides(GAME_TYPE_HOT_SEAT, true, 928, &side, &auto_play));
    EXPECT_EQ(side, 7);
}

TEST_F(BoardSaves, BetweenMachinesASaveOfAnotherKindIsRefusedAndTheSidesAreThisMachines)
{
    load_demo();
    std::string error;
    ASSERT_TRUE(save_board_game(path("hotseat.sav").c_str(), &error)) << error;
    gNumMachines = 2;
    LocalSide = 1;  // the host plays side 1
    CurrentPlayer = 0;
    // Side 0 is to move and this machine has side 1, so the moves come from the other machine.
    AutoPlay = 1;
    ASSERT_TRUE(save_board_game(path("two.sav").c_str(), &error)) << error;
    const std::uint64_t digest = game_state_digest();
    EXPECT_FALSE(load_board_saved_game(path("hotseat.sav").c_str(), &error));
    // The two saves differ in their kind of game, and the refusal has to name that field.
    EXPECT_NE(error.find("GameType"), std::string::npos) << error;
    EXPECT_EQ(game_state_digest(), digest);

    // The guest loads the host's save: it plays side 0, which is to move.
    net_guest = 1;
    // 9 is no side and no AutoPlay value, so the results below can only come from the load.
    LocalSide = 9;
    AutoPlay = 9;
    ASSERT_TRUE(load_board_saved_game(path("two.sav").c_str(), &error)) << error;
    EXPECT_EQ(LocalSide, 0);
    EXPECT_EQ(AutoPlay, 0);
    // The same file read again as host gives the opposite side: side 1, which waits while side 0
    // moves.
    net_guest = 0;
    ASSERT_TRUE(load_board_saved_game(path("two.sav").c_str(), &error)) << error;
    EXPECT_EQ(LocalSide, 1);
    EXPECT_EQ(AutoPlay, 1);
}

TEST_F(BoardSaves, TheSaveLoadAndEndChecks)
{
    // Each row sets the globals once and gives the answer of all three checks. AutoPlay blocks
    // saving on a single machine and on the guest, but not on the host, where it only means that
    // the other player is moving. The battle result phase blocks saving alone, and the guest may
    // never load or end.
    const struct {
        int machines, guest, auto_play, local_side, current_player, phase;
        const char* save;  // null: allowed
        const char* load;
        const char* end;
    } cases[] = {
        {1, 0, 0, 0, 0, PHASE_FIRST_PART, nullptr, nullptr, nullptr},
        {1, 0, 0, 0, 1, PHASE_SECOND_PART, nullptr, nullptr, nullptr},  // hot seat, either part
        {1, 0, 1, 0, 1, PHASE_SECOND_PART, "Unable to save the game during computer's turn",
         "Unable to load a saved game during computer's turn", nullptr},
        {1, 0, 0, 0, 0, PHASE_BATTLE_RESULT, "Only able to save game during movement and combat phases", nullptr,
         nullptr},
        {2, 1, 1, 1, 0, PHASE_FIRST_PART, "Master machine only is allowed to save games",
         "Master machine only is allowed to load games", "Master machine only may end games early"},
        {2, 1, 0, 0, 0, PHASE_FIRST_PART, nullptr, "Master machine only is allowed to load games",
         "Master machine only may end games early"},
        {2, 0, 1, 1, 0, PHASE_FIRST_PART, nullptr, nullptr, nullptr},  // the host, the other side moving
        {2, 0, 1, 1, 0, PHASE_BATTLE_RESULT, "Only able to save game during movement and combat phases", nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.machines << " machines, guest " << c.guest << ", AutoPlay " << c.auto_play
                                        << ", state " << c.phase);
        gNumMachines = c.machines;
        net_guest = c.guest;
        AutoPlay = c.auto_play;
        LocalSide = c.local_side;
        CurrentPlayer = c.current_player;
        BattlePhase = c.phase;
        using Check = int (*)();
        // Each check is paired with its refusal text, so the three go through the same assertions.
        const std::pair<Check, const char*> checks[] = {
            {can_save_game_now, c.save}, {can_load_game_now, c.load}, {can_end_game_now, c.end}};
        for (const auto& [check, refusal] : checks) {
            g_asked.clear();
            EXPECT_EQ(check(), refusal ? 0 : 1);
            if (refusal) {
                // One refusal raises exactly one box. The assertion stops the test before
                // g_asked[0] is read from an empty list.
                ASSERT_EQ(g_asked.size(), 1u);
                EXPECT_EQ(g_asked[0].text, refusal);
            } else {
                EXPECT_TRUE(g_asked.empty());
            }
        }
    }
    // TearDown does not reset these two, so the test does it itself.
    AutoPlay = 0;
    BattlePhase = 0;
}

}  // namespace
