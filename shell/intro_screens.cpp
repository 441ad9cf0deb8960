// The intro clip, the credits window and the picture sequence screen.
#include "shell/intro_screens.h"

#include <cstdio>

#include "data/screen_states.h"
#include "platform/machine_state.h"
#include "platform/palette.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/video.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "ui/game_cursor.h"
#include "view/generic_screen.h"

// Shows the full-screen pictures around a game: the intro clip, the timed credits and short
// picture sequences that advance by key or click. start_intro plays the clip and may change to the
// credits phase; GameIntroWndProc then counts one-second ticks and ends in the title menu.
// PictureSequenceWndProc steps through the list chosen by picture_sequence, which must be set
// before its window is created. Progress is kept in globals, not in the windows.
int credit_countdown = 0;
// Starts at 1 because creating the credits window already shows credit0.lbm.
int next_credit_number = 1;
int credits_ending = 0;
int picture_sequence = 0;
int picture_index = 0;
LOCAL_STATE(credit_countdown);
LOCAL_STATE(next_credit_number);
LOCAL_STATE(credits_ending);
LOCAL_STATE(picture_sequence);
LOCAL_STATE(picture_index);

namespace {

constexpr int kCreditTimerMs = 1000;
// The game's own cursor over the introduction's pictures.
constexpr int kSequenceCursor = 37;

// The sequences: a first index and a count into the list of pictures, and what follows the last.
const char* const kSequencePictures[] = {"end1.lbm", "end2.lbm", "introscr.lbm"};
struct PictureSequence {
    int first;
    int count;
};
// Sequence 0 covers list entries 0 and 1, the two end pictures; sequence 1 covers entry 2 alone,
// introscr.lbm. Changing the picture list means changing these numbers too.
constexpr PictureSequence kSequences[] = {{0, 2}, {2, 1}};
constexpr int kSequenceCount = static_cast<int>(sizeof kSequences / sizeof kSequences[0]);

const PictureSequence& current_sequence()
{
    // A number outside the table falls back to sequence 0, so the lookup stays within bounds.
    const int s = picture_sequence >= 0 && picture_sequence < kSequenceCount ? picture_sequence : 0;
    return kSequences[s];
}

void end_credits(WindowHandle window)
{
    // Once only: keys and clicks that follow the first are ignored.
    if (credits_ending) {
        return;
    }
    // Set before the fade and the destruction, so that input arriving during either finds the
    // credits already ending.
    credits_ending = 1;
    (void)kill_window_timer(window, CREDIT_TIMER);
    // The fade works on the picture still on the screen; the working palette's picture colours are
    // put back only after it, before the next screen needs them.
    fade_palette_to_black(CREDIT_FADE_MS_PER_STEP);
    (void)set_palette_range(working_palette, FIRST_PICTURE_COLOR, PICTURE_COLOR_COUNT);
    destroy_window(window);
    (void)change_phase(PHASE_TITLE_MENU);
}

}  // namespace

void start_intro(int open_credits)
{
    (void)set_system_cursor(CURSOR_ARROW);
    // Skipping passes over the clip, the credits and the showing of the frame alike; only the
    // cursor has been set by then.
    if (command_line_skip_intro) {
        return;
    }
    (void)play_video_clip(interlaceSmacker ? "intro2.smk" : "intro1.smk", 0, 0);
    if (open_credits) {
        (void)change_phase(PHASE_CREDITS);
    }
    (void)show_window(TopLevelWindow, 1);
}

int show_next_credit_picture()
{
    // If CREDIT_PICTURES were 4, calls would show credit1 to credit3 and the next would return 1;
    // with credit0 that makes four pictures.
    if (next_credit_number >= CREDIT_PICTURES) {
        return 1;
    }
    char name[32];
    (void)std::snprintf(name, sizeof name, "credit%d.lbm", next_credit_number);
    (void)load_full_screen_picture(name);
    ++next_credit_number;
    return 0;
}

LParam GameIntroWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        credit_countdown = CREDIT_SECONDS;
        (void)load_full_screen_picture("credit0.lbm");
        (void)set_window_timer(window, CREDIT_TIMER, kCreditTimerMs, nullptr);
        // The keys come here, not to the frame, so that a key ends the credits.
        (void)set_focus(window);
        return 0;
    case MSG_DESTROY: (void)kill_window_timer(window, CREDIT_TIMER); return 0;
    case MSG_ERASE_BACKGROUND: return 1;
    case MSG_PAINT: paint_full_screen(window, nullptr); return 0;
    case MSG_TIMER:
        // Ticks still waiting when the credits end must not load another picture.
        if (wparam != CREDIT_TIMER || credits_ending) {
            return 0;
        }
        // The count is filled again for each picture, so each one stands for CREDIT_SECONDS ticks
        // of one second.
        if (--credit_countdown <= 0) {
            credit_countdown = CREDIT_SECONDS;
            if (show_next_credit_picture() == 0) {
                invalidate_window(window, nullptr, 0);
            } else {
                // Running out of pictures is turned into a click, so the credits end by the same
                // path as when the player stops them.
                send_window_message(window, MSG_LEFT_DOWN, 0, 0);
            }
        }
        return 0;
    case MSG_KEY_DOWN:
    case MSG_CHAR:
    case MSG_LEFT_DOWN:
        end_credits(window);
        return 0;
    case MSG_SYSTEM_COMMAND:
        // Closing ends the whole program, so it sets the flag itself and bypasses end_credits,
        // which would change to the title menu. Other system commands are dropped.
        if (wparam == SYSTEM_CLOSE) {
            (void)kill_window_timer(window, CREDIT_TIMER);
            credits_ending = 1;
            destroy_window(window);
            exit_program();
        }
        return 0;
    default: return default_window_procedure(window, message, wparam, lparam);
    }
}

void show_sequence_picture(int index)
{
    constexpr int kPictures = static_cast<int>(sizeof kSequencePictures / sizeof kSequencePictures[0]);
    // An index outside the list loads nothing and leaves the present picture.
    if (index >= 0 && index < kPictures) {
        (void)load_full_screen_picture(kSequencePictures[index]);
    }
}

void begin_picture_sequence()
{
    set_menu_bar(1, MENU_BAR_HIDE);
    show_sequence_picture(current_sequence().first);
    // This also runs while the window is being created, when hwndPictures may not name it yet; the
    // create case therefore sets the focus itself afterwards.
    if (is_window(hwndPictures)) {
        (void)set_focus(hwndPictures);
    }
}

LParam PictureSequenceWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        // Each opening starts again from the sequence's first picture.
        picture_index = 0;
        begin_picture_sequence();
        (void)set_focus(window);
        // Sequence 1 leads on into the game and uses the game's own cursor; the other keeps the
        // system arrow. The mouse messages below make the same distinction.
        if (picture_sequence == 1) {
            input_mode = INPUT_FULL_SCREEN;
            screen_cursor = kSequenceCursor;
        } else {
            (void)set_system_cursor(CURSOR_ARROW);
        }
        return 0;
    case MSG_ERASE_BACKGROUND: return 1;
    case MSG_PAINT: paint_full_screen(window, nullptr); return 0;
    case MSG_HIT_TEST:
    case MSG_MOUSE_MOVE:
        return picture_sequence == 1 ? handle_cursor_mouse_message(window, message, wparam, lparam) : 1;
    // A key counts once: the character that its press also brings is not
    // another press (two of them would end the end pictures, and the program,
    // at the first key).
    case MSG_KEY_DOWN:
    case MSG_LEFT_DOWN:
    case MSG_RIGHT_DOWN: {
        const PictureSequence& s = current_sequence();
        // Once the last picture has been left, further presses do nothing, so the phase change or
        // the exit is not started twice.
        if (picture_index >= s.count) {
            return 0;
        }
        ++picture_index;
        // In sequence 0 the first press makes the index 1 and shows entry 0 + 1, end2.lbm; the
        // second makes it 2, the count, and ends the program. In sequence 1 the first press
        // already reaches the count of 1 and opens the briefing.
        if (picture_index < s.count) {
            show_sequence_picture(s.first + picture_index);
            invalidate_window(window, nullptr, 1);
        } else if (picture_sequence == 1) {
            clear_screen(window);
            // Undoes the full-screen input mode set at creation before the briefing takes over.
            input_mode = INPUT_NORMAL;
            (void)change_phase(PHASE_BRIEFING);
        } else {
            exit_program();
        }
        return 0;
    }
    default: return default_window_procedure(window, message, wparam, lparam);
    }
}

void reset_intro_screens()
{
    credit_countdown = 0;
    next_credit_number = 1;
    credits_ending = 0;
    picture_sequence = 0;
    picture_index = 0;
}
RESET_ENTRY(reset_intro_screens);
