// Speed of the map on screen on the maximum-size battle: the whole visible
// map redrawn at each zoom and one strip scroll of each zoom, beside memcpy
// of the 640 x 480 frame, with the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/vok_support.h"
#include "platform/hooks.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/battle_start.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"

namespace {

std::vector<std::uint8_t>& frame()
{
    static std::vector<std::uint8_t> pixels(SCREEN_BYTES);
    return pixels;
}

// The maximum-size battle with the demo pictures, the view in the middle of the map.
void make_map()
{
    static bool made = false;
    if (made) {
        return;
    }
    made = true;
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", IRONVALE_MAX_BATTLE);
    std::filesystem::create_directories(std::filesystem::path(IRONVALE_MAX_BATTLE) / "savegame");
    (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    std::string error;
    if (!load_rule_tables(&error) || !load_and_start_battle("maxsize.nsc", &error)) {
        (void)std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    host_hooks.find_pics_file = [](const char* name) -> const char* {
        static std::string path;
        path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
        return path.c_str();
    };
    alloc_work_buffers();
    gVokEngine = 1;
    screen_buffer = frame().data();
    set_default_tile_info(1);
    set_map_scroll_limits();
    clip_area = {3, 3, 636, 364};
    init_hex_cursor_sprites();
    VOK_load_misc_map_sprites();
    VOK_load_hex_sprite_pages(1);
}

void at_zoom(int zoom, int column, int row)
{
    gZoomedOut = zoom;
    if (zoom) {
        VOK_set_view_origin_half(column, row);
    } else {
        set_view_origin(column, row);
    }
}

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> source(SCREEN_BYTES, 7);
    std::vector<std::uint8_t> target(SCREEN_BYTES);
    for (auto _ : state) {
        (void)_;
        std::memcpy(target.data(), source.data(), SCREEN_BYTES);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_MemcpyFrame)->Repetitions(5);

void BM_RedrawVisibleMap(benchmark::State& state)
{
    make_map();
    at_zoom(static_cast<int>(state.range(0)), 40, 40);
    for (auto _ : state) {
        (void)_;
        redraw_visible_map(screen_buffer);
        benchmark::DoNotOptimize(screen_buffer);
    }
}
BENCHMARK(BM_RedrawVisibleMap)->Arg(0)->Arg(1)->Repetitions(5);

// One step right and one back, so the view stays where it was: two strip scrolls an iteration.
void BM_StripScrollTwice(benchmark::State& state)
{
    make_map();
    at_zoom(static_cast<int>(state.range(0)), 40, 40);
    redraw_visible_map(screen_buffer);
    for (auto _ : state) {
        (void)_;
        at_zoom(static_cast<int>(state.range(0)), 41, 40);
        scroll_map_view(SCROLL_RIGHT);
        at_zoom(static_cast<int>(state.range(0)), 40, 40);
        scroll_map_view(SCROLL_LEFT);
        benchmark::DoNotOptimize(screen_buffer);
    }
}
BENCHMARK(BM_StripScrollTwice)->Arg(0)->Arg(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "The map on screen against memcpy of the frame",
                                  {{"BM_RedrawVisibleMap/0/repeats:5", "BM_MemcpyFrame/repeats:5"},
                                   {"BM_RedrawVisibleMap/1/repeats:5", "BM_MemcpyFrame/repeats:5"},
                                   {"BM_StripScrollTwice/0/repeats:5", "BM_MemcpyFrame/repeats:5"},
                                   {"BM_StripScrollTwice/1/repeats:5", "BM_MemcpyFrame/repeats:5"}});
}
