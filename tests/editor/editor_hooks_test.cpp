// The scenario editor's floor: what it fills in for the lower layers, its
// dialogs answered from the keyboard through the ImGui layer.
#include "editor/editor_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/hooks.h"
#include "data/map.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/types.h"
#include "platform/window.h"

namespace {

std::vector<std::function<void()>> g_steps;
std::size_t g_next = 0;

class EditorDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        open_imgui_headless();
        g_steps.clear();
        g_next = 0;
        host_hooks.idle_step = [](int) {
            advance_manual_clock(20);
            draw_imgui_overlay(nullptr);
            if (g_next < g_steps.size()) {
                g_steps[g_next++]();
            }
        };
        install_editor_hooks();
        gMapDesc.xsize = 20;
        gMapDesc.ysize = 14;
    }
    void TearDown() override { close_imgui_layer(); }
    static void press(int key)
    {
        g_steps.push_back([key] { imgui_key(key, true); });
        g_steps.push_back([key] { imgui_key(key, false); });
    }
    static void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            const unsigned ch = static_cast<unsigned char>(*c);
            g_steps.push_back([ch] { imgui_typed_char(ch); });
        }
    }
};

// Escape is the dialog's Cancel: the record stays as it was when it opened.
TEST_F(EditorDialogs, MapSizeCancelKeepsTheSize)
{
    g_steps.push_back([] {});
    press(KEY_ESCAPE);
    EXPECT_EQ(editor_hooks.run_map_size_dialog(), 0);
    EXPECT_EQ(gMapDesc.xsize, 20);
    EXPECT_EQ(gMapDesc.ysize, 14);
}

// The points typed into the focused field and Enter (the default button)
// store them on the clicked hex; Escape stores nothing.
TEST_F(EditorDialogs, VictoryPointsTypedAndConfirmedOnTheClickedHex)
{
    gWorld[3][4].owner = 2;
    g_steps.push_back([] {});
    g_steps.push_back([] {});
    type("abc");
    press(KEY_RETURN);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 0);
    EXPECT_EQ(gWorld[3][4].owner, 2);

    g_steps.clear();
    g_next = 0;
    g_steps.push_back([] {});
    g_steps.push_back([] {});
    type("75");
    press(KEY_RETURN);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 75);

    g_steps.clear();
    g_next = 0;
    g_steps.push_back([] {});
    type("9");
    press(KEY_ESCAPE);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 0);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 75);
    // The right button clears the points without a dialog.
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 1), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 0);
}

}  // namespace
