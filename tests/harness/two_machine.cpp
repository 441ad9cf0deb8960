// The two-machine harness.
#include "harness/two_machine.h"

#include <gtest/gtest.h>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok_tables.h"
#include "net/loopback_link.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "rules/message_layer.h"

std::uint64_t machine_digest()
{
    Digest digest;
    digest.add_int(static_cast<std::int64_t>(digest_vok_tables()));
    digest.add_int(static_cast<std::int64_t>(digest_map()));
    // Where the battle stands, and the sides' supply, Army morale and points.
    for (const int value : {currentturn, currentpart, currenttime, CurrentPlayer, CurrentPhase}) {
        digest.add_int(value);
    }
    for (int side = 0; side < 2; ++side) {
        digest.add_int(CurrentScenario.supply[side]);
        digest.add_int(CurrentScenario.morale[side]);
        digest.add_int(CurrentScenario.VP[side]);
    }
    return digest.value();
}

namespace {

TwoMachineGame* g_game = nullptr;

}  // namespace

TwoMachineGame::TwoMachineGame()
{
    install_loopback_link();
    g_game = this;
    link_hooks.wait_for_message = wait_for_message;
    gNumMachines = 2;
    net_game = 1;
    for (int m = 0; m < 2; ++m) {
        net_guest = m;
        set_loopback_machine(m);
        image_[m] = capture_machine_state();
    }
}

TwoMachineGame::~TwoMachineGame()
{
    restore_machine_state(image_[0]);
    link_hooks.wait_for_message = LinkHooks{}.wait_for_message;
    g_game = nullptr;
}

void TwoMachineGame::enter(int machine)
{
    restore_machine_state(image_[machine]);
    running_ = machine;
}

void TwoMachineGame::leave(int machine)
{
    capture_machine_state_into(image_[machine]);
    running_ = -1;
}

int TwoMachineGame::let_other_machine_run()
{
    if (waiting_ || running_ < 0) {
        return 0;  // the other machine is the one waiting already
    }
    const int me = running_;
    const int other = 1 - me;
    waiting_ = true;
    const MachineStateImage mine = capture_machine_state();
    restore_machine_state(image_[other]);
    process_game_messages();
    capture_machine_state_into(image_[other]);
    restore_machine_state(mine);
    waiting_ = false;
    return loopback_pending(me) > 0 ? 1 : 0;
}

int TwoMachineGame::wait_for_message()
{
    return g_game ? g_game->let_other_machine_run() : 0;
}

void TwoMachineGame::send(int machine, const GameMessage& message)
{
    on(machine, [&] { send_game_message(message); });
    settle();
}

void TwoMachineGame::settle()
{
    // Every round carries out at least one message, or both machines are
    // quiet. After the first round a machine has work only when its queue
    // kept a message or the link brought it one.
    bool queued[2] = {true, true};
    for (int round = 0; round < 10000; ++round) {
        bool ran = false;
        for (int m = 0; m < 2; ++m) {
            if (!queued[m] && loopback_pending(m) == 0) {
                continue;
            }
            ran = true;
            on(m, [&] {
                process_game_messages();
                queued[m] = !game_message_queue_empty();
            });
        }
        if (!ran) {
            return;
        }
    }
    ADD_FAILURE() << "the two machines never became quiet";
}

std::uint64_t TwoMachineGame::digest(int machine)
{
    std::uint64_t value = 0;
    peek(machine, [&] { value = machine_digest(); });
    return value;
}

void TwoMachineGame::seat_each_side_at_its_machine()
{
    for (int m = 0; m < 2; ++m) {
        on(m, [m] {
            LocalSide = m;
            humanside = m;
            AutoPlay = CurrentPlayer == m ? 0 : 1;
        });
    }
}

bool TwoMachineGame::holding(int machine)
{
    bool held = false;
    peek(machine, [&] { held = held_message_pending != 0; });
    return held;
}

int TwoMachineGame::play(const std::vector<ScriptStep>& script)
{
    for (std::size_t i = 0; i < script.size(); ++i) {
        advance_manual_clock(10);
        send(script[i].machine, script[i].message);
        if (holding(0) || holding(1)) {
            continue;  // the other machine gets it with the next message
        }
        if (digest(0) != digest(1)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
