// The program's message box: line splitting, the layout worked from its
// rules, keys and Tab order, clicks and dragging, the time-out, a quit while
// it is up, a box over a box, the question box showing it, and a picture of
// it over the test card (build/screens/message-box.png).
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/wait_message.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/system_box.h"
#include "ui/game_cursor.h"
#include "view/screen_sprites.h"
#include "view/view_hooks.h"
#include "view_pictures.h"

namespace {

// A font 10 pixels high whose every character is 6 wide.
BitmapFont make_test_font()
{
    BitmapFont f{};
    f.cell_width = 8;
    f.cell_height = 10;
    f.line_height = 10;
    for (int c = 32; c < 127; ++c) {
        f.widths[c] = 6;
    }
    return f;
}

TEST(MessageBoxLayout, LinesEndAtEitherBreakAndAPairIsOneBreak)
{
    const BitmapFont font = make_test_font();
    static MsgBoxLayout l;
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A\n\rB", {"A", "B"}},      {"A\r\nB", {"A", "B"}},  {"A\n", {"A", ""}},
        {"A\n\nB", {"A", "", "B"}},  {"A\r\rB", {"A", "", "B"}}, {"", {""}},
        {"one\ntwo\rthree", {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        layout_message_box(c.text, BOX_TYPE_OK, &font, &l);
        std::vector<std::string> got(l.lines, l.lines + l.line_count);
        EXPECT_EQ(got, c.lines) << c.text;
    }
    std::string many;
    for (int i = 0; i < 45; ++i) {
        many += "line " + std::to_string(i) + "\n";
    }
    // The box holds 23 lines of this font on the screen: the 23rd begins the
    // rest and says with the sign that the rest is left out.
    layout_message_box(many.c_str(), BOX_TYPE_OK, &font, &l);
    EXPECT_EQ(l.line_count, 23);
    EXPECT_STREQ(l.lines[21], "line 21");
    const std::string last = l.lines[22];
    EXPECT_EQ(last.rfind("line 22 line 23", 0), 0u) << last;
    EXPECT_EQ(last.substr(last.size() - 3), SHORTENED_SIGN) << last;
    EXPECT_TRUE(shown_system_boxes().empty());
}

// Every line stands inside the box with the margin it has on the left, and
// the box inside the screen: long lines wrap at their spaces, a word longer
// than a line breaks, and lines beyond the box's height end in the sign.
TEST(MessageBoxLayout, TextStaysInsideTheBoxAndTheBoxOnTheScreen)
{
    const BitmapFont font = make_test_font();  // every character 6 wide
    static MsgBoxLayout l;
    const std::string sentence =
        "3rd Tallow Infantry (3rd Tallow Infantry), Infantry has arrived. 7th Tallow Infantry (7th Tallow "
        "Infantry), Infantry has arrived. 2nd Lanark Sharpshooters, Infantry has arrived.";
    struct Case {
        std::string text;
        int lines;
        const char* last;  // the last line, or null for any
    };
    const Case cases[] = {
        {"short", 1, "short"},
        // 91 characters of 6 pixels fit the widest line, 549 pixels.
        {std::string(91, 'a') + " " + std::string(10, 'b'), 2, "bbbbbbbbbb"},
        {std::string(3000, 'x'), 23, nullptr},  // as many lines as the box holds on the screen
        {sentence + "\n" + sentence, 4, nullptr},
    };
    for (const Case& c : cases) {
        layout_message_box(c.text.c_str(), BOX_TYPE_OK, &font, &l);
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_LE(l.width, MSGBOX_MOST_WIDTH);
        EXPECT_LE(l.height, MSGBOX_MOST_HEIGHT);
        EXPECT_EQ(l.line_count, c.lines);
        for (int i = 0; i < l.line_count; ++i) {
            // Measured as the box draws its lines, unkerned.
            EXPECT_LE(13 + fitted_text_width(l.lines[i], &font), l.width - 13) << l.lines[i];
            EXPECT_NE(l.lines[i][0], ' ') << "a wrapped line starts with its word";
        }
        if (c.last) {
            EXPECT_STREQ(l.lines[l.line_count - 1], c.last);
        }
        // The last line still shows above the buttons.
        EXPECT_LE(13 + l.line_count * 15, l.buttons[0].y);
    }
    // 3000 characters make more lines than the box holds: the last says so.
    layout_message_box(std::string(3000, 'x').c_str(), BOX_TYPE_OK, &font, &l);
    const std::string last_line = l.lines[l.line_count - 1];
    EXPECT_EQ(last_line.substr(last_line.size() - 3), SHORTENED_SIGN);
    std::string joined;
    for (int i = 0; i < l.line_count; ++i) {
        joined += l.lines[i];
    }
    joined.resize(joined.size() - 3);
    EXPECT_EQ(joined, std::string(joined.size(), 'x')) << "no character is lost before the sign";
}

TEST(MessageBoxLayout, SizesRoundUpAndButtonsStandFromTheRight)
{
    const BitmapFont font = make_test_font();
    static MsgBoxLayout l;
    ASSERT_TRUE(layout_message_box("short", BOX_TYPE_OK, &font, &l));
    EXPECT_EQ(l.width, 128);
    EXPECT_EQ(l.height, 96);
    ASSERT_EQ(l.button_count, 1);
    EXPECT_EQ(l.buttons[0].x, 38);
    EXPECT_EQ(l.buttons[0].y, 64);
    EXPECT_EQ(l.buttons[0].w, 80);
    EXPECT_EQ(l.buttons[0].h, 22);
    EXPECT_EQ(l.buttons[0].id, BOX_OK);

    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    struct Case {
        int type;
        std::vector<int> ids;  // rightmost first
        int focus;
    };
    const Case sets[] = {
        {BOX_TYPE_YES_NO_CANCEL, {BOX_YES, BOX_NO, BOX_CANCEL}, 0},
        {BOX_TYPE_YES_NO, {BOX_YES, BOX_NO}, 0},
        {BOX_TYPE_YES_NO_ALT, {BOX_YES, BOX_NO}, 1},
        {BOX_TYPE_ARTILLERY_OR_COMBAT, {CHOICE_JUST_ARTILLERY, CHOICE_JUST_COMBAT}, 0},
        {BOX_TYPE_ARTILLERY_OR_BOTH, {CHOICE_JUST_ARTILLERY, CHOICE_BOTH_UNITS}, 0},
        {BOX_TYPE_HOTSEAT_OR_MODEM, {CHOICE_HOTSEAT, CHOICE_MODEM, BOX_CANCEL}, 0},
    };
    for (const Case& c : sets) {
        ASSERT_TRUE(layout_message_box("A question?", c.type, &font, &l)) << c.type;
        std::vector<int> ids;
        for (int i = 0; i < l.button_count; ++i) {
            ids.push_back(l.buttons[i].id);
            if (i > 0) {
                EXPECT_LT(l.buttons[i].x, l.buttons[i - 1].x) << c.type;
            }
            EXPECT_EQ((l.buttons[i].flags & BUTTON_FOCUSED) != 0, i == c.focus) << c.type;
        }
        EXPECT_EQ(ids, c.ids) << c.type;
        EXPECT_EQ(l.width % 32, 0);
        EXPECT_EQ(l.height % 32, 0);
    }
    // A caption of 46 pixels or more sets the width: 14 more, rounded up to a step of 20.
    layout_message_box("x", BOX_TYPE_ARTILLERY_OR_COMBAT, &font, &l);
    const int caption = GetStringWidth("Just Artillery", &font);
    ASSERT_GE(caption, 46);
    EXPECT_EQ(l.buttons[0].w, (caption + 14) / 20 * 20 + 20);
    EXPECT_EQ(l.width, (2 * (l.buttons[0].w + 10) + 10) / 32 * 32 + 32);

    // A type of no set still gets a button that answers it.
    EXPECT_FALSE(layout_message_box("x", 77, &font, &l));
    ASSERT_EQ(l.button_count, 1);
    EXPECT_EQ(l.buttons[0].id, BOX_OK);
}

// A frame with the screen surface, the font registered, and an idle step that
// plays a script of input, one step per pass, with the clock moving on.
class MessageBox : public testing::Test {
protected:
    void SetUp() override
    {
        font = make_test_font();
        frame = open_test_frame();
        set_main_window(frame);
        set_active_window(frame);
        open_test_screen(frame);
        use_demo_pictures();
        load_panel_frame_sprites();
        load_button_sprites();
        register_message_box_font(&font);
        g_script.clear();
        g_step = 0;
        host_hooks.idle_step = [](int) {
            advance_manual_clock(10);
            if (g_step < g_script.size()) {
                g_script[g_step++]();
            }
        };
    }
    static void key(int k)
    {
        queue_key_input(1, k, key_scan_code(k), 1);
        queue_key_input(0, k, key_scan_code(k), 1);
    }
    static void idle_then(std::function<void()> f)
    {
        g_script.push_back([] {});
        g_script.push_back(std::move(f));
    }

    BitmapFont font;
    WindowHandle frame = NO_WINDOW;
    // A deque: a step may add steps while it runs.
    static std::deque<std::function<void()>> g_script;
    static std::size_t g_step;
};
std::deque<std::function<void()>> MessageBox::g_script;
std::size_t MessageBox::g_step = 0;

TEST_F(MessageBox, KeysMoveTheFocusInTabOrderAndEnterChooses)
{
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order
    struct Case {
        int type;
        std::vector<int> keys;
        int answer;
    };
    const Case cases[] = {
        {BOX_TYPE_OK, {KEY_RETURN}, BOX_OK},
        {BOX_TYPE_YES_NO_ALT, {KEY_RETURN}, BOX_NO},
        {BOX_TYPE_YES_NO_CANCEL, {KEY_SPACE}, BOX_YES},
        {BOX_TYPE_YES_NO_CANCEL, {KEY_TAB, KEY_RETURN}, BOX_CANCEL},  // round from the rightmost to the leftmost
        {BOX_TYPE_YES_NO_CANCEL, {KEY_TAB, KEY_TAB, KEY_RETURN}, BOX_NO},
        {BOX_TYPE_YES_NO_CANCEL, {KEY_LEFT, KEY_RETURN}, BOX_NO},
        {BOX_TYPE_YES_NO_CANCEL, {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_RETURN}, BOX_YES},
        {BOX_TYPE_YES_NO_CANCEL, {KEY_RIGHT, KEY_RIGHT, KEY_RETURN}, BOX_NO},
    };
    for (const Case& c : cases) {
        g_script.clear();
        g_step = 0;
        for (const int k : c.keys) {
            idle_then([k] { key(k); });
        }
        EXPECT_EQ(MyMsgBox(frame, "Press on?", "NOTICE", c.type), c.answer) << c.type << " " << c.keys.size();
        EXPECT_EQ(hwndMyMsgBox, NO_WINDOW);
        EXPECT_TRUE(is_window_enabled(frame));
    }
    // Shift and Tab go the other way.
    g_script.clear();
    g_step = 0;
    idle_then([] {
        queue_key_input(1, KEY_SHIFT, key_scan_code(KEY_SHIFT), 1);
        queue_key_input(1, KEY_TAB, key_scan_code(KEY_TAB), 1);
    });
    idle_then([] {
        queue_key_input(0, KEY_TAB, key_scan_code(KEY_TAB), 1);
        queue_key_input(0, KEY_SHIFT, key_scan_code(KEY_SHIFT), 1);
    });
    idle_then([] { key(KEY_RETURN); });
    EXPECT_EQ(MyMsgBox(frame, "Press on?", "", BOX_TYPE_YES_NO_CANCEL), BOX_NO);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(MessageBox, WhileUpTheFrameIsDisabledAndTheCursorIsTheArrow)
{
    input_mode = INPUT_FULL_SCREEN;
    int seen_enabled = -1;
    int seen_mode = -1;
    idle_then([&] {
        seen_enabled = is_window_enabled(frame);
        seen_mode = input_mode;
        key(KEY_RETURN);
    });
    EXPECT_EQ(MyMsgBox(frame, "Notice", "", BOX_TYPE_OK), BOX_OK);
    EXPECT_EQ(seen_enabled, 0);
    EXPECT_EQ(seen_mode, INPUT_MESSAGE_BOX);
    EXPECT_EQ(input_mode, INPUT_FULL_SCREEN);
    EXPECT_TRUE(is_window_enabled(frame));
}

// The screens paint while a box is up (the battle screen comes in under the
// turn's notice): the box stays on top, and when it goes the screen shows as
// it was painted last.
TEST_F(MessageBox, StaysShownWhileTheScreenBelowPaintsAndLeavesNoTraceOfItself)
{
    static std::vector<std::uint8_t> shown_while_up;
    static PixelRect where;
    auto paint_screen = [](std::uint8_t v) {
        std::memset(screen_buffer, v, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    };
    idle_then([paint_screen] {
        where = get_window_desktop_box(hwndMyMsgBox);
        paint_screen(5);
    });
    idle_then([] {
        shown_while_up.assign(headless_frame(0)->pixels, headless_frame(0)->pixels + DISPLAY_PIXELS);
        key(KEY_RETURN);
    });
    paint_screen(4);
    EXPECT_EQ(MyMsgBox(frame, "Confederate Commander:  Prepare to issue orders.", "", BOX_TYPE_OK), BOX_OK);
    ASSERT_EQ(shown_while_up.size(), static_cast<std::size_t>(DISPLAY_PIXELS));
    int box_pixels_left = 0;
    for (int y = where.top; y < where.bottom; ++y) {
        for (int x = where.left; x < where.right; ++x) {
            box_pixels_left +=
                shown_while_up[static_cast<std::size_t>(y) * DISPLAY_WIDTH + static_cast<std::size_t>(x)] != 5 ? 1 : 0;
        }
    }
    const int area = (where.right - where.left) * (where.bottom - where.top);
    EXPECT_EQ(box_pixels_left, area) << "the screen painted over the box";
    EXPECT_EQ(shown_while_up[static_cast<std::size_t>((where.top - 1) * DISPLAY_WIDTH + where.left)], 5);
    flush_display();
    const std::uint8_t* after = headless_frame(0)->pixels;
    EXPECT_EQ(std::count(after, after + DISPLAY_PIXELS, 5), DISPLAY_PIXELS)
        << "the screen as painted last, with no trace of the box";
}

TEST_F(MessageBox, AClickOnAButtonChoosesItAndAPressElsewhereDragsTheBox)
{
    static PixelRect before;
    static PixelRect after;
    idle_then([] {
        before = get_window_desktop_box(hwndMyMsgBox);
        queue_mouse_input(MSG_LEFT_DOWN, before.left + 5, before.top + 5);
    });
    idle_then([] { queue_mouse_input(MSG_MOUSE_MOVE, before.left + 25, before.top + 15); });
    idle_then([] { queue_mouse_input(MSG_LEFT_UP, before.left + 25, before.top + 15); });
    idle_then([] {
        after = get_window_desktop_box(hwndMyMsgBox);
        // The leftmost button, "No", of the Yes/No set.
        static MsgBoxLayout l;
        BitmapFont f = make_test_font();
        layout_message_box("Attack?", BOX_TYPE_YES_NO, &f, &l);
        queue_mouse_input(MSG_LEFT_DOWN, after.left + l.buttons[1].x + 4, after.top + l.buttons[1].y + 4);
        queue_mouse_input(MSG_LEFT_UP, after.left + l.buttons[1].x + 4, after.top + l.buttons[1].y + 4);
    });
    EXPECT_EQ(MyMsgBox(frame, "Attack?", "", BOX_TYPE_YES_NO), BOX_NO);
    EXPECT_EQ(after.left - before.left, 20);
    EXPECT_EQ(after.top - before.top, 10);
}

TEST_F(MessageBox, ATimeOutChoosesTheFocusedButton)
{
    const std::uint32_t start = get_tick_count();
    EXPECT_EQ(MyMsgBoxEx(frame, "Time has run out", "", BOX_TYPE_YES_NO_ALT, 30000), BOX_NO);
    EXPECT_EQ(message_box_timed_out, 1);
    EXPECT_GE(get_tick_count() - start, 30000u);
    idle_then([] { key(KEY_RETURN); });
    EXPECT_EQ(MyMsgBoxEx(frame, "Answered in time", "", BOX_TYPE_OK, 30000), BOX_OK);
    EXPECT_EQ(message_box_timed_out, 0);
}

TEST_F(MessageBox, AQuitWhileUpIsPostedAgainAndAnswersCancel)
{
    idle_then([] { post_quit_message(0); });
    EXPECT_EQ(MyMsgBox(frame, "Really?", "", BOX_TYPE_YES_NO), BOX_CANCEL);
    EXPECT_EQ(hwndMyMsgBox, NO_WINDOW);
    WindowMessage m;
    ASSERT_TRUE(peek_window_message(&m, 1));
    EXPECT_EQ(m.message, MSG_QUIT);
}

TEST_F(MessageBox, ASecondBoxStandsOverTheFirstAndLeavesItsAnswerAlone)
{
    static int inner = -1;
    static WindowHandle first = NO_WINDOW;
    idle_then([this] {
        first = hwndMyMsgBox;
        g_script.push_back([] {});
        g_script.push_back([] { key(KEY_TAB); });  // on the inner box: Yes -> No
        g_script.push_back([] { key(KEY_RETURN); });
        inner = MyMsgBox(frame, "Second", "", BOX_TYPE_YES_NO);
        EXPECT_EQ(hwndMyMsgBox, first);
        key(KEY_RETURN);
    });
    EXPECT_EQ(MyMsgBox(frame, "First", "", BOX_TYPE_YES_NO), BOX_YES);
    EXPECT_EQ(inner, BOX_NO);
    EXPECT_EQ(hwndMyMsgBox, NO_WINDOW);
    EXPECT_TRUE(is_window_enabled(frame));
}

TEST_F(MessageBox, WithoutAFontTheTextGoesToWarnings)
{
    register_message_box_font(nullptr);
    (void)MyMsgBox(frame, "Lost text", "", BOX_TYPE_OK);
    EXPECT_EQ(hwndMyMsgBox, NO_WINDOW);
    ASSERT_EQ(shown_system_boxes().size(), 2u);
    EXPECT_NE(shown_system_boxes()[0].text.find("MUST FIRST REGISTER A FONT"), std::string::npos);
    EXPECT_NE(shown_system_boxes()[1].text.find("Lost text"), std::string::npos);
}

TEST_F(MessageBox, AnUnknownTypeIsWarnedOfAndAnsweredWithOK)
{
    script_system_box_answer(BOX_OK);
    idle_then([] { key(KEY_RETURN); });
    EXPECT_EQ(MyMsgBox(frame, "Odd", "", 4242), BOX_OK);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("Unknown message type of (4242)"), std::string::npos);
}

TEST_F(MessageBox, TheQuestionBoxAsksHereInTheProgramsBoxAndQuestion120Expires)
{
    host_hooks.program_message_box = program_message_box;
    idle_then([] { key(KEY_TAB); });
    idle_then([] { key(KEY_RETURN); });
    EXPECT_EQ(request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "WARNING", "Attack %s?",
                                     "there"),
              BOX_NO);
    EXPECT_EQ(request_message_choice(QUESTION_TIME_RAN_OUT, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "Time ran out"), BOX_OK);
    EXPECT_EQ(message_box_timed_out, 1);
    g_script.clear();
    g_step = 0;
    idle_then([] { key(KEY_RETURN); });
    EXPECT_EQ(wait_message(1, "%s", "We have no cartridges!"), BOX_OK);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(MessageBox, TheNoWaitBoxComesAndGoesThroughTheViewsHooks)
{
    install_view_hooks();
    const char* const lines[] = {"Please Wait", "Game is being saved."};
    nowait_message(0, 2, lines);
    const WindowHandle box = nowait_box_window();
    ASSERT_TRUE(is_window(box));
    const PixelRect where = get_window_desktop_box(box);
    EXPECT_EQ((where.left + where.right) / 2, 320);
    nowait_message(0, 1, lines);
    EXPECT_FALSE(is_window(box));
    close_nowait_message();
    EXPECT_EQ(nowait_box_window(), NO_WINDOW);
}

// The box as the player sees it, over the test card, in the game's own fonts.
TEST_F(MessageBox, IsDrawnOverTheScreenForALook)
{
    load_fonts();
    ASSERT_NE(small_font, nullptr);
    register_message_box_font(small_font);
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(SCREEN_BYTES));
    const std::string card = std::string(IRONVALE_DEMO_PICS) + "/testcard.lbm";
    ASSERT_EQ(load_lbm(card.c_str(), screen_buffer, nullptr), PICTURE_LOADED);
    show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    static std::vector<std::uint8_t> shot;
    idle_then([] {
        key(KEY_TAB);
    });
    idle_then([] {
        shot.assign(display_shown_picture(), display_shown_picture() + DISPLAY_PIXELS);
        key(KEY_RETURN);
    });
    EXPECT_EQ(MyMsgBox(frame,
                       "Our fusillade might spook a few birds,\nSir, but we might better save our shells\nfor an "
                       "enemy as can shoot back!\n Are you sure you want to attack there?",
                       "", BOX_TYPE_YES_NO_CANCEL),
              BOX_CANCEL);
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(DISPLAY_PIXELS));
    std::string error;
    EXPECT_TRUE(write_screen_png("message-box", shot.data(), 640, 480, 640, demo_picture_palette("testcard.lbm"), &error)) << error;

    // A campaign's text between battles, one long line, wraps inside its box.
    g_script.clear();
    g_step = 0;
    idle_then([] {
        shot.assign(display_shown_picture(), display_shown_picture() + DISPLAY_PIXELS);
        key(KEY_RETURN);
    });
    EXPECT_EQ(MyMsgBox(frame,
                       "The western corps is broken before the mills, its guns taken and its colours with them; the "
                       "valley is ours from the Wren to Harrow Gap, and the campaign is won.\nThe army goes into camp.",
                       "", BOX_TYPE_OK),
              BOX_OK);
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(DISPLAY_PIXELS));
    EXPECT_TRUE(write_screen_png("message-box-campaign", shot.data(), 640, 480, 640,
                                 demo_picture_palette("testcard.lbm"), &error))
        << error;
    free_fonts();
}

}  // namespace
