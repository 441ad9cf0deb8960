// Two machines of one game in one process, joined by the loopback link. Each
// machine's globals are swapped in while it runs, so both carry out the same
// game messages exactly as two programs would, and their game-state digests
// can be compared after every message. A machine that waits for a message
// from the link lets the other machine run meanwhile, as the other program
// would. While a machine carries out a message that the other machine's
// player sent, its own state (all but its seat and its link) is scrambled, so
// a rule that reads this machine's state makes the two machines differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness/page_writes.h"
#include "platform/machine_state.h"
#include "rules/game_message.h"

// The names of this machine's blocks that the scramble leaves alone.
std::vector<std::string> local_state_kept_from_scramble();
// Adds a block of this machine's state that code of a layer above the rules
// reads on purpose while the other machine's message is carried out.
void keep_local_state_from_scramble(const std::string& name);

// Scrambles this machine's state in force for the life of the object; at its
// end, every byte that the code run meanwhile did not write gets its value
// back, and what the code wrote stays. (A write of exactly the scrambled
// byte counts as none.) The harness runs the other machine's messages under
// it; a machine of its own process can too.
class LocalStateScramble {
public:
    LocalStateScramble();
    ~LocalStateScramble();
    LocalStateScramble(const LocalStateScramble&) = delete;
    LocalStateScramble& operator=(const LocalStateScramble&) = delete;

private:
    std::vector<std::vector<std::byte>> saved_;
};

struct ScriptStep {
    int machine;          // the machine whose player sends the message
    GameMessage message;  // as a builder made it
};

class TwoMachineGame {
public:
    // Both machines start from the state in force now, machine 0 the host
    // and the player of side 0, machine 1 the guest and the player of side 1.
    TwoMachineGame();
    // Leaves machine 0's state in force.
    ~TwoMachineGame();
    TwoMachineGame(const TwoMachineGame&) = delete;
    TwoMachineGame& operator=(const TwoMachineGame&) = delete;

    // Runs code with one machine's state in force; what it changes stays
    // that machine's.
    template <class F>
    void on(int machine, F&& code)
    {
        enter(machine);
        code();
        running_ = -1;
    }

    // Runs code with one machine's state in force and forgets what it
    // changed: what a player works out before giving an order.
    template <class F>
    void peek(int machine, F&& code)
    {
        enter(machine);
        keep_changes();
        code();
        running_ = -1;
        discard_ = true;
    }

    // Sends a message from a machine and lets both machines carry out all
    // that is queued or on the link.
    void send(int machine, const GameMessage& message);
    // Runs what a player does at a machine (a click, a command), whose
    // messages count as that player's, and lets both machines carry out all
    // that it sent.
    template <class F>
    void act(int machine, F&& code)
    {
        sender_ = machine;
        on(machine, code);
        settle();
        sender_ = -1;
    }
    void settle();

    std::uint64_t digest(int machine);
    // The game-state blocks in which the two machines differ.
    std::string differences();

    // Machine m plays side m: its player is humanside there, and AutoPlay is
    // set where the side to move is not played.
    void seat_each_side_at_its_machine();

    // Both machines joined by a live network link that carries the answers
    // to questions put while a message is carried out.
    void exchange_answers_over_live_link();

    // What each machine's own settings file gives it, different on the two
    // (the victory weights), as two players' machines are set up.
    void give_each_machine_its_own_settings();

    // Called whenever the globals change from one machine's image to the
    // other's, with both machines: a test swaps there what a layer above the
    // rules keeps outside the registered globals (a list in a vector, a
    // folder), so that each machine keeps its own.
    void on_machine_switch(std::function<void(int from, int to)> swap) { on_switch_ = std::move(swap); }

    // Plays a script, one message at a time, 10 ms apart, comparing the two
    // digests after every message that both machines have carried out (a
    // held message counts once the next message has sent it on). Returns the
    // index of the first step after which they differ, or -1.
    int play(const std::vector<ScriptStep>& script);

private:
    void enter(int machine);
    // Puts a machine's image in force, copying only the pieces in which the
    // globals in force and that image differ.
    void switch_to(int machine);
    // Copies what the machine in force changed into its image.
    void keep_changes();
    // Copies one changed piece into the image in force and notes whether the
    // two images are alike there now.
    void keep_piece(std::size_t piece, const std::byte* live, std::byte* mine, const std::byte* other,
                    std::size_t size);
    // Calls f(piece, changed, globals, image in force, other image, size) for
    // every piece; "changed" when the globals differ from the image in force
    // there. Pages are read-only: open a piece before writing to its globals.
    template <class F>
    void for_each_piece(F&& f);
    void open(std::size_t piece);
    // Carries out what the machine has queued or on the link, scrambled when
    // another machine's player sent the message being played.
    void carry_out(int machine);
    bool holding(int machine);
    // The link's wait of the machine in force: the other machine carries out
    // what it has; 1 when that brought this machine a message.
    int let_other_machine_run();
    static int wait_for_message();

    // A piece of a block: a whole page, whose writes the tracker notes, or
    // what of the block shares a page with other data.
    struct Piece {
        std::size_t block;
        std::size_t at;
        std::size_t size;
        std::ptrdiff_t page;  // in the tracker's count, -1 untracked
    };

    MachineStateImage image_[2];
    std::vector<Piece> pieces_;
    std::vector<char> alike_;  // per piece: 1 while the two images are known to be alike there
    std::unique_ptr<PageWriteTracker> tracker_;
    int in_force_ = -1;     // the machine whose image the globals hold, changes and all
    bool discard_ = false;  // the changes since are to be forgotten (after a peek)
    int running_ = -1;      // the machine whose code runs, -1 between runs
    int sender_ = -1;       // the machine whose player sent the message in play
    bool waiting_ = false;
    std::function<void(int from, int to)> on_switch_;
};
