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
#include "platform/system_box.h"
#include "shell/idle_step.h"
#include "shell/splash.h"
#include "shell/startup.h"

WindowHandle TopLevelWindow = NO_WINDOW;
LOCAL_STATE(TopLevelWindow);

namespace {

constexpr int kSlotQuestionCaption = 378;
constexpr int kSlotAbortGame = 214;

void on_exit_command()
{
    const int answer = request_message_choice(QUESTION_EXIT_GAME, 0, BOX_TYPE_YES_NO,
                                              message_string(kSlotQuestionCaption), "%s",
                                              message_string(kSlotAbortGame));
    if (answer == BOX_YES) {
        post_window_message(TopLevelWindow, MSG_CLOSE, 0, 0);
    }
}

}  // namespace

void draw_frame_picture()
{
    std::uint8_t* picture = display_picture();
    std::memset(picture, FRAME_BACKGROUND_COLOUR, DISPLAY_PIXELS);
    draw_title_lines(picture, DISPLAY_WIDTH / 2, DISPLAY_HEIGHT / 2 - 20);
    mark_whole_display_changed();
}

LParam FrameWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        app_active = 1;
        return 0;
    case MSG_CLOSE:
    case MSG_DESTROY:
        exit_program();
        return 0;
    case MSG_ACTIVATE_APP:
        app_active = wparam ? 1 : 0;
        // The tune stops while the player is away and goes on where it was.
        if (app_active) {
            resume_music();
        } else {
            pause_music();
        }
        return 0;
    case MSG_ERASE_BACKGROUND:
        return 1;
    case MSG_COMMAND:
        if (wparam == CMD_EXIT) {
            on_exit_command();
        }
        return 0;
    case MSG_PAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        if (!gShuttingDown) {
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
    if (!register_window_class(FRAME_CLASS_NAME, FrameWndProc, 0, CURSOR_ARROW)) {
        return 0;
    }
    TopLevelWindow = create_window(FRAME_CLASS_NAME, FRAME_CLASS_NAME, WINDOW_POPUP, 0, 0, DISPLAY_WIDTH,
                                   DISPLAY_HEIGHT, NO_WINDOW, 0, 0);
    VOK_ASSERT(TopLevelWindow != NO_WINDOW);
    set_main_window(TopLevelWindow);
    return 1;
}

void reset_frame_window()
{
    TopLevelWindow = NO_WINDOW;
}
