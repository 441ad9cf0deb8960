// Registry of the globals that belong to one machine of a game.
//
// A two-machine game runs both machines' copies of the rules in one process
// (the determinism harness, and the replays): each module registers the globals
// that make up one machine's state, and the harness swaps whole images in and out.
// Every registered object must be trivially copyable.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

struct MachineStateImage {
    std::vector<std::vector<std::byte>> blocks;
};

void register_machine_state(const char* name, void* address, std::size_t size);

// The current contents of every registered global.
MachineStateImage capture_machine_state();
// The same into an image taken before, reusing its storage.
void capture_machine_state_into(MachineStateImage& image);
void restore_machine_state(const MachineStateImage& image);

// The values the globals had before anything ran; tests start from it.
void restore_initial_machine_state();

// Visits every registered global where it lives, in the order registered.
void visit_machine_state(void (*visit)(const void* data, std::size_t size, void* context), void* context);

struct MachineStateRegistrar {
    MachineStateRegistrar(const char* name, void* address, std::size_t size)
    {
        register_machine_state(name, address, size);
    }
};

#define IV_CONCAT_INNER(a, b) a##b
#define IV_CONCAT(a, b) IV_CONCAT_INNER(a, b)

// Registers one global of this translation unit as machine state.
#define MACHINE_STATE(var)                                                                                             \
    static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(var)>>,                                \
                  #var " must be trivially copyable to be machine state");                                             \
    static MachineStateRegistrar IV_CONCAT(machine_state_registrar_, __LINE__)(#var, &(var), sizeof(var))
