// The hospital report's file: the input as the side's report of the campaign
// in play, loaded as the screen loads it, laid out in its box and drawn from
// its first line and from its last scroll position.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "platform/bitmap_font.h"
#include "platform/surface.h"
#include "rules/vok/post_battle.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "view/interlude_screens.h"

namespace {

namespace fs = std::filesystem;

// A font of solid glyphs on a sheet of its own: the layout, not the look, is tried.
std::vector<std::uint8_t> g_sheet;
BitmapFont* g_font = nullptr;

fs::path campaign_folder()
{
    std::string name = data_folder_name(FOLDER_CAMPAIGN);
    name.pop_back();  // the trailing backslash
    fs::path path = fs::path(fuzz_game_path()) / name;
    fs::create_directories(path);
    return path;
}

void init_interlude_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    (void)std::snprintf(campaign_name, sizeof campaign_name, "fuzz.btl");
    campaigngame = 1;
    humanside = 0;
    (void)campaign_folder();
    g_sheet.assign(SCREEN_BYTES, 0);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 640; ++x) {
            g_sheet[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = (x % 10) < 6 ? 44 : 0;
        }
    }
    g_font = make_bitmap_font(g_sheet.data(), 0, 0, -1, 0, 10, 12, 12);
    if (!g_font) {
        fuzz_failure("the font was not made");
    }
}

void fuzz_interlude_input(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(campaign_folder() / "fuzz0.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string text;
    std::string error;
    if (!load_interlude_report(&text, &error)) {
        fuzz_failure("the report was refused: " + error);
    }
    if (text.size() > static_cast<std::size_t>(INTERLUDE_TEXT_BYTES)) {
        fuzz_failure("the report was kept past its bound");
    }
    const ClipBox box{INTERLUDE_TEXT_BOX[0], INTERLUDE_TEXT_BOX[1], INTERLUDE_TEXT_BOX[2], INTERLUDE_TEXT_BOX[3]};
    const int needed = GetTextLineCount(text.c_str(), g_font, &box);
    const int fit = (box.bottom - box.top) / get_font_height(g_font);
    std::vector<std::uint8_t> screen(SCREEN_BYTES);
    DrawInterludeTextScrolled(44, text.c_str(), g_font, screen.data(), &box, 0, 0);
    DrawInterludeTextScrolled(44, text.c_str(), g_font, screen.data(), &box, 0, std::max(0, needed - fit));
}

// Both sides' reports of the demo campaign's first battle, as the post-battle steps write them.
std::vector<std::string> interlude_seeds()
{
    std::string error;
    if (!load_rule_tables(&error) || !load_scenario_files("wrenford.nsc", &error)) {
        fuzz_failure("the first battle did not load: " + error);
    }
    store_units_in_orgs();
    if (!write_post_battle_reports(&error)) {
        fuzz_failure("the reports were not written: " + error);
    }
    std::vector<std::string> seeds;
    for (const char* name : {"fuzz0.txt", "fuzz1.txt"}) {
        std::ifstream in(campaign_folder() / name, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

}  // namespace

const FuzzTarget& interlude_fuzz_target()
{
    static const FuzzTarget target{"hospital_report", init_interlude_fuzzing, fuzz_interlude_input, interlude_seeds};
    return target;
}
