// The two-machine harness.
#include "harness/two_machine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "data/battle_state.h"
#include "net/loopback_link.h"
#include "platform/clock.h"
#include "platform/game_state.h"
#include "rules/hooks.h"
#include "rules/message_layer.h"

namespace {

TwoMachineGame* g_game = nullptr;

// This machine's state that the scramble leaves alone, because the code
// that reads it is meant to.
constexpr std::string_view kSeatLinkAndLogs[] = {
    // The seat the harness gave the machine: the question box and the
    // follow-up messages go by it.
    "LocalSide",
    "net_guest",
    "g_machine",
    // The message layer's own: the inbox, the held message with its undo,
    // the handler table.
    "gIncomingMessages",
    "gIncomingWritePos",
    "gIncomingReadPos",
    "gQueueBusy",
    "gProcessingMessages",
    "gDroppedIncomingMessages",
    "held_message_pending",
    "gHeldMessage",
    "gHeldUnitCopy",
    "g_undo",
    "gMessageHandlers",
    // The logs' rings, which only their writers read.
    "g_trace",
    "g_ai",
    "g_ring",
    "g_depth",
};

bool scrambled(const StateBlock& b)
{
    if (b.kind != StateKind::Local) {
        return false;
    }
    for (const std::string_view name : kSeatLinkAndLogs) {
        if (name == b.name) {
            return false;
        }
    }
    return true;
}

constexpr std::byte kScramble{0xA5};

// Scrambles this machine's state in force for the life of the object; at its
// end, every byte that the code run meanwhile did not write gets its value
// back, and what the code wrote stays. (A write of exactly the scrambled
// byte counts as none; the pattern is no byte of the small numbers and flags
// the game keeps.)
class LocalStateScramble {
public:
    LocalStateScramble()
    {
        for (const StateBlock& b : machine_state_blocks()) {
            if (!scrambled(b)) {
                continue;
            }
            auto* live = static_cast<std::byte*>(b.address);
            saved_.emplace_back(live, live + b.size);
            for (std::size_t i = 0; i < b.size; ++i) {
                live[i] ^= kScramble;
            }
        }
    }

    ~LocalStateScramble()
    {
        std::size_t k = 0;
        for (const StateBlock& b : machine_state_blocks()) {
            if (!scrambled(b)) {
                continue;
            }
            auto* live = static_cast<std::byte*>(b.address);
            const std::vector<std::byte>& before = saved_[k++];
            for (std::size_t i = 0; i < b.size; ++i) {
                if (live[i] == (before[i] ^ kScramble)) {
                    live[i] = before[i];
                }
            }
        }
    }

    LocalStateScramble(const LocalStateScramble&) = delete;
    LocalStateScramble& operator=(const LocalStateScramble&) = delete;

private:
    std::vector<std::vector<std::byte>> saved_;
};

}  // namespace

std::vector<std::string> local_state_kept_from_scramble()
{
    return {std::begin(kSeatLinkAndLogs), std::end(kSeatLinkAndLogs)};
}

TwoMachineGame::TwoMachineGame()
{
    install_loopback_link();
    g_game = this;
    rules_net_hooks.wait_for_message = wait_for_message;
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
    rules_net_hooks.wait_for_message = RulesNetHooks{}.wait_for_message;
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

void TwoMachineGame::carry_out(int machine)
{
    if (sender_ >= 0 && machine != sender_) {
        const LocalStateScramble scramble;
        process_game_messages();
    } else {
        process_game_messages();
    }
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
    carry_out(other);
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
    sender_ = machine;
    on(machine, [&] { send_game_message(message); });
    settle();
    sender_ = -1;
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
                carry_out(m);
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
    peek(machine, [&] { value = game_state_digest(); });
    return value;
}

std::string TwoMachineGame::differences()
{
    std::vector<std::uint64_t> blocks;
    peek(0, [&] { blocks = game_state_block_digests(); });
    std::string names;
    peek(1, [&] { names = game_state_differences(blocks); });
    return names;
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
