// The frame window's procedure and its picture.
#include "shell/frame_window.h"

#include <cstring>

#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/music.h"
#include "data/question_box.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "data/game_state.h"
#include "platform/palette.h"
#include "rules/message_layer.h"
#include "shell/idle_step.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/phase_change.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/window_title.h"

// Runs the frame window from its creation to the end of the program. create_frame_window registers
// the class, makes the window and then the drawing surfaces, while FrameWndProc takes the window's
// messages: timers drive the game messages and the palette, activation pauses or resumes the
// music, and view keys and menu commands are handed on. What a message does often depends on
// CurrentPhase, which other code owns.
WindowHandle TopLevelWindow = NO_WINDOW;
int music_paused = 0;
int palette_cycle_tick = 0;
LOCAL_STATE(TopLevelWindow);
LOCAL_STATE(music_paused);
LOCAL_STATE(palette_cycle_tick);

namespace {

constexpr int kSlotQuestionCaption = 378;
constexpr int kSlotAbortCurrentGame = 213;
constexpr int kGameMessageTimer = 1;
constexpr int kTitleTimer = 3;

// The close box asks first while a battle is shown; Yes lets the frame close.
LParam on_close_box(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (!is_battle_screen_phase(CurrentPhase)) {
        return default_window_procedure(window, message, wparam, lparam);
    }
    const int answer = request_message_choice(QUESTION_EXIT_GAME, 0, BOX_TYPE_YES_NO,
                                              message_string(kSlotQuestionCaption), "%s",
                                              message_string(kSlotAbortCurrentGame));
    if (answer == BOX_YES) {
        return default_window_procedure(window, message, wparam, lparam);
    }
    // The command ends here without the default procedure, so the frame stays open and the battle
    // goes on.
    return 0;
}

void on_activate_app(bool active)
{
    app_active = active ? 1 : 0;
    if (!active) {
        music_paused = 1;
        pause_music();
    } else {
        // Music resumes only after a pause made by losing activation. An activation that follows
        // no such pause, like a second one in a row, leaves the music alone.
        if (music_paused) {
            resume_music();
        }
        music_paused = 0;
    }
}

void on_timer(int id)
{
    if (id == kGameMessageTimer) {
        process_game_messages();
        // The phase is looked up after the game messages were processed, so a change they made
        // already counts for this tick.
        if (screen_has(CurrentPhase, SCREEN_ORDERS)) {
            // Colours move on odd counts only, which halves their speed: count 0 leaves them, 1
            // moves them, 2 leaves them.
            if (palette_cycle_tick & 1) {
                cycle_palette_colors();
            }
            // The count runs from 0 to 256; the step to 257 puts it back to 0.
            if (++palette_cycle_tick > 256) {
                palette_cycle_tick = 0;
            }
        }
    } else if (id == kTitleTimer) {
        update_main_window_title();
    } else if (id == TURN_LIMIT_TIMER) {
        turn_limit_tick();
    }
}

}  // namespace

void draw_frame_picture()
{
    std::uint8_t* picture = display_picture();
    // The picture has one byte a pixel, so the pixel count is also the byte count. The fill comes
    // first because it would wipe out the title lines.
    std::memset(picture, FRAME_BACKGROUND_COLOUR, DISPLAY_PIXELS);
    draw_title_lines(picture, DISPLAY_WIDTH / 2, DISPLAY_HEIGHT / 2 - 20);
    mark_whole_display_changed();
}

LParam FrameWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        app_active = 1;
        last_save_name[0] = 0;
        return 0;
    case MSG_CLOSE:
    case MSG_DESTROY:
        exit_program();
        return 0;
    case MSG_ACTIVATE_APP:
        on_activate_app(wparam != 0);
        return 0;
    case MSG_SYSTEM_COMMAND:
        // Only the close command is held up for the question; the other system commands go
        // straight to the default procedure.
        if (wparam == SYSTEM_CLOSE) {
            return on_close_box(window, message, wparam, lparam);
        }
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_KEY_DOWN:
        // The view keys move the map; the chat line keeps every key while it is open.
        if (!chat_mode && wparam >= KEY_PAGE_UP && wparam <= KEY_DOWN && hwndMain && is_window(hwndMain)) {
            // Posted, not sent, so the map handles the key after this procedure has returned. The
            // checks before it cover a map window that was never made or is already gone.
            post_window_message(hwndMain, MSG_KEY_DOWN, wparam, lparam);
        }
        return 0;
    case MSG_CHAR:
        return 0;
    case MSG_TIMER:
        on_timer(static_cast<int>(wparam));
        return 0;
    case MSG_ERASE_BACKGROUND:
        // Tells the caller that the background is dealt with, so nothing is wiped before the
        // picture is drawn.
        return 1;
    case MSG_COMMAND:
        return handle_menu_command(window, message, wparam, lparam);
    case MSG_PAINT: {
        PaintRecord paint;
        // Begin and end stand around the whole case, so they stay paired even when nothing is
        // drawn between them.
        begin_paint(window, &paint);
        // The screens draw into the picture themselves; before the first
        // screen the frame shows the game's name.
        if (!gShuttingDown && CurrentPhase == PHASE_START_UP) {
            draw_frame_picture();
        }
        end_paint(window, paint);
        return 0;
    }
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

int create_frame_window()
{
    // The window is created from this class, so a failed registration ends here with no window
    // made.
    if (!register_window_class(FRAME_CLASS_NAME, FrameWndProc, 0, CURSOR_ARROW)) {
        return 0;
    }
    TopLevelWindow = create_window(FRAME_CLASS_NAME, FRAME_CLASS_NAME, WINDOW_POPUP, 0, 0, DISPLAY_WIDTH,
                                   DISPLAY_HEIGHT, NO_WINDOW, 0, 0);
    VOK_ASSERT(TopLevelWindow != NO_WINDOW);
    set_main_window(TopLevelWindow);
    // Has to follow the assignment of TopLevelWindow, because the last step takes the frame's
    // device context from it.
    create_program_surfaces();
    return 1;
}

void create_program_surfaces()
{
    // Every screen is composed in the screen surface and copied to the frame.
    for (DeviceContext* dc : {&screen_dc, &back_dc, &overview_dc, &chat_surface_dc}) {
        // Surfaces of an earlier call are freed first, so the function can run again without
        // leaking them. Contexts that do not exist yet are passed over.
        if (is_device_context(*dc)) {
            free_wing_surface(*dc);
        }
    }
    screen_dc = create_wing_surface(SCREEN_PITCH, SCREEN_ROWS, &screen_buffer);
    back_dc = create_wing_surface(SCREEN_PITCH, SCREEN_ROWS, &back_buffer);
    // The pixels are touched only if the surface was made and gave an address.
    if (back_buffer) {
        std::memset(back_buffer, 10, static_cast<std::size_t>(SCREEN_PITCH) * SCREEN_ROWS);
    }
    overview_dc = create_wing_surface_quiet(SCREEN_PITCH, SCREEN_ROWS, nullptr);
    chat_surface_dc = create_wing_surface(430, 87, nullptr);
    frame_dc = get_window_dc(TopLevelWindow);
}

void reset_frame_window()
{
    // Only forgets the handle; the window itself is not destroyed here.
    TopLevelWindow = NO_WINDOW;
    music_paused = 0;
    palette_cycle_tick = 0;
}
