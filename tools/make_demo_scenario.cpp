// The demo scenario builder: writes the demo battle and the demo campaign's
// battles, or the maximum-size battle, through the scenario saver, and reads
// each back to check it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "tools/demo_scenario.h"
#include "view/hex_tiles.h"
#include "view/vok/vok_overview.h"

namespace {

bool set_game_path(const std::string& path)
{
    if (path.size() >= sizeof gGamePath) {
        return false;
    }
    (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", path.c_str());
    return true;
}

// Builds one set, saves it into the output folder and reads it back; false
// (with the fault printed) when any step fails. "all_kept" turns false when
// the saver left a unit out.
bool write_and_check(const char* index, const std::function<bool(std::string*)>& build, const std::string& out,
                     bool* all_kept)
{
    std::string error;
    gEditMode = 1;
    std::vector<std::string> dropped;
    if (!build(&error) || !set_game_path(out) || !save_scenario_files(index, &dropped, &error)) {
        (void)std::fprintf(stderr, "make_demo_scenario: %s: %s\n", index, error.c_str());
        return false;
    }
    for (const std::string& problem : check_scenario_data()) {
        (void)std::fprintf(stderr, "make_demo_scenario: %s: %s\n", index, problem.c_str());
    }
    // What was written must load back to the same tables and map.
    const std::uint64_t tables_digest = digest_vok_tables();
    const std::uint64_t map_digest = digest_map();
    gEditMode = 0;
    if (!load_scenario_files(index, &error)) {
        (void)std::fprintf(stderr, "make_demo_scenario: reading back %s: %s\n", index, error.c_str());
        return false;
    }
    if (digest_vok_tables() != tables_digest || digest_map() != map_digest) {
        (void)std::fprintf(stderr, "make_demo_scenario: the set %s read back differs from what was built\n", index);
        return false;
    }
    std::printf("%s: %d x %d hexes, %d units, %d organisations, %d leaders, %d labels\n", index, gMapDesc.xsize,
                gMapDesc.ysize, gNumUnits, gNumOrgs, gNumLeaders, gNumLabels);
    *all_kept = *all_kept && dropped.empty();
    return true;
}

// The demo pictures the previews take their terrain colours from; empty
// without them (the previews then show the units on a plain ground).
std::string g_pictures;

const char* find_picture(const char* name)
{
    static std::string path;
    path = g_pictures + "/" + name;
    return std::filesystem::exists(path) ? path.c_str() : nullptr;
}

// The preview of the set just built, its mini tiles cut from the tiles its map uses.
bool write_preview(const char* path, std::string* error)
{
    if (!g_pictures.empty()) {
        VOK_load_hex_sprite_pages(1);
        VOK_load_overview_tiles();
    }
    return save_overview_picture(path, error);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool max = argc == 4 && std::strcmp(argv[1], "--max") == 0;
    if (!(argc == 2 || argc == 3 || max)) {
        (void)std::fprintf(stderr,
                           "usage: %s GAMEDATA_FOLDER [PICS_FOLDER]\n       %s --max GAMEDATA_FOLDER OUT_FOLDER\n",
                           argv[0], argv[0]);
        return 2;
    }
    if (argc == 3) {
        g_pictures = argv[2];
        host_hooks.find_pics_file = find_picture;
        alloc_work_buffers();
        const char* sheet = find_picture("mouse01.lbm");
        std::vector<std::uint8_t> pixels(SCREEN_BYTES);
        if (!sheet || load_lbm(sheet, pixels.data(), &picture_palette) != PICTURE_LOADED) {
            (void)std::fprintf(stderr, "make_demo_scenario: no demo pictures in %s\n", argv[2]);
            return 1;
        }
    }
    const std::string tables = max ? argv[2] : argv[1];
    const std::string out = max ? argv[3] : argv[1];
    std::string error;
    // Each set gets its map preview beside it.
    battle_view_hooks.write_overview_picture = write_preview;
    if (!set_game_path(tables) || !load_rule_tables(&error)) {
        (void)std::fprintf(stderr, "make_demo_scenario: %s\n", error.c_str());
        return 1;
    }
    // The rule tables stay reachable from the output folder (the load reads the tiles again).
    (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", tables.c_str());
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(out) / "scenario", ignored);
    // The demo battle and the demo campaign's battles, or the maximum-size battle alone.
    std::vector<std::pair<const char*, std::function<bool(std::string*)>>> sets;
    if (max) {
        sets.emplace_back(MAX_SCENARIO_INDEX, build_max_scenario);
    } else {
        sets.emplace_back(DEMO_SCENARIO_INDEX, build_demo_scenario);
        for (int n = 0; n < DEMO_CAMPAIGN_BATTLES; ++n) {
            sets.emplace_back(campaign_battle_index(n), [n](std::string* e) { return build_campaign_battle(n, e); });
        }
        sets.emplace_back(HISTORICAL_SCENARIO_INDEX, build_historical_battle);
    }
    bool all_kept = true;
    for (const auto& [index, build] : sets) {
        if (!set_game_path(tables) || !write_and_check(index, build, out, &all_kept)) {
            return 1;
        }
    }
    return all_kept ? 0 : 1;
}

