// Orders from the other machine, over the live link or in an e-mail file.
// Those that no player could give at the machine that receives them, each
// well formed and through the check of incoming messages, are refused, on
// both machines alike, with nothing changed, and the player who got them is
// told once; and the dice of an order are not the sender's to choose.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/demo_battle_play.h"
#include "harness/two_machine.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/order_checks.h"
#include "rules/rename_message.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

int unit_named(const char* name)
{
    for (int i = 0; i < gNumUnits; ++i) {
        if (std::strcmp(gUnitDataTable[i].name, name) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no unit " << name;
    return 0;
}

void place(int unit, int hex, int formation)
{
    UnitData& u = gUnitDataTable[unit];
    const int from = VOK_find_unit_in_hex_list(unit, u.arrx, u.arry);
    if (from >= 0) {
        VOK_remove_unit_from_hex_list(unit, from, u.arrx, u.arry, 0);
    }
    u.hex = hex;
    set_unit_xy_from_hex(unit);
    u.formation = formation;
    VOK_add_unit_to_hex_list(unit, u.arrx, u.arry);
}

const int kNoFire[5] = {0, 0, 0, 0, 0};

struct RefusedCase {
    const char* what;
    int machine;  // whose player sends it; machine m plays side m, side 0 moves
    std::function<GameMessage()> order;
    const char* reason;             // in the refusal's reason
    std::function<void()> setup{};  // the state both machines hold before it
    const char* email_reason{};     // in an e-mail file, when another than the reason
};

// How the order reaches the other machine: over the live link, or in the
// e-mail file that the other machine reads.
enum class Delivery { LiveLink, EmailFile };

// What the sender's layer handed to its link.
GameMessage g_on_the_wire{};

class RefusedOrders : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        wire_view_for_play();
        load_demo();
        ready_loaded_battle_for_play();
        install_question_recorder(BOX_OK);
        w1_ = unit_named("3rd Tallow Infantry");
        w3_ = unit_named("12th Tallow Infantry");
        battery_ = unit_named("Harlan's Battery");
        e1_ = unit_named("18th Harwick Volunteers");
        // Side 0's first part, its guns unlimbered in open ground with an
        // eastern regiment two hexes off, another beside the 12th.
        place(battery_, 1010, 1);
        place(e1_, 1012, 1);
        place(w3_, 1014, 1);
        place(unit_named("22nd Harwick Volunteers"), 1015, 1);
        for (const int hex : {1010, 1011, 1012, 1014, 1015}) {
            gWorld[hex / 100][hex % 100].elevation = gWorld[10][10].elevation;
        }
        LOF = 1;
        VOK_update_spotting_both_sides();
        start_ = capture_machine_state();
        // The receiver's own games between two machines: the e-mail game's
        // save and turn file, and a save of another state for a load to bring in.
        folder(FOLDER_NETSAVES);
        gNumMachines = 2;
        std::string error;
        ASSERT_TRUE(save_game_files("duel.sav", &error)) << error;
        write_file(FOLDER_NETSAVES, "duel.pbm", encode_email_record(make_email_tie_record(email_tie_in_play(0))));
        gUnitDataTable[w1_].men /= 2;
        ASSERT_TRUE(save_game_files("other.sav", &error)) << error;
        restore_machine_state(start_);
        // The e-mail link, which the receiver reads while the sender's file is carried out.
        for (const char* name : {"g_transports", "gEmailFileMode", "gEmailReadPaused"}) {
            keep_local_state_from_scramble(name);
        }
    }

    std::vector<RefusedCase> refused_cases() const
    {
        const int w1 = w1_, w3 = w3_, battery = battery_, e1 = e1_;
        return {
            {"a move of the receiver's own unit", 1, [=] { return make_move_message(w1, 1009, MOVE_PLAIN, 1); },
             "the sender plays side 1"},
            {"a move of a unit of the side not to move", 0, [=] { return make_move_message(e1, 1013, MOVE_PLAIN, 1); },
             "not of the side to move"},
            {"a move beyond its reach", 0, [=] { return make_move_message(w1, 2525, MOVE_PLAIN, 1); },
             "beyond the reach"},
            {"a unit taken off the map where it stands", 0, [=] { return make_unit_exit_message(w1, 1); },
             "no exit hex"},
            {"the receiver's unit taken off the map", 1, [=] { return make_unit_exit_message(w1, 1); },
             "the sender plays side 1"},
            {"a fire from beyond its range", 0,
             [=] { return make_combat_message(battery, 1020, ATTACK_FIRE, kNoFire, 0); }, "refusal 11",
             [=] { place(e1, 1020, 1); }},
            {"a fire without sight of the target", 0,
             [=] { return make_combat_message(battery, 1012, ATTACK_FIRE, kNoFire, 0); }, "refusal 12",
             [] { gWorld[10][11].elevation += 40; }},
            {"an attack by a routed unit", 0,
             [=] { return make_combat_message(w3, 1015, ATTACK_CLOSE_FIRE, kNoFire, 0); }, "not in good order",
             [=] { gUnitDataTable[w3].state = UNIT_ROUTED; }},
            {"a melee by a regiment with fire weapons", 0,
             [=] { return make_combat_message(w3, 1015, ATTACK_MELEE, kNoFire, 0); }, "refusal 10"},
            {"a rally with steps its side cannot pay", 0, [=] { return make_reform_message(w3, 1, 1); }, "do not pay",
             [=] {
                 gUnitDataTable[w3].state = UNIT_ROUTED;
                 CurrentScenario.morale[0] = -1;
             }},
            {"a rename of the other side's leader", 1,
             [=] { return make_rename_message(RENAME_LEADER, gUnitDataTable[w1].leader_addr, "Nobody"); },
             "names are changed only"},
            {"the end of the part of the side to move from the other machine", 1,
             [] { return make_end_turn_message(0, SUPPLY_FULL); }, "came from the machine of side 1"},
            // Taken, the load would put the game of another state in force at the receiver.
            {"a control from the guest that only the host sends",
             1,
             [] { return make_load_saved_game_message("other.sav"); },
             "which only the host sends",
             {},
             "which no e-mail file holds"},
            {"a save over the receiver's e-mail file",
             0,
             [] { return make_save_game_message("duel.pbm"); },
             "names an e-mail game's file",
             {},
             "which no e-mail file holds"},
        };
    }

    // The files of the netsaves folder, but the e-mail game's file of the turn
    // being played, which a machine opens when it has read the other's.
    std::map<std::string, std::string> netsaves_files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder(FOLDER_NETSAVES))) {
            if (entry.path().filename() != EMAIL_TEMP_FILE) {
                files[entry.path().filename().string()] = slurp(entry.path());
            }
        }
        return files;
    }

    // Each case of the table delivered one way, to a pair of machines that
    // start from the same state: refused at the receiver for the reason the
    // case gives, with nothing changed on either machine.
    void expect_each_refused(Delivery how)
    {
        for (const RefusedCase& c : refused_cases()) {
            SCOPED_TRACE(c.what);
            restore_machine_state(start_);
            if (c.setup) {
                c.setup();
            }
            g_asked.clear();
            TwoMachineGame game;
            game.seat_each_side_at_its_machine();
            const int sender = c.machine;
            const int receiver = 1 - sender;
            if (how == Delivery::EmailFile) {
                // The sender plays its turn with its file open; the receiver
                // joins to read the file it was sent.
                game.on(sender, [] { ASSERT_EQ(host_network_game(SESSION_EMAIL), 0); });
                game.on(receiver, [] { ASSERT_EQ(join_network_game(SESSION_EMAIL), 0); });
            }
            const GameMessage order = c.order();
            const bool control = order.type() == 'G';
            // The reason the rules give at the receiving machine.
            char why[200] = {};
            game.peek(receiver, [&] {
                GameMessage wire = order;
                wire.bytes[2] = GAME_MESSAGE_MARK;
                EXPECT_FALSE(control ? control_taken_from_other_machine(wire, why, sizeof why)
                                     : order_allowed_in_play(order, sender, why, sizeof why));
            });
            const char* reason = how == Delivery::EmailFile && c.email_reason ? c.email_reason : c.reason;
            EXPECT_NE(std::string(why).find(reason), std::string::npos) << why;

            const std::uint64_t before = game.digest(0);
            ASSERT_EQ(game.digest(1), before);
            if (how == Delivery::LiveLink) {
                const auto files = netsaves_files();
                game.send(sender, order);
                EXPECT_EQ(netsaves_files(), files) << "no file of the folder was written";
            } else {
                deliver_by_email(game, sender, order);
            }
            EXPECT_EQ(game.digest(0), before) << game.differences();
            EXPECT_EQ(game.digest(1), before);
            for (int m = 0; m < 2; ++m) {
                game.on(m, [&] {
                    // An order both machines refuse when it comes up; a
                    // control is refused by the receiver as it comes.
                    EXPECT_EQ(gRefusedOrders, control ? 0 : 1) << m;
                    EXPECT_EQ(gDroppedIncomingMessages, control && m == receiver ? 1 : 0) << m;
                    EXPECT_EQ(held_message_pending, 0) << m;
                });
            }
            // Told once, at the receiving machine; the sender's own refusal is logged only.
            EXPECT_EQ(g_asked.size(), 1u);
            if (!g_asked.empty()) {
                EXPECT_EQ(g_asked[0].caption, "Order refused");
                EXPECT_NE(g_asked[0].text.find(how == Delivery::EmailFile ? "e-mail file holds" : "machine sent"),
                          std::string::npos)
                    << g_asked[0].text;
            }
        }
    }

    // The order as the sender's layer hands it to its link, written into the
    // file with the record that ties the file to the state it was played
    // from, as the e-mail game writes it; the receiver reads the file whole.
    void deliver_by_email(TwoMachineGame& game, int sender, const GameMessage& order)
    {
        EmailTie tie{};
        game.on(sender, [&] { tie = email_tie_in_play(1); });
        g_on_the_wire = GameMessage{};
        game.act(sender, [&] {
            const auto link = link_hooks.net_send_message;
            link_hooks.net_send_message = [](const GameMessage& m, int) { g_on_the_wire = m; };
            send_game_message(order);
            link_hooks.net_send_message = link;
        });
        ASSERT_EQ(g_on_the_wire.type(), order.type());
        write_file(FOLDER_NETSAVES, "duel.pbm",
                   encode_email_record(g_on_the_wire) + encode_email_record(make_email_tie_record(tie)));
        const auto files = netsaves_files();
        g_asked.clear();
        game.on(1 - sender, [] {
            install_link_switch();
            install_email_link();
            std::string error;
            ASSERT_EQ(open_email_file_for_reading("duel.pbm", &error), 0) << error;
            EXPECT_EQ(gEmailNewGame, 0) << "the receiver goes on from its own save";
            gEmailReadPaused = 0;
        });
        game.act(sender, [] {});  // the sender's player sent what the receiver reads now
        EXPECT_EQ(netsaves_files(), files) << "no file of the folder was written";
        game.on(1 - sender, [] {
            EXPECT_EQ(gEmailFileMode, EMAIL_WRITING) << "the file was read to its end";
            close_email_file();
        });
    }

    int w1_ = 0, w3_ = 0, battery_ = 0, e1_ = 0;
    MachineStateImage start_;
};

// Each sent over the live link between the two machines.
TEST_F(RefusedOrders, EachIsRefusedAlikeOnBothMachinesWithNothingChanged)
{
    expect_each_refused(Delivery::LiveLink);
}

// The same orders written into the e-mail file that the other machine reads,
// well encoded and tied to the game in play.
TEST_F(RefusedOrders, EachInAnEmailFileIsRefusedAlikeOnBothMachinesWithNothingChanged)
{
    expect_each_refused(Delivery::EmailFile);
}

// The same orders, made legal, are carried out: the table above refuses
// them for the reason it names, not for the way the battle is set up.
TEST_F(RefusedOrders, TheSameOrdersGivenAsTheRulesAllowAreCarriedOut)
{
    const auto allowed = [](const GameMessage& m) {
        char why[160] = {};
        const bool ok = order_allowed_in_play(m, 0, why, sizeof why);
        EXPECT_TRUE(ok) << m.type() << ": " << why;
    };
    allowed(make_move_message(w1_, 1009, MOVE_PLAIN, 1));
    allowed(make_combat_message(battery_, 1012, ATTACK_FIRE, kNoFire, 0));
    allowed(make_combat_message(w3_, 1015, ATTACK_CLOSE_FIRE, kNoFire, 0));
    allowed(make_end_turn_message(0, SUPPLY_FULL));
    EXPECT_TRUE(VOK_unit_line_of_sight_to_hex(battery_, 1012));
}

// The automatic rally at the start of a part costs nothing: on a side whose
// Army morale points have fallen below zero a unit that may rally reforms,
// on both machines, and the points stay where they were.
TEST_F(RefusedOrders, AnAutomaticRallyIsCarriedOutWithTheSidesMoralePointsBelowZero)
{
    UnitData& routed = gUnitDataTable[e1_];
    routed.state = UNIT_ROUTED;
    routed.morale = 99;
    CurrentScenario.morale[1] = -40;
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    game.send(0, make_end_turn_message(0, SUPPLY_FULL));
    EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&, m] {
            EXPECT_EQ(CurrentPlayer, 1) << m;
            EXPECT_EQ(gRefusedOrders, 0) << m;
            EXPECT_EQ(gUnitDataTable[e1_].state, UNIT_GOOD_ORDER) << m << ": the unit rallied";
            EXPECT_EQ(CurrentScenario.morale[1], -40) << m << ": for nothing";
        });
    }
}

// The sender writes the stamp; the dice come from the game's seed and the
// order's place in the game: one fire order sent with forty different stamps
// costs the enemy the same men every time, and both machines agree.
TEST_F(RefusedOrders, OneFireSentWithFortyStampsGivesOneResult)
{
    std::vector<int> men;
    for (std::uint32_t stamp = 1; stamp <= 40 * 7919; stamp += 7919) {
        restore_machine_state(start_);
        set_manual_clock(stamp, 0);
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        game.send(0, make_combat_message(battery_, 1012, ATTACK_FIRE, kNoFire, 0));
        EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
        game.on(1, [&] {
            EXPECT_EQ(gRefusedOrders, 0);
            men.push_back(gUnitDataTable[e1_].men);
        });
    }
    ASSERT_EQ(men.size(), 40u);
    EXPECT_LT(men[0], gUnitDataTable[e1_].men_start) << "the guns hit";
    for (const int m : men) {
        EXPECT_EQ(m, men[0]);
    }
}

}  // namespace
