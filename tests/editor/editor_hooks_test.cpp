// The scenario editor's floor: what it fills in for the lower layers, its
// dialogs answered from the keyboard through the ImGui layer.
#include "editor/editor_hooks.h"

#include <gtest/gtest.h>

#include "data/hooks.h"
#include "data/map.h"
#include "imgui_script.h"
#include "platform/imgui_layer.h"
#include "platform/types.h"
#include "platform/window.h"

namespace {

class EditorDialogs : public testing::Test, protected ImguiScript {
protected:
    void SetUp() override
    {
        open_imgui_headless();
        start();
        install_editor_hooks();
        gMapDesc.xsize = 20;
        gMapDesc.ysize = 14;
    }
    void TearDown() override { close_imgui_layer(); }
};

// Escape is the dialog's Cancel: the record stays as it was when it opened.
TEST_F(EditorDialogs, MapSizeCancelKeepsTheSize)
{
    wait();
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
    wait();
    wait();
    type("abc");
    press(KEY_RETURN);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 0);
    EXPECT_EQ(gWorld[3][4].owner, 2);

    start();
    wait();
    wait();
    type("75");
    press(KEY_RETURN);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 75);

    start();
    wait();
    type("9");
    press(KEY_ESCAPE);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 0);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 75);
    // The right button clears the points without a dialog.
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 1), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 0);
}

}  // namespace
