// Speed of the map on screen on the maximum-size battle, viewed where its
// army stands as a part begins, with the unit pictures cut from their sheets as the game
// cuts them and the moves-left outlines of the side in play: the whole
// visible map redrawn at each zoom and one strip scroll of each zoom, beside
// memcpy of the 640 x 480 frame, with the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/picture_buffers.h"
#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/machine_state.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/battle_start.h"
#include "rules/rule_engine.h"
#include "rules/vok/formula_support.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/session_dialogs.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

struct ViewPlace {
    int column = 0;
    int row = 0;
    int units = 0;
};

struct ViewedBattle {
    MachineStateImage start;
    ViewPlace place[2];  // by zoom
};

void at_zoom(int zoom, int column, int row)
{
    gZoomedOut = zoom;
    if (zoom) {
        VOK_set_view_origin_half(column, row);
    } else {
        set_view_origin(column, row);
    }
}

int units_in_view()
{
    int shown = 0;
    for (int unit = 0; unit < gNumUnits; ++unit) {
        const UnitData& u = gUnitDataTable[unit];
        shown += u.arrival_turn < 1 && u.hex >= 0 && is_hex_in_view(u.hex) ? 1 : 0;
    }
    return shown;
}

// The view the game opens a part on at that zoom: centred on the army of the
// side in play, with the units in view counted.
ViewPlace army_view(int zoom)
{
    gZoomedOut = zoom;
    VOK_center_view_on_army();
    return {map_origin_x, map_origin_y, units_in_view()};
}

// The maximum-size battle with the demo pictures at its first part, side 0 in
// play at this machine with every unit's allowance left, drawn into a screen
// surface as the game's.
const ViewedBattle& viewed_battle()
{
    static ViewedBattle battle;
    static bool made = false;
    if (made) {
        return battle;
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
    screen_dc = create_wing_surface_quiet(SCREEN_PITCH, SCREEN_ROWS, &screen_buffer);
    choose_rule_engine(ENGINE_VOK);
    set_default_tile_info(1);
    set_map_scroll_limits();
    clip_area = {3, 3, 636, 364};
    init_hex_cursor_sprites();
    VOK_load_misc_map_sprites();
    VOK_load_hex_sprite_pages(1);
    VOK_build_unit_sprites();
    CurrentPhase = PHASE_FIRST_PART;
    CurrentPlayer = 0;
    humanside = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
    }
    compute_unit_strength_classes();
    battle.place[0] = army_view(0);
    battle.place[1] = army_view(1);
    battle.start = capture_machine_state();
    return battle;
}

// The battle as it started, viewed where its units stand at that zoom, the
// map drawn once.
const ViewPlace& view_at(int zoom)
{
    const ViewedBattle& battle = viewed_battle();
    restore_machine_state(battle.start);
    const ViewPlace& place = battle.place[zoom];
    at_zoom(zoom, place.column, place.row);
    redraw_visible_map(screen_buffer);
    return place;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const bench::PicturePair frame = bench::picture_pair(SCREEN_BYTES);
    for (auto _ : state) {
        (void)_;
        std::memcpy(frame.target, frame.source, SCREEN_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_MemcpyFrame)->Repetitions(5);

void BM_RedrawVisibleMap(benchmark::State& state)
{
    const ViewPlace& place = view_at(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        (void)_;
        redraw_visible_map(screen_buffer);
        benchmark::ClobberMemory();
    }
    state.counters["units"] = place.units;
}
BENCHMARK(BM_RedrawVisibleMap)->Arg(0)->Arg(1)->Repetitions(5);

// One step right and one back, so the view stays where it was: two strip scrolls an iteration.
void BM_StripScrollTwice(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(0));
    const ViewPlace& place = view_at(zoom);
    for (auto _ : state) {
        (void)_;
        at_zoom(zoom, place.column + 1, place.row);
        scroll_map_view(SCROLL_RIGHT);
        at_zoom(zoom, place.column, place.row);
        scroll_map_view(SCROLL_LEFT);
        benchmark::ClobberMemory();
    }
    state.counters["units"] = place.units;
}
BENCHMARK(BM_StripScrollTwice)->Arg(0)->Arg(1)->Repetitions(5);

// ---- "Select a Session" with fifty announced sessions, against one frame ----

constexpr int kAnnouncedSessions = 50;

int fifty_found_sessions(FoundSessionEntry* out, int max)
{
    const int n = max < kAnnouncedSessions ? max : kAnnouncedSessions;
    for (int i = 0; i < n; ++i) {
        out[i] = {};
        std::snprintf(out[i].name, sizeof out[i].name, "Game number %d", i + 1);
        std::snprintf(out[i].address, sizeof out[i].address, "10.0.%d.%d:28460", i / 200, i % 200 + 1);
    }
    return n;
}

const char* const kLocalNetworkProvider[] = {"Local network (TCP/IP)"};

// One frame of the dialog with the local network chosen and a session
// selected, its once-a-second refresh due at every frame (the worst case),
// the panel drawn by the ImGui layer headless.
void BM_SelectSessionFrameWithFiftySessions(benchmark::State& state)
{
    reset_imgui_layer();
    open_imgui_headless();
    SessionDirectory directory;
    directory.provider_count = 1;
    directory.provider_names = kLocalNetworkProvider;
    directory.start_finding = [](int) { return 0; };
    directory.found_sessions = fifty_found_sessions;
    set_session_directory(directory);
    static SelectSessionDialog d;
    d = SelectSessionDialog{};
    std::uint32_t now = 0;
    open_select_session(&d, now);
    show_select_session_panel(&d.model);
    d.model.entry = NUM_SESSION_ENTRIES;  // the local network
    (void)step_select_session(&d, now);
    now += SESSION_REFRESH_MS;
    (void)step_select_session(&d, now);
    d.model.session = kAnnouncedSessions / 2;
    for (auto _ : state) {
        (void)_;
        now += SESSION_REFRESH_MS;
        (void)step_select_session(&d, now);
        draw_imgui_overlay(nullptr);
    }
    state.counters["sessions"] = d.session_count;
    state.counters["refreshes"] = d.refreshes;
    close_select_session_panel();
    reset_imgui_layer();
    set_session_directory(SessionDirectory{});
}
BENCHMARK(BM_SelectSessionFrameWithFiftySessions)->Repetitions(5);

// The yardstick: one frame of a 60 Hz screen.
void BM_OneFrameAt60Hz(benchmark::State& state)
{
    for (auto _ : state) {
        (void)_;
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
}
BENCHMARK(BM_OneFrameAt60Hz)->Iterations(30)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "The map on screen against memcpy of the frame",
                                  {{"BM_RedrawVisibleMap/0/repeats:5", "BM_MemcpyFrame/repeats:5", 5},
                                   {"BM_RedrawVisibleMap/1/repeats:5", "BM_MemcpyFrame/repeats:5", 5},
                                   {"BM_StripScrollTwice/0/repeats:5", "BM_MemcpyFrame/repeats:5", 5},
                                   {"BM_StripScrollTwice/1/repeats:5", "BM_MemcpyFrame/repeats:5", 5},
                                   {"BM_SelectSessionFrameWithFiftySessions/repeats:5", "BM_OneFrameAt60Hz/iterations:30/repeats:5", 1}});
}
