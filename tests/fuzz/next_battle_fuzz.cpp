// The next campaign battle's army files through the load that merges them
// into the running armies, and the post-battle steps after it: the demo
// campaign's first battle in play, the input standing for one file of the next.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/vok/campaign_army.h"
#include "rules/vok/post_battle.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// The first battle as loaded, captured once at the end of init_next_battle. Each run starts by
// restoring it, so armies merged from one input are not still there for the next.
MachineStateImage g_start;
// The next battle's files as the demo campaign has them.
std::vector<std::pair<std::string, std::string>> g_files;

fs::path scratch_folder(int folder)
{
    // On a POSIX system a backslash is an ordinary character in a name, so left on it would become
    // part of the folder's name.
    std::string name = data_folder_name(folder);
    name.pop_back();  // the trailing backslash
    fs::path path = fs::path(fuzz_game_path()) / name;
    fs::create_directories(path);
    return path;
}

std::string source_scenario_file(const std::string& name)
{
    // A file that does not open gives an empty string here, not an error.
    std::ifstream in(fs::path(IRONVALE_SOURCE_DIR) / "gamedata" / "scenario" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void init_next_battle()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    std::string error;
    // The rule tables go first, and a failure there skips the scenario load, so the error tells of
    // the step that failed.
    if (!load_rule_tables(&error) || !load_scenario_files("wrenford.nsc", &error)) {
        fuzz_failure("the first battle did not load: " + error);
    }
    campaigngame = 1;
    humanside = 0;
    (void)std::snprintf(campaign_name, sizeof campaign_name, "fuzz.btl");
    scratch_folder(FOLDER_CAMPAIGN);
    // Of these four the .scf has no target below, so every run writes it unchanged.
    for (const char* ext : {".org", ".ldr", ".udt", ".scf"}) {
        g_files.emplace_back(std::string("next") + ext, source_scenario_file(std::string("eldenmill") + ext));
    }
    // Captured last, so that the campaign settings above are part of what each run restores.
    g_start = capture_machine_state();
}

void run_next_battle(const std::string& member, const std::uint8_t* data, std::size_t size)
{
    restore_machine_state(g_start);
    for (const auto& [name, text] : g_files) {
        // The stream closes at the end of each pass, so all four files are complete before the
        // load opens them. Opening also cuts the file to nothing, so a longer earlier input leaves
        // no tail.
        std::ofstream out(scratch_folder(FOLDER_SCENARIO) / name, std::ios::binary);
        if (name == member) {
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        } else {
            out << text;
        }
    }
    const std::uint64_t before = digest_vok_tables();
    std::string error;
    if (!load_battle_army_files("next", &error)) {
        if (error.empty()) {
            fuzz_failure("the next battle was refused without a reason");
        }
        // The load must take all of a battle or none of it: the digest was taken after the
        // restore, so a difference can only come from the refused load.
        if (digest_vok_tables() != before) {
            fuzz_failure("a refused next battle changed the armies in play: " + error);
        }
        return;
    }
    // The armies the load accepted go through a battle's end.
    store_units_in_orgs();
    (void)write_post_battle_reports(&error);
    // Runs even when the reports could not be written, since their result is dropped.
    roll_post_battle_changes();
}

// NEXT_BATTLE_TARGET(org) makes fuzz_next_org, which replaces "next.org", and seeds_next_org,
// which reads "eldenmill.org".
#define NEXT_BATTLE_TARGET(ext)                                                                                        \
    void fuzz_next_##ext(const std::uint8_t* data, std::size_t size) { run_next_battle("next." #ext, data, size); } \
    std::vector<std::string> seeds_next_##ext() { return {source_scenario_file("eldenmill." #ext)}; }

NEXT_BATTLE_TARGET(org)
NEXT_BATTLE_TARGET(ldr)
NEXT_BATTLE_TARGET(udt)

}  // namespace

std::span<const FuzzTarget> next_battle_fuzz_targets()
{
    // Static, because the returned span only points at the array.
    static const FuzzTarget targets[] = {
        {"next_battle_org", init_next_battle, fuzz_next_org, seeds_next_org},
        {"next_battle_ldr", init_next_battle, fuzz_next_ldr, seeds_next_ldr},
        {"next_battle_udt", init_next_battle, fuzz_next_udt, seeds_next_udt},
    };
    return targets;
}
