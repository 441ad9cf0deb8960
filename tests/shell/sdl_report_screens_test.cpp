// The combat report and the battle result in the real window under a virtual
// display: the report over the battle screen after an attack, closed by
// Enter, back on the battle screen; then the end of the battle on its result
// screen, its picture and its statistics page. Each is read back and written
// as a PNG for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/display.h"
#include "platform/sdl/display_sdl.h"
#include "platform/window.h"
#include "png_file.h"
#include "rules/combat_state.h"
#include "rules/vok/turn_changeover.h"
#include "sdl_battle_run.h"
#include "shell/phase_change.h"
#include "ui/message_box.h"

namespace {

struct Seen {
    int step = 0;
    int report_phase = 0;
    int after_report_phase = 0;
    int result_phase = 0;
    int stats_phase = 0;
    std::vector<std::uint32_t> report;
    std::vector<std::uint32_t> result;
    std::vector<std::uint32_t> stats;
};
Seen g_seen;

void drive(WindowHandle, int id, std::uint32_t)
{
    if (hwndMyMsgBox != NO_WINDOW) {
        queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        queue_key_input(0, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        return;
    }
    switch (g_seen.step++) {
    case 0:
        // An attack's report, as a combat driver leaves it; the timer goes on inside its wait.
        clear_combat_report();
        gCombatReport.strength_before[0] = 40;
        gCombatReport.strength_after[0] = 36;
        gCombatReport.casualties[0] = 95;
        gCombatReport.casualties[1] = 212;
        gCombatReport.leaders_wounded[1] = 1;
        gCombatReport.report_attacker = 0;
        for (int u = 0; u < gNumUnits && gCombatReport.report_defender[0] < 0; ++u) {
            gCombatReport.report_defender[0] = gUnitDataTable[u].side == 1 ? u : -1;
        }
        battle_view_hooks.run_combat_report_screen();
        g_seen.after_report_phase = CurrentPhase;
        break;
    case 1:
        g_seen.report_phase = CurrentPhase;
        g_seen.report = read_window_picture();
        queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        queue_key_input(0, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        break;
    case 2:
        break;
    case 3:
        VOK_end_battle();
        break;
    case 4:
        // Painted by the main loop meanwhile; a click turns to the statistics.
        g_seen.result_phase = CurrentPhase;
        g_seen.result = read_window_picture();
        post_window_message(hwndGeneric, MSG_LEFT_DOWN, 0, make_point_param(320, 240));
        break;
    case 5:
        g_seen.stats_phase = CurrentPhase;
        g_seen.stats = read_window_picture();
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

void write_png(const char* name, const std::vector<std::uint32_t>& pixels)
{
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + name, pixels, 640, 480, &error)) << error;
}

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
}

bool is_parchment(std::uint32_t p)
{
    const std::uint32_t r = (p >> 16) & 0xFF;
    const std::uint32_t g = (p >> 8) & 0xFF;
    const std::uint32_t b = p & 0xFF;
    return r > 150 && r >= g && g > b;
}

TEST(ReportScreensInTheWindow, AnAttacksReportThenTheBattlesEndOnItsResultScreen)
{
    g_seen = {};
    EXPECT_EQ(run_demo_battle_in_window(drive, 200), 0);

    EXPECT_EQ(g_seen.report_phase, PHASE_COMBAT_REPORT);
    EXPECT_TRUE(is_battle_screen_phase(g_seen.after_report_phase)) << g_seen.after_report_phase;
    ASSERT_EQ(g_seen.report.size(), 640u * 480u);
    write_png("sdl-combat-report.png", g_seen.report);
    // The report's parchment inside its window, which stands at (190, 130)
    // under the menu bar's rows when the bar shows.
    int parchment = 0;
    for (int y = 140; y < 300; y += 4) {
        parchment += is_parchment(at(g_seen.report, 196, y)) ? 1 : 0;
    }
    EXPECT_GT(parchment, 30);

    EXPECT_EQ(g_seen.result_phase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(g_seen.stats_phase, PHASE_BATTLE_RESULT);
    ASSERT_EQ(g_seen.result.size(), 640u * 480u);
    ASSERT_EQ(g_seen.stats.size(), 640u * 480u);
    write_png("sdl-battle-result.png", g_seen.result);
    write_png("sdl-battle-result-stats.png", g_seen.stats);
    // The first picture's brass frame, and the statistics page's parchment where it is wood.
    EXPECT_NE(at(g_seen.result, 320, 27), 0xFF000000u);
    EXPECT_TRUE(is_parchment(at(g_seen.stats, 470, 330)));
    EXPECT_NE(g_seen.result, g_seen.stats);
}

// The weapon screen opened from the menu during the battle: a view of the
// army's weapons over its own background.
struct WeaponSeen {
    int step = 0;
    int phase = 0;
    std::vector<std::uint32_t> screen;
};
WeaponSeen g_weapons;

void drive_weapon_screen(WindowHandle, int id, std::uint32_t)
{
    if (answer_open_box()) {
        return;
    }
    switch (g_weapons.step++) {
    case 0:
        post_window_message(get_main_window(), MSG_COMMAND, 40152, 0);
        break;
    case 1:
    case 2:
        break;
    case 3:
        g_weapons.phase = CurrentPhase;
        g_weapons.screen = read_window_picture();
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

TEST(ReportScreensInTheWindow, TheWeaponScreenFromTheMenuShowsOverItsBackground)
{
    g_weapons = {};
    EXPECT_EQ(run_demo_battle_in_window(drive_weapon_screen, 200), 0);
    EXPECT_EQ(g_weapons.phase, PHASE_WEAPON_PURCHASE);
    ASSERT_EQ(g_weapons.screen.size(), 640u * 480u);
    write_png("sdl-weapon-purchase.png", g_weapons.screen);
    // The pricing pictures' paper stands where the background has its panels.
    EXPECT_TRUE(is_parchment(at(g_weapons.screen, 447, 372)));
    EXPECT_TRUE(is_parchment(at(g_weapons.screen, 300, 408)));
}

}  // namespace
