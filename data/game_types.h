// The kinds of game held in GameType: who plays each side, and whether the
// battle is one of a campaign. A campaign's kinds are the plain kinds plus
// GAME_TYPE_CAMPAIGN.
#pragma once

inline constexpr int GAME_TYPE_NONE = -1;
inline constexpr int GAME_TYPE_COMPUTER_SIDE_1 = 0;  // the computer plays the second side (part 1)
inline constexpr int GAME_TYPE_COMPUTER_SIDE_0 = 1;  // the computer plays the first side (part 0)
inline constexpr int GAME_TYPE_COMPUTER_BOTH = 2;
inline constexpr int GAME_TYPE_HOT_SEAT = 3;
// Not yet decided from the sides: set at the title, by a link and for the
// lists; a game between two machines keeps it, while a battle's start or a
// load at one machine turns it into 0 or 1 by the side played here.
inline constexpr int GAME_TYPE_UNDECIDED = 6;
// Added to a plain kind for the same kind in a campaign (10 to 15).
inline constexpr int GAME_TYPE_CAMPAIGN = 10;
inline constexpr int GAME_TYPE_LAST_CAMPAIGN = 15;
