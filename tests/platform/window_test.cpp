// The window layer: message order, modal loops, timers on the test clock and
// the routing of input through enable, focus and capture.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/hooks.h"

namespace {

// One delivery as test_procedure got it. The defaulted equality compares all four fields, so a
// test can hold the whole of g_seen against a braced list and check windows, order and parameters
// at once.
struct Seen {
    WindowHandle window;
    unsigned message;
    WParam wparam;
    LParam lparam;
    bool operator==(const Seen&) const = default;
};

// Filled in delivery order across all the windows of a test. It is global because a window
// procedure is a plain function with no fixture to reach. Tests clear it once their windows are
// set up, so that messages from creating windows or moving the focus stay out of the expected
// lists.
std::vector<Seen> g_seen;
// What a test window does besides recording; returns true when it answered.
std::function<bool(WindowHandle, unsigned, WParam, LParam, LParam*)> g_react;

// These three accompany mouse input and painting and would clutter the exact lists the tests
// compare. Only the recording skips them: g_react is still asked, which the caption drag test
// needs for MSG_HIT_TEST.
bool recorded(unsigned message)
{
    return message != MSG_HIT_TEST && message != MSG_SET_CURSOR && message != MSG_ERASE_BACKGROUND;
}

LParam test_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // Recording comes before the reaction, so a message sent from inside g_react lands behind the
    // one that caused it.
    if (recorded(message)) {
        g_seen.push_back({window, message, wparam, lparam});
    }
    LParam answer = 0;
    // A reaction may act and still return false; the default procedure then answers as usual. One
    // that returns true without touching the answer gives 0.
    if (g_react && g_react(window, message, wparam, lparam, &answer)) {
        return answer;
    }
    return default_window_procedure(window, message, wparam, lparam);
}

class WindowLayer : public testing::Test {
protected:
    // Each test begins with a visible 640 by 480 frame that is both the main and the active window
    // and has no paint waiting. The reaction is cleared before create_window because creation
    // already sends messages through test_procedure.
    void SetUp() override
    {
        g_seen.clear();
        g_react = nullptr;
        // A name that is already taken answers 0, so expecting 1 also requires that no class is
        // left over from an earlier test.
        ASSERT_EQ(register_window_class("TestClass", test_procedure, 0, CURSOR_NONE), 1);
        // The counterpart to TestClass: it takes double clicks and shows the arrow, where
        // TestClass does neither. Tests of those two features put windows of both classes side by
        // side.
        ASSERT_EQ(register_window_class("ClickClass", test_procedure, CLASS_DOUBLE_CLICKS, CURSOR_ARROW), 1);
        frame = create_window("TestClass", "Frame", WINDOW_POPUP | WINDOW_VISIBLE, 0, 0, 640, 480, NO_WINDOW, 0, 0);
        ASSERT_NE(frame, NO_WINDOW);
        set_main_window(frame);
        set_active_window(frame);
        validate_window(frame);
    }
    // Some reactions capture locals of the test body by reference. Those are gone by now, so no
    // later message may reach such a reaction.
    void TearDown() override { g_react = nullptr; }

    // Without a parent the child goes into the frame. It is validated at once, so its first paint
    // does not turn up in a test's message list.
    WindowHandle child(int x, int y, int w, int h, WindowHandle parent = NO_WINDOW, const char* cls = "TestClass")
    {
        const WindowHandle c =
            create_window(cls, "", WINDOW_CHILD | WINDOW_VISIBLE, x, y, w, h, parent ? parent : frame, 0, 0);
        validate_window(c);
        return c;
    }

    // Takes and dispatches every waiting message, as the main loop does.
    void pump()
    {
        WindowMessage m;
        // The queue is asked anew on every turn, so messages posted by a handler during dispatch
        // are delivered in the same pump.
        while (peek_window_message(&m, 1)) {
            translate_window_message(m);
            dispatch_window_message(m);
        }
    }

    // Keeps the order within one window but drops the parameters, for tests where only the
    // sequence matters.
    std::vector<unsigned> seen_messages(WindowHandle window)
    {
        std::vector<unsigned> out;
        for (const Seen& s : g_seen) {
            if (s.window == window) {
                out.push_back(s.message);
            }
        }
        return out;
    }

    // The key and mouse messages a window got.
    std::vector<unsigned> input_seen(WindowHandle window)
    {
        std::vector<unsigned> out;
        for (unsigned m : seen_messages(window)) {
            // Both ranges are inclusive, and MSG_CHAR counts as a key message. Focus, activation,
            // paint and timer messages fall outside, so side effects of a click do not disturb the
            // list.
            if ((m >= MSG_FIRST_KEY && m <= MSG_LAST_KEY) || (m >= MSG_FIRST_MOUSE && m <= MSG_LAST_MOUSE)) {
                out.push_back(m);
            }
        }
        return out;
    }

    WindowHandle frame = NO_WINDOW;
};

TEST_F(WindowLayer, SentMessagesRunAtOncePostedOnesInTheirOrder)
{
    g_react = [&](WindowHandle w, unsigned message, WParam, LParam, LParam* answer) {
        // One handler shows both routes: the message it sends is recorded directly behind MSG_USER
        // + 1, while the one it posts waits behind MSG_USER + 2, which was queued before it.
        if (message == MSG_USER + 1) {
            post_window_message(w, MSG_USER + 3, 0, 0);
            *answer = send_window_message(w, MSG_USER + 10, 0, 0);
            return true;
        }
        if (message == MSG_USER + 10) {
            *answer = 77;
            return true;
        }
        return false;
    };
    g_seen.clear();
    EXPECT_EQ(post_window_message(frame, MSG_USER + 1, 0, 0), 1);
    EXPECT_EQ(post_window_message(frame, MSG_USER + 2, 0, 0), 1);
    EXPECT_TRUE(g_seen.empty()) << "posting runs nothing";
    // Two posted messages are already waiting, yet this one runs now and so heads the expected
    // list.
    EXPECT_EQ(send_window_message(frame, MSG_USER + 10, 0, 0), 77);
    pump();
    EXPECT_EQ(seen_messages(frame),
              (std::vector<unsigned>{MSG_USER + 10, MSG_USER + 1, MSG_USER + 10, MSG_USER + 2, MSG_USER + 3}));
}

TEST_F(WindowLayer, PaintsComeAfterQueuedMessagesAndTimersLast)
{
    // The timer, the paint and the posted message are set up in the reverse of the order they must
    // come out in, so the result cannot simply follow the order of the calls.
    set_window_timer(frame, 5, 100, nullptr);
    advance_manual_clock(100);
    invalidate_window(frame, nullptr, 0);
    post_window_message(frame, MSG_USER, 0, 0);
    g_seen.clear();
    pump();
    EXPECT_EQ(seen_messages(frame), (std::vector<unsigned>{MSG_USER, MSG_PAINT, MSG_TIMER}));
}

TEST_F(WindowLayer, PrivateMessageNumbersAreTheProgramsOwn)
{
    // The values are written out as literals, so renumbering the constants, or slipping a new one
    // in between, fails here.
    EXPECT_EQ(MSG_REPAINT, 1283u);
    EXPECT_EQ(MSG_CLIP_LOOP_END, 1284u);
    EXPECT_EQ(MSG_REPEAT_TICK, 1285u);
    EXPECT_EQ(MSG_CONTROL_ENTER, 1286u);
    EXPECT_EQ(MSG_CONTROL_LEAVE, 1287u);
    EXPECT_EQ(MSG_CONTROL_PRESSED, 1288u);
}

TEST_F(WindowLayer, DestroyedWindowsTakeNoMessagesAndTheirHandlesStayDead)
{
    const WindowHandle parent = child(10, 10, 100, 100);
    const WindowHandle inner = child(5, 5, 20, 20, parent);
    // Left waiting on purpose: destroying the parent must also discard what was posted to the
    // child, which the pump further down confirms.
    post_window_message(inner, MSG_USER, 0, 0);
    g_seen.clear();
    // No pump runs before the comparison, so both MSG_DESTROY messages must have been sent within
    // this call.
    EXPECT_EQ(destroy_window(parent), 1);
    // The parent hears of it first, then its child.
    EXPECT_EQ(g_seen, (std::vector<Seen>{{parent, MSG_DESTROY, 0, 0}, {inner, MSG_DESTROY, 0, 0}}));
    EXPECT_FALSE(is_window(inner));
    EXPECT_EQ(post_window_message(inner, MSG_USER, 0, 0), 0);
    g_seen.clear();
    pump();
    EXPECT_TRUE(seen_messages(inner).empty());
    // A new window in the freed place has a handle of its own.
    const WindowHandle again = child(0, 0, 5, 5);
    // A handle kept from a destroyed window must not come to name a newer one, or messages meant
    // for the old window would reach a stranger.
    EXPECT_NE(again, parent);
    EXPECT_NE(again, inner);
    EXPECT_FALSE(is_window(parent));
}

TEST_F(WindowLayer, CreateCanBeRefusedAndCloseDestroysByDefault)
{
    // The last argument of create_window arrives as the LParam of MSG_CREATE. The 99 singles out
    // the one creation to refuse; the answer -1 turns its result into NO_WINDOW.
    g_react = [](WindowHandle, unsigned message, WParam, LParam param, LParam* answer) {
        if (message == MSG_CREATE && param == 99) {
            *answer = -1;
            return true;
        }
        return false;
    };
    EXPECT_EQ(create_window("TestClass", "", WINDOW_CHILD, 0, 0, 5, 5, frame, 0, 99), NO_WINDOW);
    EXPECT_EQ(create_window("NoSuchClass", "", WINDOW_POPUP, 0, 0, 5, 5, NO_WINDOW, 0, 0), NO_WINDOW);
    EXPECT_EQ(register_window_class("TestClass", test_procedure, 0, 0), 0) << "a name is registered once";

    // The reaction is still set, but it answers only a MSG_CREATE carrying 99, so the close
    // request passes on to default_window_procedure.
    queue_close_request();
    pump();
    EXPECT_FALSE(is_window(frame)) << "the close box reaches the frame, whose default answer closes it";
}

// Shared between a test body and the hooks and loop callbacks, which capture nothing and so can
// reach only globals and statics. A test that uses it resets it first. The -1 in last_mode cannot
// be mistaken for the mode the test passes.
struct LoopState {
    int idle_calls = 0;
    int last_mode = -1;
    int done = 0;
    int timeouts = 0;
    WindowHandle other = NO_WINDOW;
};
LoopState g_loop;

TEST_F(WindowLayer, ModalLoopRunsTheIdleStepUntilFinished)
{
    g_loop = {};
    host_hooks.idle_step = [](int mode) {
        ++g_loop.idle_calls;
        g_loop.last_mode = mode;
        // The third idle step sets the flag that finished returns. The count must then be exactly
        // 3, so the loop may not run another idle step once it is finished.
        if (g_loop.idle_calls == 3) {
            g_loop.done = 1;
        }
    };
    ModalLoop loop;
    // The loop hands this number to the idle step unchanged; the test needs only a value that
    // differs from the -1 in LoopState.
    loop.idle_mode = 0x61;
    loop.finished = [](void*) { return g_loop.done; };
    EXPECT_EQ(run_modal_loop(loop), MODAL_FINISHED);
    EXPECT_EQ(g_loop.idle_calls, 3);
    EXPECT_EQ(g_loop.last_mode, 0x61);
}

TEST_F(WindowLayer, ModalLoopWithoutATestEndsWithItsWindow)
{
    const WindowHandle box =
        create_window("TestClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 100, 100, 128, 96, frame, 0, 0);
    // The box destroys itself from its own handler. With no finished callback set, the loss of its
    // window is what ends the loop.
    g_react = [](WindowHandle w, unsigned message, WParam, LParam, LParam*) {
        if (message == MSG_USER) {
            destroy_window(w);
            return true;
        }
        return false;
    };
    // Posted before the loop starts and not pumped here, so only the loop itself can deliver it.
    post_window_message(box, MSG_USER, 0, 0);
    ModalLoop loop;
    loop.window = box;
    EXPECT_EQ(run_modal_loop(loop), MODAL_FINISHED);
    EXPECT_FALSE(is_window(box));
}

TEST_F(WindowLayer, ModalLoopDropsOtherWindowsMessagesButKeepsPaintsAndThreadTimers)
{
    g_loop = {};
    const WindowHandle box =
        create_window("TestClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 100, 100, 128, 96, frame, 0, 0);
    const WindowHandle button = child(10, 60, 40, 20, box);
    validate_window(box);
    // Static because the timer callback captures nothing. A static outlives the test body, hence
    // the separate reset on each run.
    static int ticks;
    ticks = 0;
    // NO_WINDOW makes this a timer of the thread rather than of a window. It must survive the
    // filter, while timer 17, with the same interval but owned by the frame, must not.
    set_window_timer(NO_WINDOW, 0, 100, [](WindowHandle, int, std::uint32_t) { ++ticks; });
    set_window_timer(frame, 17, 100, nullptr);
    host_hooks.idle_step = [](int) {
        ++g_loop.idle_calls;
        // Thirty steps of 10 ms make 300 ms, so both 100 ms timers fall due about three times. The
        // check asks for only 2 ticks, as the last may coincide with the end of the loop.
        advance_manual_clock(10);
        if (g_loop.idle_calls == 30) {
            g_loop.done = 1;
        }
    };
    post_window_message(frame, MSG_USER + 1, 0, 0);
    // The button is a child of the box, so its message counts as the loop's own and gets through
    // the filter.
    post_window_message(button, MSG_USER + 2, 0, 0);
    post_window_message(box, MSG_USER + 3, 0, 0);
    invalidate_window(frame, nullptr, 0);
    g_seen.clear();

    ModalLoop loop;
    loop.window = box;
    loop.filter = MODAL_DROP_OTHER_MESSAGES;
    loop.finished = [](void*) { return g_loop.done; };
    EXPECT_EQ(run_modal_loop(loop), MODAL_FINISHED);

    EXPECT_EQ(seen_messages(frame), (std::vector<unsigned>{MSG_PAINT})) << "neither the message nor timer 17";
    EXPECT_EQ(seen_messages(button), (std::vector<unsigned>{MSG_USER + 2}));
    EXPECT_EQ(seen_messages(box), (std::vector<unsigned>{MSG_USER + 3}));
    EXPECT_GE(ticks, 2) << "the thread timer's callback ran inside the loop";
}

// A box waiting for its answer takes the keys even when a screen drawing
// beneath it moved the focus (a key there would be dropped by the loop).
TEST_F(WindowLayer, AModalLoopThatTakesTheKeysGetsThemWhereverTheFocusWent)
{
    g_loop = {};
    const WindowHandle box =
        create_window("TestClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 100, 100, 128, 96, frame, 0, 0);
    const WindowHandle map = child(0, 0, 600, 300);
    validate_window(box);
    set_focus(box);
    host_hooks.idle_step = [](int) {
        advance_manual_clock(10);
        // On the third step the focus leaves the box and a key is pressed right after. Ending only
        // at the tenth step gives the loop seven more rounds to deliver that key.
        if (++g_loop.idle_calls == 3) {
            set_focus(g_loop.other);
            queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        }
        if (g_loop.idle_calls == 10) {
            g_loop.done = 1;
        }
    };
    // Passed through the global because the idle step cannot capture the local; it has to be set
    // before the loop runs.
    g_loop.other = map;
    g_seen.clear();
    ModalLoop loop;
    loop.window = box;
    loop.filter = MODAL_DROP_OTHER_MESSAGES;
    loop.keys_to_window = 1;
    loop.finished = [](void*) { return g_loop.done; };
    EXPECT_EQ(run_modal_loop(loop), MODAL_FINISHED);
    // Pressing Return also types a character, so one key press gives two messages.
    EXPECT_EQ(input_seen(box), (std::vector<unsigned>{MSG_KEY_DOWN, MSG_CHAR}));
    EXPECT_TRUE(input_seen(map).empty());
    // The loop over, the focus has the keys again.
    queue_key_input(1, KEY_SPACE, key_scan_code(KEY_SPACE), 1);
    pump();
    // Space gives the key message alone here, unlike Return.
    EXPECT_EQ(input_seen(map), (std::vector<unsigned>{MSG_KEY_DOWN}));
}

TEST_F(WindowLayer, ModalLoopTimesOutOnceAndLeavesOnQuitPassingItOn)
{
    g_loop = {};
    // Every step lasts a second, so the 10000 ms limit passes about halfway through the twenty
    // steps. The remaining steps show that timed_out is not called again.
    host_hooks.idle_step = [](int) {
        advance_manual_clock(1000);
        if (++g_loop.idle_calls == 20) {
            post_quit_message(3);
        }
    };
    ModalLoop loop;
    // Never true, so neither this nor the timeout ends the loop; only the quit message does.
    loop.finished = [](void*) { return 0; };
    loop.timeout_ms = 10000;
    loop.timed_out = [](void*) { ++g_loop.timeouts; };
    EXPECT_EQ(run_modal_loop(loop), MODAL_QUIT);
    EXPECT_EQ(g_loop.timeouts, 1);
    WindowMessage m;
    // Taking the quit out of the queue must not swallow it: the loop leaves it for the next peek,
    // with exit code 3 still in wparam.
    ASSERT_EQ(peek_window_message(&m, 1), 1);
    EXPECT_EQ(m.message, MSG_QUIT) << "the outer loop sees the quit too";
    EXPECT_EQ(m.wparam, 3u);
}

TEST_F(WindowLayer, TimersFireOnTheTestClockOncePerInterval)
{
    WindowMessage m;
    EXPECT_EQ(set_window_timer(frame, 1, 100, nullptr), 1);
    // One short of the interval gives nothing; the next millisecond, exactly 100, makes the timer
    // due.
    advance_manual_clock(99);
    EXPECT_EQ(peek_window_message(&m, 1), 0);
    advance_manual_clock(1);
    ASSERT_EQ(peek_window_message(&m, 1), 1);
    EXPECT_EQ(m.window, frame);
    EXPECT_EQ(m.message, MSG_TIMER);
    EXPECT_EQ(m.wparam, 1u);
    EXPECT_EQ(peek_window_message(&m, 1), 0) << "one message per interval";

    // Three whole intervals pass in one jump, yet a single message comes out.
    advance_manual_clock(350);
    EXPECT_EQ(peek_window_message(&m, 1), 1);
    EXPECT_EQ(peek_window_message(&m, 1), 0) << "a late timer does not catch up in a burst";

    // Setting it again restarts it with the new interval.
    set_window_timer(frame, 1, 500, nullptr);
    // The old interval of 100 would have run out several times by now, so silence at 499 shows
    // that the new one replaced it.
    advance_manual_clock(499);
    EXPECT_EQ(peek_window_message(&m, 1), 0);
    advance_manual_clock(1);
    EXPECT_EQ(peek_window_message(&m, 1), 1);

    EXPECT_EQ(kill_window_timer(frame, 1), 1);
    // Ten intervals long, so a timer that was still alive would show itself. The second kill then
    // answers 0, as there is nothing left to remove.
    advance_manual_clock(5000);
    EXPECT_EQ(peek_window_message(&m, 1), 0);
    EXPECT_EQ(kill_window_timer(frame, 1), 0);
}

TEST_F(WindowLayer, TimerCallbacksRunWhenDispatchedAndDieWithTheirWindow)
{
    static std::vector<std::uint32_t> calls;
    calls.clear();
    // With no window and an id of 0 the layer picks the id itself. Such ids start at 0x1000, apart
    // from the small numbers the tests use for window timers.
    const int id =
        set_window_timer(NO_WINDOW, 0, 100, [](WindowHandle, int, std::uint32_t tick) { calls.push_back(tick); });
    EXPECT_GE(id, 0x1000);
    const WindowHandle w = child(0, 0, 10, 10);
    set_window_timer(w, 2, 50, nullptr);
    g_seen.clear();
    // Two intervals of the 50 ms timer and one of the 100 ms timer. The window still gets one
    // MSG_TIMER, and the callback receives the clock's reading, 1100.
    advance_manual_clock(100);
    pump();
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{1100}));
    EXPECT_EQ(seen_messages(w), (std::vector<unsigned>{MSG_TIMER}));
    // The window goes without its timer being killed first. The timer must end with it, while the
    // thread timer carries on to a second call.
    destroy_window(w);
    g_seen.clear();
    advance_manual_clock(100);
    pump();
    EXPECT_TRUE(seen_messages(w).empty());
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WindowLayer, MouseGoesToTheTopmostWindowInItsClientCoordinatesOrToTheCapture)
{
    const WindowHandle under = child(100, 100, 200, 200);
    const WindowHandle over = child(150, 150, 100, 100);
    g_seen.clear();
    // This point lies in both children, and the one created later is on top. Its corner is at
    // (150, 150), so it sees (10, 20). The release at (120, 110) lies only in the lower one, whose
    // corner at (100, 100) gives (20, 10).
    queue_mouse_input(MSG_LEFT_DOWN, 160, 170);
    queue_mouse_input(MSG_LEFT_UP, 120, 110);
    pump();
    EXPECT_EQ(g_seen, (std::vector<Seen>{{over, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(10, 20)},
                                         {under, MSG_LEFT_UP, 0, make_point_param(20, 10)}}));

    // A press that captures: the release reaches it wherever the mouse is,
    // even when the capture was set by a message still being taken.
    g_react = [&](WindowHandle w, unsigned message, WParam, LParam, LParam*) {
        // All three inputs are queued before this runs, so the target has to be chosen when a
        // message is taken, not when it is queued.
        if (message == MSG_LEFT_DOWN) {
            set_capture(w);
        }
        return false;
    };
    g_seen.clear();
    queue_mouse_input(MSG_LEFT_DOWN, 160, 170);
    // Outside the capturing window: 5 - 150 gives -145 on both axes, so the packed point has to
    // carry negative coordinates.
    queue_mouse_input(MSG_MOUSE_MOVE, 5, 5);
    queue_mouse_input(MSG_LEFT_UP, 5, 5);
    pump();
    EXPECT_EQ(g_seen, (std::vector<Seen>{{over, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(10, 20)},
                                         {over, MSG_MOUSE_MOVE, MOUSE_LEFT_HELD, make_point_param(-145, -145)},
                                         {over, MSG_LEFT_UP, 0, make_point_param(-145, -145)}}));
    // The reaction only sets the capture and never lets go of it, so the test does.
    release_capture();
}

TEST_F(WindowLayer, ADisabledFrameLocksInputButItsMessageBoxStillAnswers)
{
    const WindowHandle map = child(0, 0, 640, 440);
    const WindowHandle box =
        create_window("TestClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 100, 100, 128, 96, frame, 0, 0);
    validate_window(box);
    set_focus(map);
    // The return value is the earlier state: 0 for a window that was enabled, 1 for one already
    // disabled. Disabling the frame also takes the focus from the map inside it.
    EXPECT_EQ(enable_window(frame, 0), 0);
    EXPECT_EQ(enable_window(frame, 0), 1) << "reports that it was disabled already";
    EXPECT_FALSE(is_window_enabled(map)) << "a child of a disabled window takes no input";
    EXPECT_EQ(get_focus(), NO_WINDOW);
    g_seen.clear();
    // This press falls on the map and the key finds no focus, so both are lost. The press at (110,
    // 110) hits the box, a popup that stays enabled although the frame it belongs to is locked.
    queue_mouse_input(MSG_LEFT_DOWN, 50, 50);
    queue_key_input(1, KEY_UP, key_scan_code(KEY_UP), 0);
    queue_mouse_input(MSG_LEFT_DOWN, 110, 110);
    pump();
    EXPECT_TRUE(input_seen(map).empty());
    EXPECT_TRUE(input_seen(frame).empty());
    EXPECT_EQ(seen_messages(box), (std::vector<unsigned>{MSG_ACTIVATE, MSG_SET_FOCUS, MSG_LEFT_DOWN}))
        << "a click activates the box";

    enable_window(frame, 1);
    set_focus(map);
    g_seen.clear();
    queue_key_input(1, KEY_UP, key_scan_code(KEY_UP), 0);
    pump();
    // An ASSERT, because the next line reads g_seen[0] and must not do so on an empty list.
    ASSERT_EQ(seen_messages(map), (std::vector<unsigned>{MSG_KEY_DOWN}));
    EXPECT_EQ(key_data_scan_code(g_seen[0].lparam), 0x48) << "the keypad's scan code travels with the key";
}

TEST_F(WindowLayer, FocusMovesWithNoticesToBothWindowsAndKeysTypeCharacters)
{
    const WindowHandle a = child(0, 0, 10, 10);
    const WindowHandle b = child(20, 0, 10, 10);
    set_focus(a);
    g_seen.clear();
    // Returns the window that had the focus. The notices are sent within the call, and each names
    // the other window in its wparam: the loser hears first.
    EXPECT_EQ(set_focus(b), a);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{a, MSG_KILL_FOCUS, b, 0}, {b, MSG_SET_FOCUS, a, 0}}));
    g_seen.clear();
    // Return brings its own character, which must come ahead of the 'x' queued after it. So the
    // four messages are key down, the Return character, 'x' and key up, and g_seen[1] and
    // g_seen[2] are the two characters.
    queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 0);
    queue_char_input('x');
    queue_key_input(0, KEY_RETURN, key_scan_code(KEY_RETURN), 0);
    pump();
    EXPECT_EQ(seen_messages(b), (std::vector<unsigned>{MSG_KEY_DOWN, MSG_CHAR, MSG_CHAR, MSG_KEY_UP}));
    EXPECT_EQ(g_seen[1].wparam, static_cast<WParam>(KEY_RETURN));
    EXPECT_EQ(g_seen[2].wparam, static_cast<WParam>('x'));
}

TEST_F(WindowLayer, CaptionDragMovesAPopupAndDoubleClicksNeedTheirClass)
{
    const WindowHandle box =
        create_window("ClickClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 100, 100, 128, 96, frame, 0, 0);
    g_react = [&](WindowHandle w, unsigned message, WParam, LParam, LParam* answer) {
        // While Shift is down the whole box counts as caption, so a press starts a drag. Shift is
        // queued ahead of the press because is_key_down must already hold when the hit test is
        // made.
        if (w == box && message == MSG_HIT_TEST && is_key_down(KEY_SHIFT)) {
            *answer = HIT_CAPTION;
            return true;
        }
        return false;
    };
    queue_key_input(1, KEY_SHIFT, key_scan_code(KEY_SHIFT), 0);
    queue_mouse_input(MSG_LEFT_DOWN, 110, 110);
    // The pointer travels 20 right and 40 down, which takes the box from (100, 100) to (120, 140).
    queue_mouse_input(MSG_MOUSE_MOVE, 130, 150);
    queue_mouse_input(MSG_LEFT_UP, 130, 150);
    pump();
    // With Shift up again the box answers hit tests normally, so the clicks below reach it as
    // input.
    queue_key_input(0, KEY_SHIFT, key_scan_code(KEY_SHIFT), 0);
    pump();
    const PixelRect moved = get_window_desktop_box(box);
    EXPECT_EQ(moved.left, 120);
    EXPECT_EQ(moved.top, 140);

    g_seen.clear();
    queue_mouse_input(MSG_LEFT_DOWN, 150, 150);
    queue_mouse_input(MSG_LEFT_UP, 150, 150);
    advance_manual_clock(200);
    // 200 ms after the first press and only a pixel or two away, which still counts as the second
    // half of a double click.
    queue_mouse_input(MSG_LEFT_DOWN, 151, 152);
    queue_mouse_input(MSG_LEFT_DOWN, 10, 10);  // on the frame, whose class has no double clicks
    advance_manual_clock(100);
    // Same place and only 100 ms later, but the frame's class lacks CLASS_DOUBLE_CLICKS, so it
    // gets two plain presses.
    queue_mouse_input(MSG_LEFT_DOWN, 10, 10);
    pump();
    EXPECT_EQ(input_seen(box), (std::vector<unsigned>{MSG_LEFT_DOWN, MSG_LEFT_UP, MSG_LEFT_DOUBLE}));
    const std::vector<unsigned> frame_seen = input_seen(frame);
    EXPECT_EQ(std::count(frame_seen.begin(), frame_seen.end(), MSG_LEFT_DOWN), 2);
}

TEST_F(WindowLayer, ClassCursorAndShowCountDecideTheSystemCursor)
{
    const WindowHandle arrow = child(0, 0, 100, 100, frame, "ClickClass");
    // Starts from a hidden cursor, so the arrow seen later must come from the class of the window
    // under the mouse.
    set_system_cursor(CURSOR_NONE);
    queue_mouse_input(MSG_MOUSE_MOVE, 200, 200);  // over the frame, whose class draws its own
    pump();
    EXPECT_EQ(system_cursor_visible(), 0);
    queue_mouse_input(MSG_MOUSE_MOVE, 50, 50);
    pump();
    EXPECT_EQ(system_cursor_visible(), 1);
    EXPECT_EQ(window_under_cursor(), arrow);
    // Showing works by a count, and the call returns the new value: hiding takes it from 0 to -1,
    // showing brings it back to 0. The cursor is visible at 0 but not at -1.
    EXPECT_EQ(show_system_cursor(0), -1);
    EXPECT_EQ(system_cursor_visible(), 0);
    EXPECT_EQ(show_system_cursor(1), 0);
    EXPECT_EQ(system_cursor_visible(), 1);
    // No pump follows, so leaving the display has to take effect at once.
    queue_cursor_left_display();
    EXPECT_EQ(window_under_cursor(), NO_WINDOW);
}

TEST_F(WindowLayer, HidingAndMovingRepaintWhatTheyUncover)
{
    const WindowHandle panel = child(100, 100, 50, 40);
    // With nothing left to paint, the rectangle found below can come only from hiding the panel.
    validate_window(frame);
    show_window(panel, 0);
    WindowMessage m;
    ASSERT_EQ(peek_window_message(&m, 1), 1);
    EXPECT_EQ(m.window, frame);
    EXPECT_EQ(m.message, MSG_PAINT);
    PaintRecord paint;
    // Hands over the invalid rectangle and clears it. The panel covered 100 to 150 across and 100
    // to 140 down, which is exactly what the frame must repaint.
    begin_paint(frame, &paint);
    EXPECT_EQ(paint.invalid.left, 100);
    EXPECT_EQ(paint.invalid.top, 100);
    EXPECT_EQ(paint.invalid.right, 150);
    EXPECT_EQ(paint.invalid.bottom, 140);
    EXPECT_EQ(peek_window_message(&m, 1), 0) << "begin_paint validated the frame";

    show_window(panel, 1);
    validate_window(panel);
    // Only the place it left is the frame's to repaint. Had the new place at 300 to 350 been
    // added, the right edge would not be 150.
    move_window(panel, 300, 100, 50, 40, 1);
    begin_paint(frame, &paint);
    EXPECT_EQ(paint.invalid.left, 100);
    EXPECT_EQ(paint.invalid.right, 150);
    EXPECT_FALSE(rect_is_empty(get_window_box(panel)));
    int x = 0;
    int y = 0;
    // NO_WINDOW stands for the desktop, so the panel's own (0, 0) comes out as its place on the
    // screen.
    map_window_point(panel, NO_WINDOW, &x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 100);
}

}  // namespace
