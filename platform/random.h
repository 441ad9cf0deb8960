// The game's random generators. All use one formula (seed x 214013 + 2531011
// modulo 2^32, result bits 16 to 30, values 0..32767), each with its own seed:
// - the program's own generator (get_random_number): the board engine's combat
//   and formulas and the board campaign;
// - the rules generator (rules_random): everything the vok rules, the computer
//   player and the campaign army code draw; reseeded from every game message's
//   stamp so that every machine draws the same numbers;
// - the presentation generator (presentation_random): draws that change only
//   what is shown or played (clips, tunes), so they never move the rules' sequence.
#pragma once

#include <cstdint>

void set_random_seed(std::uint32_t seed);
int get_random_number();
std::uint32_t get_random_seed();

void seed_rules_random(std::uint32_t seed);
int rules_random();
std::uint32_t get_rules_random_seed();

void seed_presentation_random(std::uint32_t seed);
int presentation_random();

// The start-up seeding: the rules generator from the time in seconds, one draw
// from it sets the own seed (0..29999), the presentation generator from the time.
void seed_random_generators_at_startup(std::uint32_t seconds_now);
