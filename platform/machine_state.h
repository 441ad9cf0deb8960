// Registry of the globals that make up one machine of a game, each tagged by
// what it is, with capture and restore of whole images and the game-state digest.
//
// A two-machine game runs both machines' copies of the rules in one process
// (the determinism harness, and the replays): each module registers its
// globals here, and the harness swaps whole images in and out. Every
// registered object must be trivially copyable. The kinds:
// - game state: the same on every machine of a game, changed only by game
//   messages; digested, and compared between machines and after a save and a load;
// - this machine's state: the side played here, the selection, the screen
//   shown, options, logs; it may differ between machines, and no message
//   handler reads it to decide game state;
// - scratch: the working store of one computation, rebuilt before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class Digest;

enum class StateKind : unsigned char {
    Game = 1,
    Local = 2,
    Scratch = 3,
};

// Feeds the game values of one block (at the address, of the size) to a
// digest; a block without one is digested byte by byte.
using StateDigestFn = void (*)(Digest& digest, const void* address, std::size_t size);

// A zero-terminated text in a fixed array: the bytes up to the terminator.
void digest_text_block(Digest& digest, const void* address, std::size_t size);

struct StateBlock {
    const char* name;
    void* address;
    std::size_t size;
    StateKind kind;
    StateDigestFn digest;
};

void register_machine_state(const StateBlock& block);

// Every registered block, in the order of registration.
const std::vector<StateBlock>& machine_state_blocks();

// A digest of every game-state block: equal on two machines that carried out
// the same game messages, and equal again after a save and a load.
std::uint64_t game_state_digest();
// The digest of each game-state block alone, in the order of registration:
// where two machines' digests differ, these say in which blocks.
std::vector<std::uint64_t> game_state_block_digests();
// The names of the game-state blocks whose digest now differs from the one
// given (as game_state_block_digests gave them), separated by spaces.
std::string game_state_differences(const std::vector<std::uint64_t>& block_digests);

struct MachineStateImage {
    std::vector<std::vector<std::byte>> blocks;
};

// The current contents of every registered global.
MachineStateImage capture_machine_state();
// The same into an image taken before, reusing its storage.
void capture_machine_state_into(MachineStateImage& image);
void restore_machine_state(const MachineStateImage& image);

// The values the globals had before anything ran; tests start from it.
void restore_initial_machine_state();
// How many restores there have been: what is worked out from the globals and
// kept aside them holds only while it stays the same.
unsigned machine_state_restores();

struct MachineStateRegistrar {
    explicit MachineStateRegistrar(const StateBlock& block) { register_machine_state(block); }
};

#define IV_CONCAT_INNER(a, b) a##b
#define IV_CONCAT(a, b) IV_CONCAT_INNER(a, b)

#define IV_REGISTER_STATE(var, kind, digest)                                                                           \
    static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(var)>>,                                \
                  #var " must be trivially copyable to be machine state");                                             \
    static MachineStateRegistrar IV_CONCAT(machine_state_registrar_,                                                   \
                                           __LINE__)(StateBlock{#var, &(var), sizeof(var), kind, digest})

// Registers one global of this translation unit as game state, digested byte by byte.
#define GAME_STATE(var) IV_REGISTER_STATE(var, StateKind::Game, nullptr)
// The same, digested by a function that feeds only its game values (the rows
// in use of a table, the hexes of the map in play).
#define GAME_STATE_DIGESTED(var, digest) IV_REGISTER_STATE(var, StateKind::Game, digest)
// The same for a text in a fixed array.
#define GAME_STATE_TEXT(var) IV_REGISTER_STATE(var, StateKind::Game, digest_text_block)
// Registers one global of this translation unit as this machine's state.
#define LOCAL_STATE(var) IV_REGISTER_STATE(var, StateKind::Local, nullptr)
// Registers one global of this translation unit as scratch.
#define SCRATCH_STATE(var) IV_REGISTER_STATE(var, StateKind::Scratch, nullptr)
