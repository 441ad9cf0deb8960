// The reset registry, beside the state registry: every module that keeps
// state registers the routine that puts it back as it was at start-up, and a
// test program runs them all before each test. A program links only the
// modules it uses, so it runs only their entries.
#pragma once

#include "platform/machine_state.h"

void register_reset_entry(const char* name, void (*reset)());
// Runs every registered entry, in the order registered.
void run_reset_entries();

struct ResetRegistrar {
    ResetRegistrar(const char* name, void (*reset)()) { register_reset_entry(name, reset); }
};

// Registers the module's reset routine; put it beside the state it resets.
#define RESET_ENTRY(reset) static ResetRegistrar IV_CONCAT(reset_registrar_, __LINE__)(#reset, reset)
