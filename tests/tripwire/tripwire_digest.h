// The digest of the state that the hook tripwire compares before and after
// each battle-view and shell hook's call.
#pragma once

#include <cstdint>

// Every global of the state registry, as it stands now.
std::uint64_t tripwire_state_digest();
