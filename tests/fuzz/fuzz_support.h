// What every fuzz target shares: a system box that fails the run, a scratch
// game path whose data folders fall back to the source tree's gamedata, and
// the input written as a file for the readers that open one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GameMessage;

// Which boxes a target may see. Any system box fails the run (assertion,
// fatal error, a question nobody answered), except, for the picture readers,
// the picture loaders' own refusal of a damaged file, which is their error
// report; it is answered Ignore.
enum class FuzzBoxes { FailOnAny, AllowPictureRefusals };

// Sets up a run: message strings, a clock set by hand, the box policy, and
// questions put to this machine's player answered with their first button.
void init_fuzzing(FuzzBoxes boxes);

// The process's fresh scratch folder, removed at exit.
const std::string& fuzz_game_path();

// Makes the scratch folder the game path, with the source tree's gamedata as
// the second location (the readers of the game data need it; the picture
// readers do not).
void use_fuzz_game_path();

// The input as a file of the given name in the scratch folder; its host path.
std::string fuzz_input_file(const std::string& name, const std::uint8_t* data, std::size_t size);

// Stops the run with a report: a property of the readers did not hold.
[[noreturn]] void fuzz_failure(const std::string& what);

// The next game message cut from an input, as a link hands one in: up to its
// 100 bytes from *at, the rest zero; *at and *left move past what was taken.
void take_fed_message(GameMessage& out, const std::uint8_t** at, std::size_t* left);
