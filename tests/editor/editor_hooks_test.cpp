// The scenario editor's floor: what it fills in for the lower layers.
#include "editor/editor_hooks.h"

#include <gtest/gtest.h>

#include "data/hooks.h"
#include "data/map.h"
#include "editor/map_tools.h"

namespace {

// The map's clicks in the editor go to the map tools; the Map Size dialog is
// not the tools' and keeps the map's size.
TEST(EditorHooks, TheWiringHandsTheMapsClicksToTheTools)
{
    install_editor_hooks();
    EXPECT_EQ(editor_hooks.editor_click_on_map, &editor_click_on_map);
    EXPECT_EQ(editor_hooks.editor_stroke_begins, &editor_stroke_begins);
    gMapDesc.xsize = 20;
    gMapDesc.ysize = 14;
    editor_hooks.run_map_size_dialog();
    EXPECT_EQ(gMapDesc.xsize, 20);
    EXPECT_EQ(gMapDesc.ysize, 14);
}

}  // namespace
