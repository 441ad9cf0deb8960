// The scenario editor's floor: what it fills in for the lower layers, its
// dialogs answered from the keyboard through the ImGui layer.
#include "editor/editor_hooks.h"

#include <gtest/gtest.h>

#include "data/hooks.h"
#include "data/map.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "editor/map_tools.h"
#include "imgui_script.h"
#include "platform/imgui_layer.h"
#include "platform/types.h"
#include "platform/window.h"

namespace {

// The map's clicks in the editor go to the map tools, and the tools' hex
// dialogs are the editor's own, not the stand-ins.
TEST(EditorHooks, TheWiringHandsTheMapsClicksToTheToolsAndTheirDialogs)
{
    install_editor_hooks();
    EXPECT_EQ(editor_hooks.editor_click_on_map, &editor_click_on_map);
    EXPECT_EQ(editor_hooks.editor_stroke_begins, &editor_stroke_begins);
    EXPECT_NE(editor_seams.victory_points_dialog, nullptr);
    EXPECT_NE(editor_seams.supply_source_dialog, nullptr);
    EXPECT_NE(editor_seams.map_label_dialog, nullptr);
    EXPECT_NE(editor_seams.terrain_modifier_dialog, nullptr);
    EXPECT_NE(editor_seams.unit_organization_dialog, nullptr);
    EXPECT_NE(editor_seams.place_pending_unit, nullptr);
}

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
// store them on the hex clicked with the victory-point tool; Escape stores
// nothing.
TEST_F(EditorDialogs, VictoryPointsTypedAndConfirmedOnTheClickedHex)
{
    gWorld[3][4].owner = 2;
    gEditTool = TOOL_VICTORY_POINTS;
    const auto click = [](int button) {
        editor_hooks.editor_stroke_begins();
        return editor_hooks.editor_click_on_map(100, 120, 3, 4, button);
    };
    wait();
    wait();
    type("abc");
    press(KEY_RETURN);
    EXPECT_EQ(click(0), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 0);
    EXPECT_EQ(gWorld[3][4].owner, 2);

    start();
    wait();
    wait();
    type("75");
    press(KEY_RETURN);
    EXPECT_EQ(click(0), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 75);

    start();
    wait();
    type("9");
    press(KEY_ESCAPE);
    EXPECT_EQ(click(0), 0);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 75);
    // The right button clears the points without a dialog.
    EXPECT_EQ(click(1), 1);
    EXPECT_EQ(gWorld[3][4].victory_points[0], 0);
}

}  // namespace
