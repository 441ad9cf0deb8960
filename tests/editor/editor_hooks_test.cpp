// The scenario editor's floor: what it fills in for the lower layers.
#include "editor/editor_hooks.h"

#include <gtest/gtest.h>

#include "data/hooks.h"
#include "data/map.h"

namespace {

// Until the editor's map tools stand, a click on the map is left to the map's
// own handling and the Map Size dialog keeps the map's size.
TEST(EditorHooks, TheWiringLeavesTheMapItsOwnClicksAndSize)
{
    install_editor_hooks();
    gMapDesc.xsize = 20;
    gMapDesc.ysize = 14;
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 0), 0);
    EXPECT_EQ(editor_hooks.editor_click_on_map(100, 120, 3, 4, 1), 0);
    editor_hooks.run_map_size_dialog();
    EXPECT_EQ(gMapDesc.xsize, 20);
    EXPECT_EQ(gMapDesc.ysize, 14);
}

}  // namespace
