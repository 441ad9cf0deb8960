// The demo scenario builder: writes the demo battle, or the maximum-size
// battle, through the scenario saver, and reads it back to check it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "tools/demo_scenario.h"

namespace {

bool set_game_path(const std::string& path)
{
    if (path.size() >= sizeof gGamePath) {
        return false;
    }
    (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool max = argc == 4 && std::strcmp(argv[1], "--max") == 0;
    if (!(argc == 2 || max)) {
        (void)std::fprintf(stderr, "usage: %s GAMEDATA_FOLDER\n       %s --max GAMEDATA_FOLDER OUT_FOLDER\n", argv[0],
                           argv[0]);
        return 2;
    }
    const std::string tables = max ? argv[2] : argv[1];
    const std::string out = max ? argv[3] : argv[1];
    std::string error;
    if (!set_game_path(tables) || !load_rule_tables(&error)) {
        (void)std::fprintf(stderr, "make_demo_scenario: %s\n", error.c_str());
        return 1;
    }
    // The rule tables stay reachable from the output folder (the load reads the tiles again).
    (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", tables.c_str());
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(out) / "scenario", ignored);
    const char* index = max ? MAX_SCENARIO_INDEX : DEMO_SCENARIO_INDEX;
    gEditMode = 1;
    std::vector<std::string> dropped;
    if (!(max ? build_max_scenario(&error) : build_demo_scenario(&error)) || !set_game_path(out) ||
        !save_scenario_files(index, &dropped, &error)) {
        (void)std::fprintf(stderr, "make_demo_scenario: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& problem : check_scenario_data()) {
        (void)std::fprintf(stderr, "make_demo_scenario: %s\n", problem.c_str());
    }
    // What was written must load back to the same tables and map.
    const std::uint64_t tables_digest = digest_vok_tables();
    const std::uint64_t map_digest = digest_map();
    gEditMode = 0;
    if (!load_scenario_files(index, &error)) {
        (void)std::fprintf(stderr, "make_demo_scenario: reading back: %s\n", error.c_str());
        return 1;
    }
    if (digest_vok_tables() != tables_digest || digest_map() != map_digest) {
        (void)std::fprintf(stderr, "make_demo_scenario: the set read back differs from what was built\n");
        return 1;
    }
    std::printf("%s: %d x %d hexes, %d units, %d organisations, %d leaders, %d labels\n", index, gMapDesc.xsize,
                gMapDesc.ysize, gNumUnits, gNumOrgs, gNumLeaders, gNumLabels);
    return dropped.empty() ? 0 : 1;
}
