// The view's parts of each rule engine's battle screen, put into the engines'
// records, and the parts of the engine in play as the view's modules read them.
#pragma once

#include <cstdint>

#include "rules/rule_engine.h"

// The parts of the engine in play (those of none while none is), with every
// engine's parts put into its record on the first call.
const EngineViewParts& view_parts();
// The place names of the engine in play over the map picture, if it has them.
void draw_engine_place_names(std::uint8_t* buffer);
