// A ranged attack shown on the map: the muzzle flash at the firing hex, the
// burst on the target, their sounds and pauses, and the map put back after.
#pragma once

// How long each picture of the fire stays up.
inline constexpr int FIRE_PICTURE_MS = 300;
// The combat effects drawn: the flash of each side's guns and the burst on the target.
inline constexpr int EFFECT_BURST = 2;
inline constexpr int EFFECT_FLASH = 4;
// The unit events whose sounds go with the fire and the hit.
inline constexpr int EVENT_FIRE = 3;
inline constexpr int EVENT_HIT = 7;

// Shows fire from one hex onto another (counter 1: the attacked battery
// answering). The view is centred on each hex that lies outside its margin;
// the target's first unit becomes the enemy mark when it is not of the side
// in play. Nothing for a firing hex that holds no unit this machine's player
// may see.
void show_ranged_fire(int firing_hex, int target_hex, int counter);

// The smoke of a melee attacker gone in: the smoke of the map's zoom drawn
// 5 pixels above the attacked hex's place on the map, and its box shown.
// Nothing for a hex out of view; the next redraw of the map takes it away.
void show_battle_smoke(int hex);
