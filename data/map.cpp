// Storage of the vok map.
#include "data/map.h"

#include "platform/machine_state.h"

MapDesc gMapDesc{};
MACHINE_STATE(gMapDesc);
