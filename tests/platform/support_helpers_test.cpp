// The support helpers: the waits, window placement, a child
// window's copy to the screen and the flushing of pending input.
#include "platform/support_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "platform/test_frame.h"

namespace {

TEST(Waits, TakeTheirTimeOnTheTestClockAndShowWhatWasDrawn)
{
    const std::uint32_t start = get_tick_count();
    busy_wait_ms(0);
    EXPECT_EQ(get_tick_count(), start) << "a wait of 0 returns at once";
    // A negative wait counts as no wait. It must not be taken as a huge unsigned number of
    // milliseconds.
    busy_wait_ms(-5);
    EXPECT_EQ(get_tick_count(), start);
    display_picture()[0] = 9;
    mark_display_changed({0, 0, 1, 1});
    const int frames = display_frames_presented();
    // The marked pixel is still pending here. The pause presents it once, before the clock moves,
    // and then advances the clock by exactly 120.
    pause_ms(120);
    EXPECT_EQ(get_tick_count() - start, 120u);
    EXPECT_EQ(display_frames_presented(), frames + 1);
    EXPECT_EQ(headless_frame(0)->tick, start) << "shown before the wait began";
}

class Placement : public testing::Test {
protected:
    void SetUp() override
    {
        // On this desktop a 640 x 480 frame at (192, 144) is centred, with 192 columns left free
        // on either side and 144 rows above and below. The expected places in these tests build on
        // that corner.
        set_desktop_size(1024, 768);
        frame = open_test_frame(192, 144);
    }
    WindowHandle popup(int w, int h)
    {
        return create_window("Plain", "", WINDOW_POPUP | WINDOW_VISIBLE, 5, 5, w, h, frame, 0, 0);
    }
    // The box is in desktop coordinates, and its right and bottom lie one past the last pixel, so
    // right minus left is the width.
    static PixelRect at(WindowHandle w) { return get_window_desktop_box(w); }
    WindowHandle frame = NO_WINDOW;
};

TEST_F(Placement, CentreOverAWindowOrTheDesktopKeptOnTheScreen)
{
    const WindowHandle box = popup(128, 96);
    center_window(box, frame);
    EXPECT_EQ(at(box).left, 192 + (640 - 128) / 2);
    EXPECT_EQ(at(box).top, 144 + (480 - 96) / 2);
    EXPECT_EQ(at(box).right - at(box).left, 128) << "the size is kept";
    center_window(box, NO_WINDOW);
    EXPECT_EQ(at(box).left, (1024 - 128) / 2);
    EXPECT_EQ(at(box).top, (768 - 96) / 2);

    // Over a window reaching past the screen the box stays on the screen.
    move_window(frame, 700, 600, 640, 480, 0);
    // Plain centring would give left 700 + 256 = 956, and 956 + 128 passes 1024, so the box is
    // pulled back to 896. Its top goes from 792 to 672 in the same way.
    center_window(box, frame);
    EXPECT_EQ(at(box).left, 1024 - 128);
    EXPECT_EQ(at(box).top, 768 - 96);
    // A window larger than the screen goes to 0, 0.
    const WindowHandle huge = popup(1100, 800);
    // Pulling this box back from the right edge would give 1024 - 1100 = -76. The limit at 0 wins,
    // so its top left corner stays visible.
    center_window(huge, frame);
    EXPECT_EQ(at(huge).left, 0);
    EXPECT_EQ(at(huge).top, 0);
}

// A child's position is relative to its parent, so the frame's own corner must not be added: (640
// - 100) / 2 = 270 and (480 - 50) / 2 = 215. The desktop box then shows 192 + 270.
TEST_F(Placement, ChildWindowsAreCentredInTheirParentsCoordinates)
{
    const WindowHandle inner = create_window("Plain", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 100, 50, frame, 0, 0);
    center_window(inner, frame);
    EXPECT_EQ(get_window_box(inner).left, 270);
    EXPECT_EQ(get_window_box(inner).top, 215);
    EXPECT_EQ(at(inner).left, 192 + 270);
}

TEST_F(Placement, CornersAndTheEdgeChoiceOfModeZero)
{
    const WindowHandle box = popup(100, 50);
    const struct {
        int mode, a, b, c, d, x, y;
    } cases[] = {
        {1, 0, 0, 0, 0, 192, 144},     {2, 0, 0, 0, 0, 732, 144},   {3, 0, 0, 0, 0, 192, 574},
        {4, 0, 0, 0, 0, 732, 574},     {0, 5, 5, -1, -1, 192, 144},  // left and top edges
        {0, -1, -1, -1, -1, 732, 574},                               // right and bottom edges
        {0, -1, 5, -1, -1, 732, 144},  {0, 5, -1, 7, -1, 462, 359},  // a and c both given: centred
        {0, -1, 5, -1, 9, 462, 359},                                 // b and d both given: centred
    };
    // Modes 1 to 4 name a corner directly. In mode 0 a value of -1 means not given: a picks the
    // left edge and its absence the right, and b does the same for top and bottom. Giving both of
    // a pair centres the window on both axes, at 192 + 270 and 144 + 215. The values are not
    // distances, as a = 5 still gives 192.
    for (const auto& c : cases) {
        place_window_at_corner(box, frame, c.mode, c.a, c.b, c.c, c.d);
        EXPECT_EQ(at(box).left, c.x) << "mode " << c.mode << " a " << c.a << " b " << c.b;
        EXPECT_EQ(at(box).top, c.y) << "mode " << c.mode << " a " << c.a << " b " << c.b;
    }
    place_window_at_corner(box, NO_WINDOW, 4, 0, 0, 0, 0);
    EXPECT_EQ(at(box).left, 1024 - 100);
    EXPECT_EQ(at(box).top, 768 - 50);
}

TEST(ChildBlit, CopiesTheChildsAreaOfTheScreenBufferAndValidatesIt)
{
    const WindowHandle frame = open_test_frame();
    const WindowHandle panel = create_window("Plain", "", WINDOW_CHILD | WINDOW_VISIBLE, 100, 50, 40, 30, frame, 0, 0);
    open_test_screen(frame);
    std::memset(screen_buffer, 5, SCREEN_BYTES);
    blit_window_from_back_buffer(panel);
    EXPECT_EQ(std::count(display_picture(), display_picture() + DISPLAY_PIXELS, 5), 40 * 30);
    EXPECT_EQ(display_picture()[50 * DISPLAY_WIDTH + 100], 5);
    EXPECT_EQ(display_picture()[79 * DISPLAY_WIDTH + 139], 5);
    WindowMessage m;
    // Each pending message is taken off the queue and dispatched until none is left. A paint
    // request for the panel would turn up here if the blit had not validated its area.
    while (peek_window_message(&m, 1)) {
        EXPECT_NE(m.window, panel) << "the panel no longer asks to be painted";
        dispatch_window_message(m);
    }
}

// One flush removes at most 51 messages, so 9 of the 60 keys remain beside the mouse and user
// messages. The second flush takes those 9 and leaves the other two alone.
TEST(Flush, DropsPendingKeysOrMouseOnlyAndAtMost51)
{
    const WindowHandle frame = open_test_frame();
    set_active_window(frame);
    for (int i = 0; i < 60; ++i) {
        queue_key_input(1, 'A', key_scan_code('A'), 0);
    }
    queue_mouse_input(MSG_LEFT_DOWN, 10, 10);
    post_window_message(frame, MSG_USER, 0, 0);
    flush_keyboard_messages();
    EXPECT_EQ(queued_message_count(), 9 + 2);
    flush_keyboard_messages();
    EXPECT_EQ(queued_message_count(), 2);
    flush_mouse_messages();
    WindowMessage m;
    ASSERT_EQ(peek_window_message_range(&m, MSG_USER, MSG_USER, 1), 1);
    EXPECT_EQ(queued_message_count(), 0);
}

TEST(SwapInts, Exchanges)
{
    int a = 3;
    int b = -4;
    swap_ints(&a, &b);
    EXPECT_EQ(a, -4);
    EXPECT_EQ(b, 3);
}

}  // namespace
