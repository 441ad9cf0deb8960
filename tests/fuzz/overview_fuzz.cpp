// The overview preview's reader: the input as an ".ovw" file, read and drawn
// into its box on a screen buffer, as the briefing and the lists show it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "platform/surface.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "view/vok/vok_overview.h"

namespace {

std::string input_path()
{
    return (std::filesystem::path(fuzz_game_path()) / "fuzz.ovw").string();
}

void init_overview_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    std::string error;
    if (!load_rule_tables(&error)) {
        fuzz_failure("the rule tables did not load: " + error);
    }
}

void fuzz_overview_input(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(input_path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::vector<std::uint8_t> screen(SCREEN_BYTES);
    std::string error;
    // A box near the screen's corner, so that a wrong clip would write outside.
    (void)draw_overview_picture(input_path().c_str(), screen.data(), 560, 400, nullptr, &error);
}

// The demo battle's preview, as the scenario saver writes it.
std::vector<std::string> overview_seeds()
{
    std::string error;
    if (!load_scenario_files("ashford.nsc", &error)) {
        fuzz_failure("the demo battle did not load: " + error);
    }
    const std::string path = (std::filesystem::path(fuzz_game_path()) / "seed.ovw").string();
    if (!save_overview_picture(path.c_str(), &error)) {
        fuzz_failure("the demo battle's preview was not written: " + error);
    }
    std::ifstream in(path, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), {})};
}

}  // namespace

const FuzzTarget& overview_fuzz_target()
{
    static const FuzzTarget target{"overview", init_overview_fuzzing, fuzz_overview_input, overview_seeds};
    return target;
}
