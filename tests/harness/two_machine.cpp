// The two-machine harness.
#include "harness/two_machine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string_view>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "net/answer_exchange.h"
#include "net/loopback_link.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "rules/combat_state.h"
#include "rules/link_kinds.h"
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
    "gIncomingSlots",
    "gIncomingWritePos",
    "gIncomingReadPos",
    "gQueueBusy",
    "gProcessingMessages",
    "gDroppedIncomingMessages",
    "gRefusedOrders",
    "gPeerRefusalTold",
    "gRemoteAnswers",
    "gRemoteAnswerCount",
    "gSessionType",
    "held_message_pending",
    "gHeldMessage",
    "gHeldUnitCopy",
    "gHeldMessageTookPlace",
    "g_undo",
    "gMessageHandlers",
    // The choice of the battle's engine, which the handler table follows.
    "gBattleEngineChosen",
    // The logs' rings and the combat log's switch, which only the logs' writers
    // read: scrambled, the switch would have the formula log written into the
    // current folder by a machine whose player never asked for it.
    "command_line_combat_log",
    "g_trace",
    "g_ai",
    "g_ring",
    "g_depth",
};

// Names that a program's tests add, for layers above the rules.
std::vector<std::string>& added_names()
{
    static std::vector<std::string> names;
    return names;
}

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
    for (const std::string& name : added_names()) {
        if (name == b.name) {
            return false;
        }
    }
    return true;
}

// The pattern of the scramble: no byte of the small numbers and flags the game keeps.
constexpr std::byte kScramble{0xA5};

}  // namespace

LocalStateScramble::LocalStateScramble()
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

LocalStateScramble::~LocalStateScramble()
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

std::vector<std::string> local_state_kept_from_scramble()
{
    std::vector<std::string> names(std::begin(kSeatLinkAndLogs), std::end(kSeatLinkAndLogs));
    names.insert(names.end(), added_names().begin(), added_names().end());
    return names;
}

void keep_local_state_from_scramble(const std::string& name)
{
    for (const std::string& kept : added_names()) {
        if (kept == name) {
            return;
        }
    }
    added_names().push_back(name);
}

TwoMachineGame::TwoMachineGame()
{
    install_loopback_link();
    g_game = this;
    link_hooks.wait_for_message = wait_for_message;
    gNumMachines = 2;
    net_game = 1;
    for (int m = 0; m < 2; ++m) {
        // Machine m plays side m; its orders are taken for that side.
        net_guest = m;
        LocalSide = m;
        set_loopback_machine(m);
        capture_machine_state_into(image_[m]);
    }
    in_force_ = 1;

    // Each block in pieces: its whole pages, tracked, and the rest.
    const std::vector<StateBlock>& blocks = machine_state_blocks();
    std::vector<PageRun> runs;
    std::ptrdiff_t pages = 0;
    const auto add_untracked = [&](std::size_t block, std::size_t at, std::size_t end) {
        for (; at < end; at += page_size()) {
            pieces_.push_back({block, at, std::min(page_size(), end - at), -1});
        }
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto* start = static_cast<std::byte*>(blocks[i].address);
        const PageRun run = whole_pages(start, blocks[i].size);
        if (run.pages == 0) {
            add_untracked(i, 0, blocks[i].size);
            continue;
        }
        const auto head = static_cast<std::size_t>(run.first - start);
        add_untracked(i, 0, head);
        for (std::size_t p = 0; p < run.pages; ++p) {
            pieces_.push_back({i, head + p * page_size(), page_size(), pages++});
        }
        add_untracked(i, head + run.pages * page_size(), blocks[i].size);
        runs.push_back(run);
    }
    alike_.resize(pieces_.size());
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& p = pieces_[k];
        alike_[k] =
            std::memcmp(image_[0].blocks[p.block].data() + p.at, image_[1].blocks[p.block].data() + p.at, p.size) == 0;
    }
    tracker_ = std::make_unique<PageWriteTracker>(runs);
}

TwoMachineGame::~TwoMachineGame()
{
    switch_to(0);
    tracker_.reset();
    link_hooks.wait_for_message = LinkHooks{}.wait_for_message;
    g_game = nullptr;
}

void TwoMachineGame::open(std::size_t piece)
{
    if (pieces_[piece].page >= 0) {
        tracker_->open(static_cast<std::size_t>(pieces_[piece].page));
    }
}

template <class F>
void TwoMachineGame::for_each_piece(F&& f)
{
    const std::vector<StateBlock>& blocks = machine_state_blocks();
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& p = pieces_[k];
        std::byte* live = static_cast<std::byte*>(blocks[p.block].address) + p.at;
        std::byte* mine = image_[in_force_].blocks[p.block].data() + p.at;
        const std::byte* other = image_[1 - in_force_].blocks[p.block].data() + p.at;
        // An untouched page is as the image of the machine in force holds it.
        const bool changed =
            (p.page < 0 || tracker_->written(static_cast<std::size_t>(p.page))) && std::memcmp(live, mine, p.size) != 0;
        f(k, changed, live, mine, other, p.size);
    }
    tracker_->rearm();
}

void TwoMachineGame::keep_piece(std::size_t piece, const std::byte* live, std::byte* mine, const std::byte* other,
                                std::size_t size)
{
    std::memcpy(mine, live, size);
    alike_[piece] = std::memcmp(mine, other, size) == 0;
}

void TwoMachineGame::keep_changes()
{
    if (discard_) {
        return;
    }
    for_each_piece([&](std::size_t k, bool changed, const std::byte* live, std::byte* mine, const std::byte* other,
                       std::size_t n) {
        if (changed) {
            keep_piece(k, live, mine, other, n);
        }
    });
}

void TwoMachineGame::switch_to(int machine)
{
    if (in_force_ == machine && !discard_) {
        return;
    }
    // Per piece: what the machine in force changed goes into its image
    // (unless it is to be forgotten); then the globals take the image of the
    // machine to come where they differ from it.
    const bool same_machine = machine == in_force_;
    for_each_piece(
        [&](std::size_t k, bool changed, std::byte* live, std::byte* mine, const std::byte* other, std::size_t n) {
            if (changed && !discard_) {
                keep_piece(k, live, mine, other, n);
                changed = false;
            }
            if (changed || (!same_machine && !alike_[k])) {
                open(k);
                std::memcpy(live, same_machine ? mine : other, n);
            }
        });
    if (!same_machine && on_switch_) {
        on_switch_(in_force_, machine);
    }
    in_force_ = machine;
    discard_ = false;
}

void TwoMachineGame::enter(int machine)
{
    switch_to(machine);
    running_ = machine;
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
    switch_to(other);
    carry_out(other);
    switch_to(me);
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
    on(machine, [&] { value = game_state_digest(); });
    return value;
}

std::string TwoMachineGame::differences()
{
    std::vector<std::uint64_t> blocks;
    on(0, [&] { blocks = game_state_block_digests(); });
    std::string names;
    on(1, [&] { names = game_state_differences(blocks); });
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

void TwoMachineGame::exchange_answers_over_live_link()
{
    for (int m = 0; m < 2; ++m) {
        on(m, [] {
            gSessionType = SESSION_NETWORK;
            install_answer_exchange();
        });
    }
}

void TwoMachineGame::give_each_machine_its_own_settings()
{
    constexpr int kWeights[2][2] = {{40, 25}, {5, 90}};
    for (int m = 0; m < 2; ++m) {
        on(m, [m, &kWeights] {
            gSettingsVictoryWeights[0] = kWeights[m][0];
            gSettingsVictoryWeights[1] = kWeights[m][1];
        });
    }
}

bool TwoMachineGame::holding(int machine)
{
    bool held = false;
    on(machine, [&] { held = held_message_pending != 0; });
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
