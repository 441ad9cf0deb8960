// The ImGui layer run headless: panels in their frames, a menu driven by the
// mouse, and the input it takes from the game's windows.
#include "platform/imgui_layer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>

#include "headless_imgui.h"
#include "platform/window.h"

namespace {

int g_chosen = 0;
float g_title_x = 0;
float g_item_y = 0;

// A menu bar with one menu of one item, noting where it drew them.
void menu_panel()
{
    if (ImGui::BeginMainMenuBar()) {
        g_title_x = ImGui::GetCursorScreenPos().x + 4;
        if (ImGui::BeginMenu("File")) {
            g_item_y = ImGui::GetCursorScreenPos().y + 4;
            if (ImGui::MenuItem("Exit", "Ctrl+X")) {
                g_chosen = 1;
            }
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }
}

int g_count_runs = 0;
void counting_panel()
{
    ++g_count_runs;
}

class ImguiLayer : public HeadlessImgui {
protected:
    void SetUp() override
    {
        HeadlessImgui::SetUp();
        g_chosen = 0;
        g_item_y = 0;
        g_count_runs = 0;
    }
};

TEST_F(ImguiLayer, PanelsRunOncePerFrameInTheirOrderAndOnlyWhileOpen)
{
    add_imgui_panel(counting_panel);
    add_imgui_panel(counting_panel);
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_count_runs, 1);
    EXPECT_EQ(imgui_frames_run(), 1);
    remove_imgui_panel(counting_panel);
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_count_runs, 1);
    add_imgui_panel(counting_panel);
    close_imgui_layer();
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_count_runs, 1);
    EXPECT_FALSE(imgui_layer_is_open());
}

TEST_F(ImguiLayer, AMenuOpensOnAClickAndItsItemIsChosenByTheNext)
{
    add_imgui_panel(menu_panel);
    imgui_mouse_position(300, 300);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(imgui_wants_mouse());
    const int bar_y = 5;
    click_at(static_cast<int>(g_title_x), bar_y);
    ASSERT_GT(g_item_y, bar_y);
    // The open menu takes the mouse anywhere on the picture.
    EXPECT_TRUE(imgui_wants_mouse());
    EXPECT_EQ(g_chosen, 0);
    click_at(static_cast<int>(g_title_x) + 4, static_cast<int>(g_item_y));
    EXPECT_EQ(g_chosen, 1);
    imgui_mouse_position(300, 300);
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(imgui_wants_mouse());
}

TEST_F(ImguiLayer, APressAndReleaseBetweenTwoFramesStillClicks)
{
    add_imgui_panel(menu_panel);
    imgui_mouse_position(static_cast<int>(g_title_x) + 8, 5);
    draw_imgui_overlay(nullptr);
    imgui_mouse_button(0, true);
    imgui_mouse_button(0, false);
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    EXPECT_GT(g_item_y, 5);
}

// The window shows the layer's frames only when it asks: a click alone must
// lead to the menu it opens, without the pointer moving again.
TEST_F(ImguiLayer, AfterInputItAsksForFramesUntilWhatItDrawsStandsStill)
{
    add_imgui_panel(menu_panel);
    set_imgui_panel_resting(menu_panel);
    imgui_mouse_position(300, 300);
    int frames = 0;
    auto settle = [&frames] {
        for (frames = 0; imgui_layer_wants_frame() && frames < 20; ++frames) {
            draw_imgui_overlay(nullptr);
        }
    };
    settle();
    EXPECT_FALSE(imgui_layer_wants_frame()) << "a closed menu bar rests";
    imgui_mouse_position(static_cast<int>(g_title_x) + 8, 5);
    imgui_mouse_button(0, true);
    settle();
    imgui_mouse_button(0, false);
    settle();
    EXPECT_GT(g_item_y, 5) << "the menu is drawn";
    EXPECT_LT(frames, 20);
    EXPECT_TRUE(imgui_wants_keyboard()) << "an open menu keeps the keys from the game";
    add_imgui_panel(counting_panel);
    EXPECT_TRUE(imgui_layer_wants_frame()) << "a new panel is drawn at once";
}

TEST_F(ImguiLayer, KeysOfTheGameReachTheWidgets)
{
    imgui_key(KEY_CONTROL, true);
    draw_imgui_overlay(nullptr);
    EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
    imgui_key(KEY_CONTROL, false);
    imgui_key(KEY_COUNT + 5, true);  // out of range: ignored
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
}

}  // namespace
