// The splash window and the start-up pictures' text.
#include "shell/splash.h"

#include <algorithm>
#include <cstdio>

#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/support_helpers.h"
#include "shell/idle_step.h"
#include "shell/string_table.h"
#include "shell/version.h"

// Makes the splash window and draws the title text of the start-up pictures. create_splash_window
// registers the class when needed; the window procedure then builds the version line on MSG_CREATE
// and paints straight into the display's picture on MSG_PAINT. version_line is shared:
// make_version_line writes it, draw_title_lines reads it and reset_splash empties it. Pixels are
// palette indices, so set_startup_colours must have run for the intended colours, and the fonts
// must be loaded for the text to appear.
char version_line[VERSION_LINE_LEN] = "";
LOCAL_STATE(version_line);

namespace {

constexpr const char* kTitle = "Ironvale";

void draw_centred(const char* text, const BitmapFont* font, int center_x, int y, std::uint8_t* picture)
{
    // Without a font the text is left out, and the rest of the picture is still drawn.
    if (!font) {
        return;
    }
    const int width = GetStringWidth(text, font);
    // A text 101 pixels wide centred on 320 starts at 320 - 50 = 270; the odd pixel falls on the
    // right.
    DrawStringOneColour(TITLE_TEXT_COLOUR, text, font, picture, center_x - width / 2, y, nullptr, 0);
}

void fill_box(std::uint8_t* picture, const PixelRect& box, int colour)
{
    // The box is clipped to the display so that no write lands outside the picture. Right and
    // bottom are exclusive: a box from 0 to 2 fills columns 0 and 1.
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, DISPLAY_HEIGHT); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, DISPLAY_WIDTH); ++x) {
            picture[y * DISPLAY_WIDTH + x] = static_cast<std::uint8_t>(colour);
        }
    }
}

void paint_splash(WindowHandle window)
{
    const PixelRect box = get_window_desktop_box(window);
    std::uint8_t* picture = display_picture();
    fill_box(picture, box, SPLASH_BORDER_COLOUR);
    // Drawn over the border fill and two pixels smaller on each side, which leaves a two-pixel
    // frame. The order of the two fills matters.
    fill_box(picture, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, SPLASH_PANEL_COLOUR);
    draw_title_lines(picture, (box.left + box.right) / 2, box.top + 40);
    mark_display_changed(box);
}

}  // namespace

void set_startup_colours()
{
    // The colours go to entries 1 to 4 in turn, so their order has to match the constants: frame
    // background, title text, splash panel, splash border.
    const DisplayColor colours[4] = {{52, 36, 24}, {232, 214, 170}, {96, 70, 44}, {176, 140, 60}};
    set_display_colors(FRAME_BACKGROUND_COLOUR, 4, colours);
}

void draw_title_lines(std::uint8_t* picture, int center_x, int y)
{
    draw_centred(kTitle, sheet2_font4, center_x, y, picture);
    draw_centred(version_line, small_font, center_x, y + 26, picture);
}

void make_version_line()
{
    (void)std::snprintf(version_line, sizeof version_line, "%s %.2f", message_string(STR_VERSION),
                        IRONVALE_VERSION_NUMBER);
}

LParam SplashDlgProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        // Must come before the window text is set from it, and needs the message strings loaded
        // for the version word.
        make_version_line();
        set_window_text(window, version_line);
        return 0;
    case MSG_CLOSE:
        destroy_window(window);
        // Clears the shared handle only if it names this window, so that shut-down does not
        // destroy the same window again.
        if (hModeless == window) {
            hModeless = NO_WINDOW;
        }
        return 0;
    case MSG_PAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        paint_splash(window);
        end_paint(window, paint);
        return 0;
    }
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

WindowHandle create_splash_window()
{
    // A class left from an earlier splash is used again; registration is tried only when there is
    // none.
    if (!is_window_class_registered(SPLASH_CLASS_NAME) &&
        !register_window_class(SPLASH_CLASS_NAME, SplashDlgProc, 0, CURSOR_ARROW)) {
        return NO_WINDOW;
    }
    const WindowHandle splash =
        create_window(SPLASH_CLASS_NAME, kTitle, WINDOW_POPUP | WINDOW_VISIBLE, (DISPLAY_WIDTH - SPLASH_WIDTH) / 2,
                      (DISPLAY_HEIGHT - SPLASH_HEIGHT) / 2, SPLASH_WIDTH, SPLASH_HEIGHT, NO_WINDOW, 0, 0);
    if (splash) {
        center_window(splash, NO_WINDOW);
    }
    return splash;
}

void reset_splash()
{
    version_line[0] = '\0';
}
