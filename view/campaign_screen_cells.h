// Where the campaign screens' small pictures lie on the cursor sheet
// "mouse02.lbm", below its cursors: the command map's eight unit markers and
// the buttons of the hospital report and the campaign summary. The cutters
// and the demo art builder both read this table.
#pragma once

// The markers, side by side from the left edge: arm 0 (infantry), 1
// (cavalry), 2 (artillery) and any other arm of side 0, then the same of side 1.
inline constexpr int COMMAND_MAP_MARKER_ROW = 360;
inline constexpr int COMMAND_MAP_MARKER_WIDTH = 10;
inline constexpr int COMMAND_MAP_MARKER_HEIGHT = 8;
inline constexpr int COMMAND_MAP_MARKERS = 8;

struct CampaignScreenCell {
    int x;
    int y;
    int width;
    int height;
};
// The buttons' looks, normal then pressed: scroll up, scroll down, continue.
inline constexpr int INTERLUDE_BUTTON_CELLS = 6;
inline constexpr CampaignScreenCell kInterludeButtonCells[INTERLUDE_BUTTON_CELLS] = {
    {0, 380, 27, 35}, {27, 380, 27, 35}, {54, 380, 27, 35}, {81, 380, 27, 35}, {108, 380, 42, 19}, {150, 380, 42, 19},
};
