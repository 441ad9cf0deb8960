// The computer player's tuning file through its reader, in place in the game
// path where the scenario load looks for it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/ai_prefs.h"
#include "data/vok/vok_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// Writes each fuzz input to disk as the tuning file, loads it through the game's own reader and
// reports a failure if the attack threshold is not finite. This set-up must run before any input,
// because it selects the game path the file is written under.
void init_ai_prefs_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
}

void fuzz_ai_prefs_input(const std::uint8_t* data, std::size_t size)
{
    // Clears values left by the previous input, so a result depends on this one alone.
    reset_ai_prefs();
    const fs::path spread = fs::path(fuzz_game_path()) / "spread";
    fs::create_directories(spread);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(spread / AI_PREFS_FILE, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    read_ai_prefs();
    if (!std::isfinite(ai_global_attack_threshold)) {
        fuzz_failure("the attack threshold read is not a finite number");
    }
}

std::vector<std::string> ai_prefs_seeds()
{
    std::ifstream in(fs::path(IRONVALE_SOURCE_DIR) / "gamedata" / "spread" / AI_PREFS_FILE, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace

const FuzzTarget& ai_prefs_fuzz_target()
{
    static const FuzzTarget target{"aiprefs", init_ai_prefs_fuzzing, fuzz_ai_prefs_input, ai_prefs_seeds};
    return target;
}
