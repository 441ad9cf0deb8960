// The rows of the effects table ("soundfx.txt") that the game plays by
// number, and the unit events whose row is chosen by the unit's type and
// formation (data/media_choice.h).
#pragma once

// Effect rows played by index.
inline constexpr int SFX_DAWN = 0;
inline constexpr int SFX_DUSK = 1;  // also the turn change
inline constexpr int SFX_NIGHT = 2;
inline constexpr int SFX_BUTTON_CLICK = 3;
inline constexpr int SFX_MOVEMENT = 4;  // also the error of a refused order and the combat report
inline constexpr int SFX_RALLY_SIDE_1 = 5;
inline constexpr int SFX_RALLY_SIDE_0 = 6;
inline constexpr int SFX_GAME_MESSAGE = 7;
inline constexpr int SFX_RALLY_BOATS = 7;  // the game message's row
inline constexpr int SFX_REFUSED = 1051;   // an order refused while the other side moves

// Unit events, played by the unit (play_unit_event_sound).
inline constexpr int UNIT_EVENT_MOVE = 0;
inline constexpr int UNIT_EVENT_FORMATION = 1;
inline constexpr int UNIT_EVENT_FLEE = 2;
inline constexpr int UNIT_EVENT_FIRE = 3;
inline constexpr int UNIT_EVENT_RALLY = 4;
inline constexpr int UNIT_EVENT_DIG_IN = 5;
inline constexpr int UNIT_EVENT_REST = 6;
