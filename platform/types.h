// Values shared by every layer: the "none" marker and the text-buffer size.
#pragma once

// Marks "none" for ids, indexes, hexes and failed searches throughout the game.
inline constexpr int NO_NOTHING = 99999;

// Size of every formatted-text buffer (the shared dbfr and the report buffers).
inline constexpr int TXT_LEN = 2048;
