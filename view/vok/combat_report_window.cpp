// The vok combat report's window and its run.
#include "view/vok/combat_report_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_report.h"
#include "ui/interface_inks.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/screen_sprites.h"

namespace {

// The report's picture, kept from the window's creation; empty while none was read.
std::uint8_t g_picture[SCREEN_BYTES];
// 1 only after a load that gave PICTURE_LOADED; draw_combat_report reads g_picture only then and
// fills a plain box otherwise.
int g_picture_loaded = 0;
SCRATCH_STATE(g_picture);
SCRATCH_STATE(g_picture_loaded);
// The report's place while its picture is missing.
constexpr int kPlainColour = 0;

// The column heads bold; the row labels plain, so the longest ends before the first column.
const BitmapFont* head_font()
{
    return sheet2_font2;
}

const BitmapFont* label_font()
{
    return sheet2_font3;
}

const BitmapFont* value_font()
{
    return sheet2_font1;
}

// Declared ahead because draw_label hands on to it.
void draw_at(const char* words, const BitmapFont* font, std::uint8_t* buffer, int x, int y);

// A row label at x 20 ends before the first column at x 125: a label too
// wide for the label font takes a narrower one in the labels' ink.
void draw_label(const char* words, std::uint8_t* buffer, int x, int y)
{
    // Text from x 20 may reach x 120, which leaves 5 pixels before the first column.
    constexpr int kRoom = 100;
    const BitmapFont* font = label_font();
    // The narrower font is used only when both fonts are loaded; otherwise the label goes to
    // draw_at, which leaves it out if its font is missing.
    if (font && font7 && GetStringWidth(words, font) > kRoom) {
        (void)DrawStringOneColour(INTERFACE_INK, words, font7, buffer, x, y, nullptr, 0);
        return;
    }
    draw_at(words, font, buffer, x, y);
}

void draw_at(const char* words, const BitmapFont* font, std::uint8_t* buffer, int x, int y)
{
    if (font) {
        (void)DrawString(words, font, buffer, x, y, nullptr, 0);
    }
}

void draw_value(int value, std::uint8_t* buffer, int x, int y)
{
    // The temporary string lives until the call returns, so the pointer from c_str stays valid
    // while the text is drawn.
    draw_at(std::to_string(value).c_str(), value_font(), buffer, x, y);
}

// The names of the units that fought, under the last row shown, left of the
// OK button and above the frame; the last line shortened with a sign when
// they need more lines than there is room for.
void draw_unit_names(std::uint8_t* buffer, int x, int y, int rows_end)
{
    const BitmapFont* font = small_font;
    if (!font) {
        return;
    }
    const int top = rows_end + 3;
    // The division keeps whole lines only: 25 pixels with a line height of 8 give room for 3. Rows
    // that end below the names' bottom edge give 0, and no names are drawn.
    const int room = std::max(0, (y + COMBAT_REPORT_NAMES_BOTTOM - top) / font->line_height);
    const int width = COMBAT_REPORT_NAMES_RIGHT - COMBAT_REPORT_NAMES_LEFT;
    if (room <= 0) {
        return;
    }
    std::string names;
    // Joined with line breaks into one text, so that fit_lines can shorten the attacker's and
    // defenders' lines together.
    for (const std::string& line : combat_report_name_lines(font, width)) {
        names += (names.empty() ? "" : "\n") + line;
    }
    const std::vector<std::string> lines = fit_lines(names.c_str(), font, width, room);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        (void)DrawStringOneColour(INTERFACE_INK, lines[static_cast<std::size_t>(i)].c_str(), font, buffer,
                                  x + COMBAT_REPORT_NAMES_LEFT, top + i * font->line_height, nullptr, 0);
    }
}

void load_report_picture()
{
    const char* path = host_hooks.find_pics_file(COMBAT_REPORT_PICTURE);
    // A path that is not found counts as a missing picture, just like a load that reports it.
    const int result = path ? load_lbm(path, g_picture, nullptr) : PICTURE_MISSING;
    g_picture_loaded = result == PICTURE_LOADED ? 1 : 0;
    // Only a missing picture gives a warning here; any other failed load just leaves the flag at
    // 0, and the report is still drawn on the plain box.
    if (result != PICTURE_LOADED) {
        if (result == PICTURE_MISSING) {
            (void)warning_message("The combat report's picture \"pics\\%s\" cannot be read.", COMBAT_REPORT_PICTURE);
        }
    }
}

// The window's place in the frame, where its picture is composed.
void window_place(WindowHandle window, int* x, int* y)
{
    const PixelRect box = get_window_box(window);
    *x = box.left;
    *y = box.top;
}

void paint(WindowHandle window)
{
    // The window is validated even when nothing can be drawn, since an area left invalid would
    // keep asking for a paint.
    if (gShuttingDown || !screen_buffer) {
        validate_window(window);
        return;
    }
    int x = 0;
    int y = 0;
    window_place(window, &x, &y);
    // The report is composed in the frame at the window's own place, then that same rectangle is
    // copied to the window's corner.
    draw_combat_report(screen_buffer, x, y);
    (void)wing_bit_blt(get_window_dc(window), 0, 0, COMBAT_REPORT_WIDTH, COMBAT_REPORT_HEIGHT, screen_dc, x, y);
    validate_window(window);
}

void press_ok(WindowHandle window)
{
    play_sound_effect(SFX_MOVEMENT, 1);
    const WindowHandle top = get_main_window();
    // The main window is made active both before and after the destroy, and MSG_DESTROY does it
    // too. Its handle is tested again after the destroy rather than taken as still good.
    if (is_window(top)) {
        set_active_window(top);
    }
    destroy_window(window);
    if (is_window(top)) {
        set_active_window(top);
    }
    // Comes last, when the report window is already gone and the main window has been made active.
    VOK_end_combat_report();
}

}  // namespace

void draw_combat_report(std::uint8_t* buffer, int x, int y)
{
    if (!buffer) {
        return;
    }
    // The corners are inclusive, hence the -1: a width of 260 at x 100 covers 100 to 359.
    const ClipBox box{x, y, x + COMBAT_REPORT_WIDTH - 1, y + COMBAT_REPORT_HEIGHT - 1};
    if (g_picture_loaded) {
        // The picture's top-left 260 x 163 pixels are the report.
        for (int r = 0; r < COMBAT_REPORT_HEIGHT; ++r) {
            // Rows and columns off the frame are skipped one by one, so a window partly outside it
            // never writes past the buffer.
            if (y + r < 0 || y + r >= SCREEN_ROWS) {
                continue;
            }
            for (int c = 0; c < COMBAT_REPORT_WIDTH; ++c) {
                if (x + c >= 0 && x + c < SCREEN_PITCH) {
                    // The picture was loaded as a full screen sheet, so its rows are SCREEN_PITCH
                    // apart just like the buffer's.
                    buffer[(y + r) * SCREEN_PITCH + x + c] =
                        g_picture[static_cast<std::size_t>(r) * SCREEN_PITCH + static_cast<std::size_t>(c)];
                }
            }
        }
    } else {
        fill_box(buffer, box.left, box.top, box.right, box.bottom, kPlainColour, &full_screen_clip);
    }
    const CombatReportRecord& r = gCombatReport;
    draw_at("Attacker", head_font(), buffer, x + 105, y + 14);
    draw_at("Defender", head_font(), buffer, x + 180, y + 14);
    const char* labels[] = {"Firepower", "Casualties", "Morale/VPs", "Supply"};
    // Index 0 is the attacker's column and 1 the defender's. Firepower is the change over the
    // combat, so 120 before and 90 after shows as -30.
    const int values[2][4] = {
        {r.strength_after[0] - r.strength_before[0], r.casualties[0], r.morale_change[0], r.supply_captured[0]},
        {r.strength_after[1] - r.strength_before[1], r.casualties[1], r.morale_change[1], r.supply_captured[1]},
    };
    for (int i = 0; i < 4; ++i) {
        // The rows fall at offsets 35, 50, 65 and 80; the leaders' rows at 95 and 110 keep the
        // same step of 15.
        const int row_y = y + 35 + 15 * i;
        draw_label(labels[i], buffer, x + 20, row_y);
        draw_value(values[0][i], buffer, x + 125, row_y);
        draw_value(values[1][i], buffer, x + 200, row_y);
    }
    // The leaders' rows only when the combat hit such a leader on either side.
    if (r.leaders_wounded[0] || r.leaders_wounded[1]) {
        draw_label("Leaders Wounded", buffer, x + 20, y + 95);
        draw_value(r.leaders_wounded[0], buffer, x + 125, y + 95);
        draw_value(r.leaders_wounded[1], buffer, x + 200, y + 95);
    }
    // Offset of the first free row for the names: 95 with no leaders' rows, 110 after the wounded
    // row, 125 after the killed row. The killed row keeps its place at 110 even when no wounded
    // row is drawn above it.
    int rows_end = y + 95;
    if (r.leaders_wounded[0] || r.leaders_wounded[1]) {
        rows_end = y + 110;
    }
    if (r.leaders_killed[0] || r.leaders_killed[1]) {
        draw_label("Leaders Killed", buffer, x + 20, y + 110);
        draw_value(r.leaders_killed[0], buffer, x + 125, y + 110);
        draw_value(r.leaders_killed[1], buffer, x + 200, y + 110);
        rows_end = y + 125;
    }
    draw_unit_names(buffer, x, y, rows_end);
}

std::vector<std::string> combat_report_name_lines(const BitmapFont* font, int width)
{
    const CombatReportRecord& r = gCombatReport;
    auto name_of = [](int unit) -> std::string {
        // An index off the unit table gives an empty name, which the code below treats as no unit.
        return unit >= 0 && unit < gNumUnits ? gUnitDataTable[unit].name : "";
    };
    std::vector<std::string> parts;
    const std::string attacker = name_of(r.report_attacker);
    if (!attacker.empty()) {
        parts.push_back("Attacker: " + attacker);
    }
    std::vector<std::string> defenders;
    for (const int unit : r.report_defender) {
        if (!name_of(unit).empty()) {
            defenders.push_back(name_of(unit));
        }
    }
    if (defenders.size() == 1) {
        parts.push_back("Defender: " + defenders[0]);
    } else if (defenders.size() == 2) {
        // Both on one line when they fit, else each on its own.
        const std::string both = "Defenders: " + defenders[0] + ", " + defenders[1];
        // The width is measured with the heading included. When the pair is split, the first line
        // keeps its comma to show that another name follows.
        if (fitted_text_width(both.c_str(), font) <= width) {
            parts.push_back(both);
        } else {
            parts.push_back("Defenders: " + defenders[0] + ",");
            parts.push_back(defenders[1]);
        }
    }
    std::vector<std::string> lines;
    for (const std::string& part : parts) {
        // Each part is wrapped by itself, so a new part starts on a new line.
        for (const std::string& line : wrap_to_width(part.c_str(), font, width)) {
            lines.push_back(line);
        }
    }
    return lines;
}

LParam VOKCombatReportWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        (void)tarni_log(9999, "#24       EnableWindow(hwndMain, FALSE)");
        // Read at each creation of the window, so a picture that failed to load is tried again for
        // the next report.
        load_report_picture();
        return 0;
    case MSG_DESTROY: {
        // Runs however the window is destroyed, not only through the OK button.
        const WindowHandle top = get_main_window();
        if (is_window(top)) {
            set_active_window(top);
        }
        return 0;
    }
    case MSG_PAINT:
    case MSG_COMBAT_REPORT_REDRAW:
        paint(window);
        return 0;
    case MSG_ERASE_BACKGROUND:
        // A result other than 0 says the background is dealt with, so nothing is filled in before
        // paint covers the whole report.
        return 1;
    case MSG_KEY_DOWN:
        // Other keys are swallowed: they neither close the report nor reach the default procedure.
        if (wparam == KEY_RETURN || wparam == KEY_SPACE) {
            press_ok(window);
        }
        return 0;
    case MSG_LEFT_DOWN: {
        int index = -1;
        if (get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), window, &index) == COMBAT_REPORT_OK) {
            press_ok(window);
        }
        return 0;
    }
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

void run_combat_report_screen()
{
    // The screen state and the map overlay are noted before the change, as both are put back
    // afterwards.
    const int old_state = CurrentPhase;
    const int overlay = get_map_overlay_command();
    change_screen_state(PHASE_COMBAT_REPORT);
    // If the change did not take effect there is no report to wait for, and only the overlay is
    // set back.
    if (CurrentPhase == PHASE_COMBAT_REPORT) {
        (void)VOK_wait_for_combat_report(generic_screen_window());
        // Back to the screen it came from; a state that has none stays on this one.
        if (old_state != PHASE_COMBAT_REPORT && old_state != PHASE_START_UP) {
            change_screen_state(old_state);
        }
    }
    set_map_overlay_command(overlay);
}

void reset_combat_report_window()
{
    // Clearing the flag is enough: the picture's bytes are not read again until a new load sets
    // it.
    g_picture_loaded = 0;
}
RESET_ENTRY(reset_combat_report_window);
