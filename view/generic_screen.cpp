// The generic full-screen window's dispatch and the steps its screens share.
#include "view/generic_screen.h"

#include <cstring>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "ui/game_cursor.h"
#include "view/engine_view_parts.h"
#include "view/interlude_screens.h"
#include "view/report_screens.h"
#include "view/resupply_window.h"
#include "view/vok/combat_report_window.h"
#include "view/weapon_purchase.h"

namespace {

// Routes the messages of one host window to the screen that CurrentPhase names, and gives those
// screens shared steps for loading, composing and showing a picture. GenericWndProc looks the
// procedure up anew for each message, so a change of CurrentPhase redirects the next message even
// while the same window lives. A picture goes into background_buffer, is copied to screen_buffer,
// gets the screen's parts drawn over it and is then blitted to the window. g_window holds the host
// window from its creation message to its destruction.
WindowHandle g_window = NO_WINDOW;
LOCAL_STATE(g_window);

LParam combat_report_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // The board engine's report is not built: its screen gets the default handling.
    if (const WindowProcedure report = view_parts().combat_report) {
        return report(window, message, wparam, lparam);
    }
    return unbuilt_screen_procedure(window, message, wparam, lparam);
}

// The view's own screens, put into their rows of the screen table before
// the program starts; the shell puts its screens in at start-up, and a
// screen not built yet has the default handling.
bool register_view_screens()
{
    const struct {
        int state;
        WindowProcedure procedure;
    } screens[] = {
        {PHASE_BATTLE_RESULT, BattleResultWndProc},
        {PHASE_HOSPITAL_REPORT, CampaignInterludeWndProc},
        {PHASE_WEAPON_PURCHASE, WeaponPurchaseWndProc},
        {PHASE_CAMPAIGN_END, CampaignSummaryWndProc},
        {PHASE_GAME_OVER, GameOverWndProc},
        {PHASE_REINFORCEMENT_REPORT, ReinforcementReportWndProc},
        {PHASE_RESUPPLY, VOKResupplyWndProc},
        {PHASE_COMBAT_REPORT, combat_report_procedure},
    };
    bool all = true;
    for (const auto& s : screens) {
        // The call stands before "&& all" so that one refused row does not keep the later rows
        // from being registered.
        all = register_screen_procedure(s.state, s.procedure) && all;
    }
    return all;
}
const bool g_view_screens = register_view_screens();

}  // namespace

bool register_generic_screen(int state, WindowProcedure procedure)
{
    return register_screen_procedure(state, procedure);
}

WindowProcedure generic_screen_procedure(int state)
{
    (void)g_view_screens;
    const ScreenRow* row = screen_row(state);
    // A row without SCREEN_GENERIC_HOST counts as no screen here, even if it has a procedure; only
    // a hosted row falls back to the default handling.
    if (!row || !(row->flags & SCREEN_GENERIC_HOST)) {
        return nullptr;
    }
    return row->procedure ? row->procedure : unbuilt_screen_procedure;
}

LParam GenericWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    const WindowProcedure procedure = generic_screen_procedure(CurrentPhase);
    if (!procedure) {
        // A state with no screen here: the window is refused, not built half.
        if (message == MSG_CREATE) {
            (void)tarni_log(TRACE_GENERAL, "Phase (%d) not handled in %s", CurrentPhase, "generic_screen");
            return -1;
        }
        return default_window_procedure(window, message, wparam, lparam);
    }
    if (message == MSG_CREATE) {
        // Stored before the screen sees the message, so that generic_screen_window() already
        // answers with this window while the screen creates its own parts.
        g_window = window;
    }
    const LParam answer = procedure(window, message, wparam, lparam);
    // An answer of -1 refuses the creation, so the handle is dropped again; the comparison leaves
    // another window's handle alone.
    if (message == MSG_CREATE && answer == -1 && g_window == window) {
        g_window = NO_WINDOW;
    }
    // Cleared only after the screen has handled its destruction, which may still ask for the
    // window.
    if (message == MSG_DESTROY && g_window == window) {
        g_window = NO_WINDOW;
    }
    return answer;
}

LParam unbuilt_screen_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // The background the frame drew shows through.
    if (message == MSG_ERASE_BACKGROUND) {
        return 1;
    }
    return default_window_procedure(window, message, wparam, lparam);
}

void change_screen_state(int new_state)
{
    const int old_state = CurrentPhase;
    // The new state is in force before the hook runs, so messages sent to the host window during
    // the hook already reach the new screen; the old state survives only as the hook's argument.
    CurrentPhase = new_state;
    shell_hooks.change_phase(old_state, new_state);
}

WindowHandle generic_screen_window()
{
    return is_window(g_window) ? g_window : NO_WINDOW;
}

int load_full_screen_picture(const char* name)
{
    if (!background_buffer) {
        return 0;
    }
    Palette palette{};
    const char* path = host_hooks.find_pics_file(name);
    // The picture is decoded before the screen is cleared, but its colours stay in the local
    // palette until the clearing is done.
    const int result = path ? load_lbm(path, background_buffer, &palette) : PICTURE_MISSING;
    // Cleared first, so the old picture never shows in the new colours.
    if (screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
    if (result != PICTURE_LOADED) {
        if (result == PICTURE_MISSING) {
            (void)warning_message("The screen's picture \"pics\\%s\" cannot be read.", name);
        }
        // A failed load may have written part of the picture, so the background is zeroed before 0
        // is returned; the palette stays as it was.
        std::memset(background_buffer, 0, SCREEN_BYTES);
        return 0;
    }
    if (!hPalette && !called_once_only) {
        init_palette(palette);
    }
    (void)set_palette_range(palette, FIRST_PICTURE_COLOR, PICTURE_COLOR_COUNT);
    return 1;
}

void begin_full_screen_paint()
{
    if (screen_buffer && background_buffer) {
        std::memcpy(screen_buffer, background_buffer, SCREEN_BYTES);
    }
}

void show_full_screen(WindowHandle window)
{
    if (!screen_buffer || !is_window(window)) {
        return;
    }
    (void)wing_bit_blt(get_window_dc(window), 0, 0, SCREEN_PITCH, SCREEN_ROWS, screen_dc, 0, 0);
}

LParam full_screen_default(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_ERASE_BACKGROUND:
        return 1;
    case MSG_HIT_TEST:
    case MSG_MOUSE_MOVE:
        return handle_cursor_mouse_message(window, message, wparam, lparam);
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

void paint_full_screen(WindowHandle window, void (*parts)())
{
    // begin_paint and end_paint stay paired even while shutting down; only the drawing between
    // them is left out.
    PaintRecord paint;
    begin_paint(window, &paint);
    if (!gShuttingDown) {
        begin_full_screen_paint();
        if (parts) {
            parts();
        }
        show_full_screen(window);
    }
    end_paint(window, paint);
}

void clear_full_screen()
{
    if (!gShuttingDown && screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
}

void reset_generic_screen()
{
    g_window = NO_WINDOW;
}
RESET_ENTRY(reset_generic_screen);
