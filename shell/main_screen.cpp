// The battle screen's background pictures.
#include "shell/main_screen.h"

#include <cstring>

#include "data/battle_state.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "platform/display.h"
#include "platform/machine_state.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "shell/idle_step.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "shell/screen_layouts.h"
#include "shell/splash.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/report_screens.h"

namespace {

std::uint8_t g_drawing[DISPLAY_PIXELS];
SCRATCH_STATE(g_drawing);
const char* g_shown = "";

}  // namespace

const char* main_screen_picture_name(int menu_shown, int night)
{
    if (menu_shown) {
        return night ? MAIN_SCREEN_MENU_NIGHT : MAIN_SCREEN_MENU_DAY;
    }
    return night ? MAIN_SCREEN_NIGHT : MAIN_SCREEN_DAY;
}

int current_time_is_night()
{
    return currenttime >= 0 && currenttime < static_cast<int>(gTurnTimes.size()) &&
                   gTurnTimes[static_cast<std::size_t>(currenttime)].night == 1
               ? 1
               : 0;
}

void redraw_main_screen(int relayout)
{
    const char* name = main_screen_picture_name(gMenuShown, current_time_is_night());
    const char* path = locate_data_file(name, FOLDER_PICS);
    Palette palette{};
    const int result = path ? load_lbm(path, g_drawing, &palette) : PICTURE_MISSING;
    // Composed in the screen surface, then shown whole in the frame.
    std::uint8_t* screen = screen_buffer ? screen_buffer : display_picture();
    if (palette_reset_pending) {
        // Back from a report screen: nothing of its picture shows in the battle's colours.
        std::memset(screen, 0, DISPLAY_PIXELS);
        palette_reset_pending = 0;
    }
    if (result == PICTURE_LOADED) {
        std::memcpy(screen, g_drawing, DISPLAY_PIXELS);
        // The game palette is made once a run, from the first picture that needs it.
        if (!hPalette && !called_once_only) {
            init_palette(palette);
        }
        set_palette_range(palette, FIRST_PICTURE_COLOR, PICTURE_COLOR_COUNT);
        g_shown = name;
    } else {
        if (result == PICTURE_MISSING) {
            (void)warning_message("The battle screen's picture \"pics\\%s\" cannot be read.", name);
        }
        std::memset(screen, FRAME_BACKGROUND_COLOUR, DISPLAY_PIXELS);
        g_shown = "";
    }
    if (screen != display_picture()) {
        (void)wing_bit_blt(frame_dc, 0, 0, SCREEN_PITCH, SCREEN_ROWS, screen_dc, 0, 0);
    }
    mark_whole_display_changed();
    map_view_defaults();
    set_map_scroll_limits();
    if (relayout == 1) {
        // The map window changed its height: the pixel scroll is set again
        // from the view's own origin, which stays where the player had it.
        relayout_for_menu();
        set_view_origin(map_origin_x, map_origin_y);
    }
    repaint_bar_windows();
    refresh_map_window(1);
}

void repaint_bar_windows()
{
    for (const WindowHandle w :
         {hwndButtonBar1, hwndButtonBar2, hwndMessage, hwndTurnDisplay, hwndConfedPanel, hwndUnionPanel}) {
        if (w && is_window(w)) {
            send_window_message(w, MSG_REPAINT, 0, 0);
        }
    }
}

const char* main_screen_shown()
{
    return g_shown;
}

void reset_main_screen()
{
    g_shown = "";
}
RESET_ENTRY(reset_main_screen);
