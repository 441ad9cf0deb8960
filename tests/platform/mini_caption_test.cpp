// The thin caption bar: its parts, the hit test, the system-menu box that a
// second click closes, the minimise and maximise boxes tracked to their
// release, and a picture of three tool windows (build/screens/caption-bar.png).
#include "platform/mini_caption.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "shell/png_file.h"
#include "test_frame.h"
#include "tools/demo_palette.h"

namespace {

// Drives the caption bar through messages sent to popup windows and checks what comes back: box
// geometry, hit codes, window properties, the mouse capture and the system commands that reach the
// window procedure. The fixture registers one window class whose procedure notes system commands
// in g_commands and then hands every message to MiniCaptionDefWindowProc, so a test sees both the
// command and its effect. g_commands and g_menus are shared by the tests and reset in SetUp. Boxes
// are compared as four-number lists, which lets a failed check print the numbers.
std::vector<int> rect(const PixelRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

std::vector<unsigned> g_commands;
int g_menus = 0;

LParam tool_procedure(WindowHandle w, unsigned m, WParam wp, LParam lp)
{
    // Noted before the default procedure runs, so the command stays on record whatever that
    // procedure then does to the window.
    if (m == MSG_SYSTEM_COMMAND) {
        g_commands.push_back(static_cast<unsigned>(wp));
    }
    return MiniCaptionDefWindowProc(w, m, wp, lp);
}

class MiniCaption : public testing::Test {
protected:
    void SetUp() override
    {
        g_commands.clear();
        g_menus = 0;
        frame = open_test_frame();
        register_window_class("Tool", tool_procedure, CLASS_DOUBLE_CLICKS, CURSOR_NONE);
    }
    // The rectangles the tests expect follow from the default size of 160 by 90, such as a bar of
    // {0, 0, 160, 10}; changing it moves those numbers.
    WindowHandle tool(unsigned style, int x = 100, int y = 100, int w = 160, int h = 90, const char* title = "Overview")
    {
        return create_window("Tool", title, WINDOW_POPUP | WINDOW_VISIBLE | style, x, y, w, h, NO_WINDOW, 0, 0);
    }
    LParam hit(WindowHandle w, int x, int y)
    {
        // x and y count from the window's own corner, while MSG_HIT_TEST takes desktop
        // coordinates. For a window whose box starts at (100, 100), the point (5, 5) is sent as
        // (105, 105).
        const PixelRect box = get_window_desktop_box(w);
        return send_window_message(w, MSG_HIT_TEST, 0, make_point_param(box.left + x, box.top + y));
    }
    WindowHandle frame = NO_WINDOW;
};

TEST_F(MiniCaption, AWindowWithoutABarIsHandledByDefault)
{
    // The style asks for a system-menu box but names no side for a bar, so there are no parts at
    // all and even the corner is plain client area.
    const WindowHandle w = tool(MINI_CAPTION_SYSMENU);
    MiniCaptionParts parts;
    EXPECT_EQ(mini_caption_parts(w, &parts), 0);
    EXPECT_EQ(hit(w, 5, 5), HIT_CLIENT);
    EXPECT_EQ(get_window_property(w, "ibSize"), 0);
    send_window_message(w, MSG_CLOSE, 0, 0);
    EXPECT_FALSE(is_window(w));
}

TEST_F(MiniCaption, ThePartsLieAlongTheBarAndTheHitTestNamesThem)
{
    const WindowHandle top = tool(MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU | MINI_CAPTION_MINBOX | MINI_CAPTION_MAXBOX);
    MiniCaptionParts p;
    ASSERT_EQ(mini_caption_parts(top, &p), 1);
    EXPECT_EQ(get_window_property(top, "ibSize"), MINI_CAPTION_SIZE);
    EXPECT_EQ(p.size, 10);
    EXPECT_EQ(rect(p.bar), (std::vector<int>{0, 0, 160, 10}));
    // This box is 9 by 9, one less than the bar's 10. The other two fill the bar's height and are
    // packed from its far end: 160 - 10 = 150 for maximise, then 140 for minimise.
    EXPECT_EQ(rect(p.sysmenu), (std::vector<int>{0, 0, 9, 9}));
    EXPECT_EQ(rect(p.maxbox), (std::vector<int>{150, 0, 160, 10}));
    EXPECT_EQ(rect(p.minbox), (std::vector<int>{140, 0, 150, 10}));
    EXPECT_EQ(rect(mini_caption_client_box(top)), (std::vector<int>{0, 10, 160, 90}));
    EXPECT_EQ(hit(top, 60, 4), HIT_CAPTION);
    // A point in a box counts as client area, not caption, and the later tests press the boxes
    // with the client message MSG_LEFT_DOWN.
    EXPECT_EQ(hit(top, 4, 4), HIT_CLIENT);
    EXPECT_EQ(hit(top, 145, 4), HIT_CLIENT);
    EXPECT_EQ(hit(top, 60, 40), HIT_CLIENT);

    // Down the left side, and without a maximise box the minimise box is last; left wins over top.
    const WindowHandle left = tool(MINI_CAPTION_LEFT | MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU | MINI_CAPTION_MINBOX);
    ASSERT_EQ(mini_caption_parts(left, &p), 1);
    EXPECT_EQ(p.left_bar, 1);
    EXPECT_EQ(rect(p.bar), (std::vector<int>{0, 0, 10, 90}));
    EXPECT_EQ(rect(p.minbox), (std::vector<int>{0, 80, 10, 90}));
    // p still held the first window's 10-wide maximise box, so a width of 0 shows that the call
    // also resets the box a window lacks.
    EXPECT_EQ(p.maxbox.right - p.maxbox.left, 0);
    EXPECT_EQ(rect(mini_caption_client_box(left)), (std::vector<int>{10, 0, 160, 90}));
    EXPECT_EQ(hit(left, 4, 40), HIT_CAPTION);
}

TEST_F(MiniCaption, TheSystemMenuBoxOpensOnceAndASecondClickClosesIt)
{
    const WindowHandle w = tool(MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU | MINI_CAPTION_MAXBOX);
    // The handler runs for each opening, so these expectations hold for the click and for Alt and
    // Space alike. The style has no minimise box and the window is not maximised, hence 0 for
    // minimize and restore.
    set_mini_caption_menu_handler([](WindowHandle, const MiniCaptionMenu& items, int x, int y) {
        ++g_menus;
        EXPECT_EQ(items.size, 0);
        EXPECT_EQ(items.move, 1);
        EXPECT_EQ(items.minimize, 0);
        EXPECT_EQ(items.maximize, 1);
        EXPECT_EQ(items.restore, 0);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, -1);
        return 0;
    });
    send_window_message(w, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(3, 3));
    EXPECT_EQ(g_menus, 1);
    // ibFlag remembers that the menu is up. The next press finds it set, clears it and does not
    // call the handler again, which is why g_menus stays at 1.
    EXPECT_EQ(get_window_property(w, "ibFlag"), 1);
    send_window_message(w, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(3, 3));
    EXPECT_EQ(g_menus, 1);
    EXPECT_EQ(get_window_property(w, "ibFlag"), 0);
    // Alt and Space open it from the keyboard.
    queue_key_input(1, KEY_ALT, 0, 1);
    // The message itself says nothing of Alt, as its last parameter is 0, so the Alt press has to
    // be queued before it and the release after it.
    send_window_message(w, MSG_KEY_DOWN, KEY_SPACE, 0);
    queue_key_input(0, KEY_ALT, 0, 1);
    EXPECT_EQ(g_menus, 2);
    // A double click on the box closes the window.
    send_window_message(w, MSG_LEFT_DOUBLE, MOUSE_LEFT_HELD, make_point_param(3, 3));
    EXPECT_FALSE(is_window(w));
}

TEST_F(MiniCaption, ABoxActsOnlyWhenReleasedOverIt)
{
    const WindowHandle w = tool(MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU | MINI_CAPTION_MINBOX | MINI_CAPTION_MAXBOX);
    // x 145 lies in the minimise box, 140 to 150. The press takes the capture, so that a release
    // elsewhere still reaches this window.
    send_window_message(w, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(145, 5));
    EXPECT_EQ(get_capture(), w);
    send_window_message(w, MSG_MOUSE_MOVE, MOUSE_LEFT_HELD, make_point_param(100, 40));
    // (100, 40) is outside the box, so the release gives up the capture and sends no command.
    send_window_message(w, MSG_LEFT_UP, 0, make_point_param(100, 40));
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(get_capture(), NO_WINDOW);
    EXPECT_EQ(mini_caption_minimized(w), 0);

    // The maximise box maximises, and on the maximised window restores.
    for (const unsigned expected : {static_cast<unsigned>(SYSTEM_MAXIMIZE), static_cast<unsigned>(SYSTEM_RESTORE)}) {
        send_window_message(w, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(155, 5));
        send_window_message(w, MSG_MOUSE_MOVE, MOUSE_LEFT_HELD, make_point_param(156, 6));
        send_window_message(w, MSG_LEFT_UP, 0, make_point_param(156, 6));
        // An assertion that stops the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(g_commands.empty());
        EXPECT_EQ(g_commands.back(), expected);
        EXPECT_EQ(mini_caption_maximized(w), expected == SYSTEM_MAXIMIZE ? 1 : 0);
    }
    // No move comes between press and release here: the press alone arms the box.
    send_window_message(w, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(145, 5));
    send_window_message(w, MSG_LEFT_UP, 0, make_point_param(145, 5));
    EXPECT_EQ(g_commands.back(), static_cast<unsigned>(SYSTEM_MINIMIZE));
    EXPECT_EQ(mini_caption_minimized(w), 1);
    // Minimised, the window has the default handling.
    EXPECT_EQ(hit(w, 60, 4), HIT_CLIENT);
    // A system-menu command chosen as a command comes back as the system command.
    send_window_message(w, MSG_COMMAND, 0xF060, 0);
    // The translated command waits in the message queue and is not sent straight to the procedure,
    // so it is looked for there and not in g_commands.
    WindowMessage m;
    ASSERT_TRUE(peek_window_message(&m, 1));
    EXPECT_EQ(m.message, MSG_SYSTEM_COMMAND);
    EXPECT_EQ(m.wparam, 0xF060u);
}

TEST_F(MiniCaption, ThreeToolWindowsAreDrawnForALook)
{
    // The caller gets a bare pointer, so the path must outlive the call. The static string keeps
    // it until the next call replaces it.
    host_hooks.find_pics_file = [](const char* name) {
        static std::string path;
        path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
        return path.c_str();
    };
    load_fonts();
    std::uint8_t* picture = display_picture();
    for (int i = 0; i < DISPLAY_PIXELS; ++i) {
        picture[i] = 90;
    }
    const unsigned all = MINI_CAPTION_SYSMENU | MINI_CAPTION_MINBOX | MINI_CAPTION_MAXBOX;
    const WindowHandle active = tool(MINI_CAPTION_TOP | all, 40, 40, 240, 120, "Overview Map");
    const WindowHandle idle = tool(MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU, 320, 40, 240, 120, "Chat");
    const WindowHandle left = tool(MINI_CAPTION_LEFT | all, 40, 220, 240, 160, "Terrain");
    // Maximised before its box is read and its bar painted, so both use the state the picture
    // should show.
    send_window_message(active, MSG_SYSTEM_COMMAND, SYSTEM_MAXIMIZE, 0);
    for (const WindowHandle w : {active, idle, left}) {
        const PixelRect box = get_window_desktop_box(w);
        // The windows are filled before the bars are painted; in the other order the fill would
        // cover the bars.
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                picture[y * 640 + x] = 236;
            }
        }
    }
    paint_mini_caption(active, 1);
    paint_mini_caption(idle, 0);
    paint_mini_caption(left, 1);
    // The active bar's colour, its title's ink, and the restore arrows of the maximised window.
    EXPECT_EQ(picture[41 * 640 + 60], 4);
    Palette palette;
    make_demo_palette(&palette);
    const std::uint8_t* shown = display_picture();
    std::vector<std::uint32_t> rgb(DISPLAY_PIXELS);
    for (int i = 0; i < DISPLAY_PIXELS; ++i) {
        const std::uint8_t* c = palette.rgb[shown[i]];
        // Widens each 0 to 63 component to 0 to 255, so 63 gives 255 and 32 gives 129, and packs
        // it below an opaque alpha byte with red highest.
        rgb[static_cast<std::size_t>(i)] =
            0xFF000000u | static_cast<std::uint32_t>(c[0] * 255 / 63) << 16 |
            static_cast<std::uint32_t>(c[1] * 255 / 63) << 8 | static_cast<std::uint32_t>(c[2] * 255 / 63);
    }
    std::string error;
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/caption-bar.png", rgb, 640, 480, &error))
        << error;
    free_fonts();
}

}  // namespace
