// The demo campaign played through the program's own screens between its
// battles: each battle's result screen, the campaign's step it sends, the
// hospital report and its Continue, the next battle's army loaded up to its
// briefing, and at the campaign's end the summary and a click back to the
// title; a picture of each screen on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/work_buffers.h"
#include "png_file.h"
#include "rules/battle_start.h"
#include "rules/campaign_steps.h"
#include "rules/message_layer.h"
#include "rules/vok/campaign_army.h"
#include "shell/frame_window.h"
#include "shell/layer_wiring.h"
#include "shell/phase_change.h"
#include "tests/rules/demo_campaign_start.h"
#include "tests/rules/started_battle_fixture.h"
#include "ui/game_cursor.h"
#include "view/screen_sprites.h"

namespace {

class CampaignWalk : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_SAVEGAME);
        folder(FOLDER_CAMPAIGN);
        std::filesystem::create_directory_symlink(IRONVALE_DEMO_PICS, root_ / "pics");
        wire_layers();
        ASSERT_EQ(create_frame_window(), 1);
        (void)show_window(TopLevelWindow, 1);
        if (!background_buffer) {
            alloc_work_buffers();
        }
        load_fonts();
        load_interface_sprites();
        load_mouse_cursors();
        host_hooks.scripted_answer = [](int, const char*, const char* text) -> int {
            texts().emplace_back(text ? text : "");
            return BOX_OK;
        };
        texts().clear();
        GameType = 0;
        start_demo_campaign();
    }
    void TearDown() override
    {
        reset_battle_state();
        reset_battle_results();
        reset_campaign_army();
        free_mouse_cursors();
        free_fonts();
        StartedDemoBattle::TearDown();
    }
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> t;
        return t;
    }

    // The screen as the window shows it, in the colours in force.
    static void picture(const std::string& name)
    {
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(SCREEN_BYTES));
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            const ColorTableEntry& c = wing_color_table[screen_buffer[i]];
            rgb[i] = static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
        }
        std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
        std::string error;
        EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + name + ".png", rgb, 640, 480, &error))
            << error;
    }
    static void click(int x, int y)
    {
        const WindowHandle w = hwndGeneric;
        send_window_message(w, MSG_MOUSE_MOVE, 0, make_point_param(x, y));
        send_window_message(w, MSG_LEFT_DOWN, 0, make_point_param(x, y));
        if (is_window(w)) {
            send_window_message(w, MSG_LEFT_UP, 0, make_point_param(x, y));
        }
        WindowMessage m;
        while (peek_window_message(&m, 1)) {
            (void)dispatch_window_message(m);
        }
        process_game_messages();
        if (is_window(hwndGeneric)) {
            invalidate_window(hwndGeneric, nullptr, 0);
            update_window(hwndGeneric);
        }
    }
    // The battle over with the victory points for the level wanted, fought to its last turn.
    static void end_battle(int first_points, int second_points, const std::string& name)
    {
        gBattleStats.victory_pts[0] = first_points;
        gBattleStats.victory_pts[1] = second_points;
        currentturn = 99;
        BattlePhase = PHASE_BATTLE_RESULT;
        ASSERT_EQ(change_phase(PHASE_BATTLE_RESULT), 1);
        click(300, 300);  // the statistics
        picture("campaign-walk-" + name + "-result");
        click(300, 300);  // on with the campaign
    }
    // What the briefing's start does: the battle's map loaded and the battle begun.
    static void start_briefed_battle()
    {
        std::string error;
        std::string base = CurrentScenario.filename;
        base = base.substr(0, base.find('.'));
        ASSERT_TRUE(load_scenario_map_files((base + ".nsc").c_str(), &error)) << error;
        start_loaded_battle(LOAD_MAP_ONLY);
        BattlePhase = PHASE_FIRST_PART;
        ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    }
};

TEST_F(CampaignWalk, FromTheFirstBattlesResultThroughTheHospitalToTheSummaryAndTheTitle)
{
    // A win at the fords: the campaign's text, then the hospital report with the side's report.
    end_battle(100, 10, "wrenford");
    ASSERT_FALSE(texts().empty());
    EXPECT_NE(texts().back().find("Orrin hills are ours"), std::string::npos) << texts().back();
    EXPECT_EQ(CurrentPhase, PHASE_HOSPITAL_REPORT);
    EXPECT_TRUE(std::filesystem::exists(folder(FOLDER_CAMPAIGN) / "tallow0.txt"));
    picture("campaign-walk-hospital");
    click(600, 445);  // Continue: the rolls, then the weapon purchase
    EXPECT_EQ(CurrentPhase, PHASE_WEAPON_PURCHASE);
    picture("campaign-walk-weapons");
    click(610, 445);  // Done, and Yes: the next battle's army
    EXPECT_EQ(CurrentPhase, PHASE_BRIEFING);
    EXPECT_EQ(std::string(CurrentScenario.filename), "eldenmill.scf");
    EXPECT_EQ(campaign_interlude_step, 0);
    start_briefed_battle();

    // A win at Elden Mills wins the campaign: the summary, then the title.
    end_battle(100, 10, "eldenmill");
    EXPECT_EQ(CurrentPhase, PHASE_CAMPAIGN_END);
    EXPECT_EQ(gBattleResults.count, 2);
    picture("campaign-walk-summary");
    click(300, 300);
    EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
    EXPECT_EQ(GameType, -1);
    for (const ShownSystemBox& b : shown_system_boxes()) {
        EXPECT_NE(b.buttons, SystemBoxButtons::AbortRetryIgnore) << b.caption << ": " << b.text;
    }
}

}  // namespace
