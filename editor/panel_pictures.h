// The game's 8-bit pictures turned into the colours a dialog panel shows.
#pragma once

#include <cstdint>

#include "ui/scenario_dialog_panels.h"

// The width x height cell of an 8-bit picture (pitch bytes a row) in the game
// palette's colours; with transparent set, colour 0 shows the background
// colour index instead. Null pixels give the background alone.
PanelPicture panel_picture(const std::uint8_t* pixels, int pitch, int width, int height, bool transparent,
                           int background);
