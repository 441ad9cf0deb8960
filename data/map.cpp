// Storage of the vok map.
#include "data/map.h"

#include "platform/machine_state.h"

MapDesc gMapDesc{};
WorldHex gWorld[VOK_MAX_MAP_X][VOK_MAX_MAP_Y];
WorldHex gLeftEdge[VOK_MAX_MAP_Y];
WorldHex gTopEdge[VOK_MAX_MAP_X];
MapLabel gLabels[MAX_MAP_LABELS];
int gNumLabels = 0;
TerrModEntry gTerrMods[NUM_TERR_MODS];

MACHINE_STATE(gMapDesc);
MACHINE_STATE(gWorld);
MACHINE_STATE(gNumLabels);
MACHINE_STATE(gLabels);
MACHINE_STATE(gTerrMods);
