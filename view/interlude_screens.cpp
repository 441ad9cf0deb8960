// The hospital report and the campaign summary, and their scrolled texts.
#include "view/interlude_screens.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
#include "platform/bitmap_font.h"
#include "platform/cursor_layout.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/music.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/battle_result.h"
#include "rules/campaign_steps.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"
#include "view/campaign_screen_cells.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"

namespace {

// These numbers reach the windows as the wparam of MSG_CONTROL_PRESSED. The two scroll numbers
// also equal the first field of their button rows, by which enable_scroll_buttons finds the
// controls, so change them together.
constexpr int kScrollUp = 1;
constexpr int kScrollDown = 2;
constexpr int kContinue = 3;
constexpr ClipBox kInterludeBox = {INTERLUDE_TEXT_BOX[0], INTERLUDE_TEXT_BOX[1], INTERLUDE_TEXT_BOX[2],
                                   INTERLUDE_TEXT_BOX[3]};
constexpr ClipBox kSummaryBox = {83, 100, 527, 454};
// The battles' names run from the box's left to the second tab stop, 254 pixels on.
constexpr int kSummaryNameRoom = 254 - 8;

// The buttons, their looks on the cursor sheet in the order of its cells.
constexpr PushButtonRow kScrollButtons[2] = {
    {1, 22, 78, 27, 35, 0, 0, kScrollUp, 0, 0},
    {2, 22, 386, 27, 35, 0, 2, kScrollDown, 0, 0},
};
constexpr PushButtonRow kContinueButton = {3, 590, 439, 42, 19, 0, 4, kContinue, 0, 0};

// The font is fetched anew on each call and may be null, so callers test it before they measure
// with it.
const BitmapFont* summary_font()
{
    return sheet2_font3;
}

// What both screens keep while they show: the text, its scroll position and
// measures, the controls and the sheet their looks are cut from.
struct ScrolledScreen {
    std::string* text = nullptr;  // kept off the registered record, which is copied byte by byte
    // Index of the topmost line drawn, in lines as GetTextLineCount counts them; it stays between
    // 0 and lines_needed - lines_fit, or at 0 when everything fits.
    int first_line = 0;
    int lines_needed = 0;
    int lines_fit = 0;
    // Null while no buttons could be made; the screen then still shows its picture and text.
    UiControl* controls = nullptr;
    Sprite* looks = nullptr;
    std::uint8_t* sheet = nullptr;
};
// One record serves both screens, so only one of them can be up at a time; begin_scrolled_screen
// empties it before either fills it.
ScrolledScreen g_screen;
SCRATCH_STATE(g_screen);
// Set when the summary is created and read at each paint, so the headline agrees with the picture,
// music and cursor chosen from the same level.
int g_summary_level = RESULT_DRAW;
LOCAL_STATE(g_summary_level);

// Works on an empty record too, because each pointer is nulled after its release; creation,
// destruction and the reset all rely on that. The controls go first, then the looks they were
// built with, then the sheet those looks were cut from.
void free_screen()
{
    g_screen.controls = ui_free_controls(g_screen.controls);
    free_sprite_table(g_screen.looks);
    g_screen.looks = nullptr;
    free_lbm_partial(g_screen.sheet);
    g_screen.sheet = nullptr;
    delete g_screen.text;
    g_screen.text = nullptr;
    g_screen.first_line = 0;
    g_screen.lines_needed = 0;
    g_screen.lines_fit = 0;
}

// The pointer belongs to the string in the record and is good only until the text is changed or
// freed.
const char* screen_text()
{
    return g_screen.text ? g_screen.text->c_str() : "";
}

// Has to run after every change of first_line or of the two measures, otherwise a button stays
// enabled at an end of the text or disabled in the middle of it.
void enable_scroll_buttons()
{
    const ScrolledScreen& s = g_screen;
    (void)ui_set_control_enabled(ui_find_control(s.controls, 1), can_scroll_up(s.first_line, s.lines_fit, s.lines_needed));
    (void)ui_set_control_enabled(ui_find_control(s.controls, 2),
                                 can_scroll_down(s.first_line, s.lines_fit, s.lines_needed));
}

// The buttons cut from the cursor sheet; the continue button on the hospital report only.
void add_buttons(bool with_continue)
{
    const char* path = host_hooks.find_pics_file(CURSOR_SHEET_NAME);
    Palette unused{};
    // A sheet that is not found and one that cannot be read end the same way: a warning, and a
    // screen with no controls.
    g_screen.sheet = path ? load_lbm_partial(path, SCREEN_ROWS, &unused) : nullptr;
    if (!g_screen.sheet) {
        (void)warning_message("The screen's buttons cannot be read from \"pics\\%s\".", CURSOR_SHEET_NAME);
        return;
    }
    SpriteCellRow cells[INTERLUDE_BUTTON_CELLS];
    for (int i = 0; i < INTERLUDE_BUTTON_CELLS; ++i) {
        const CampaignScreenCell& c = kInterludeButtonCells[i];
        cells[i] = {c.x, c.y, c.width, c.height, 0};
    }
    g_screen.looks = make_sprite_cells(cells, g_screen.sheet, INTERLUDE_BUTTON_CELLS);
    // The null starts a new control list; the continue button is then added to the list this call
    // returns, so the returned pointer must be kept each time.
    g_screen.controls = add_repeat_buttons(nullptr, kScrollButtons, background_buffer, g_screen.looks, 2);
    if (with_continue) {
        g_screen.controls = add_push_buttons(g_screen.controls, &kContinueButton, background_buffer, g_screen.looks, 1);
    }
}

// Call it last during creation: it needs the finished text to count lines and the finished
// controls to enable or disable them. Without a font both measures are 0, which disables both
// scroll buttons.
void measure_text(const BitmapFont* font, const ClipBox& box)
{
    g_screen.first_line = 0;
    g_screen.lines_needed = font && g_screen.text ? GetTextLineCount(g_screen.text->c_str(), font, &box) : 0;
    // Only whole lines count: a box 354 pixels high with a font 12 high fits 29. The lower bound
    // of 1 keeps a font height of 0 from dividing by zero.
    g_screen.lines_fit = font ? (box.bottom - box.top) / std::max(1, get_font_height(font)) : 0;
    enable_scroll_buttons();
}

// Moves one line per press and stops at both ends. With 40 lines needed and 29 that fit,
// first_line stops at 11, since 11 + 29 reaches 40. The text itself is redrawn by the paint that
// the invalidation asks for.
void scroll(WindowHandle window, int command)
{
    ScrolledScreen& s = g_screen;
    if (command == kScrollUp && s.first_line > 0) {
        --s.first_line;
    } else if (command == kScrollDown && s.first_line + s.lines_fit < s.lines_needed) {
        ++s.first_line;
    }
    enable_scroll_buttons();
    invalidate_window(window, nullptr, 0);
}

void upper_case(std::string* text)
{
    for (char& c : *text) {
        // The cast to unsigned char matters: toupper is undefined for the negative values that a
        // signed char holds for bytes above 127.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

void leave_screen()
{
    palette_reset_pending = 1;
    free_screen();
    clear_full_screen();
}

// What both screens do first on creation: the menu bar and the cursor away,
// an empty text.
void begin_scrolled_screen()
{
    shell_hooks.hide_menu_bar();
    hide_game_cursor();
    // Drops whatever an earlier screen left, since the next line would otherwise overwrite the
    // pointer to its string and leak it.
    free_screen();
    // The string must exist before the creation code goes on, which passes this pointer straight
    // to the functions that fill it.
    g_screen.text = new std::string;
}

// The parts both screens paint over their picture: the cursor back and the buttons.
void paint_scrolled_parts()
{
    show_game_cursor();
    ui_paint_controls(g_screen.controls);
}

void paint_interlude_parts()
{
    paint_scrolled_parts();
    DrawInterludeTextScrolled(INTERFACE_INK, screen_text(), interlude_font(), screen_buffer, &kInterludeBox, 0,
                              g_screen.first_line);
}

// The headline is drawn separately from the scrolled text, without a clip box and at a fixed
// height, so it stays in place while the list below it moves.
void paint_summary_parts()
{
    paint_scrolled_parts();
    DrawSummaryTextScrolled(INTERFACE_INK, screen_text(), summary_font(), screen_buffer, &kSummaryBox, 0,
                            g_screen.first_line);
    // A drawn campaign has no winner to name, so it gets no headline.
    if (g_summary_level != RESULT_DRAW && sheet2_font2) {
        // The viewpoint picks both the side's name and the starting x: the longer "Confederate"
        // begins at 198, "Union" at 223.
        const int union_view = result_viewpoint(g_summary_level) == 1;
        std::string line = std::string(union_view ? "Union" : "Confederate") + " " + battle_result_name(g_summary_level);
        upper_case(&line);
        (void)DrawStringOneColour(INTERFACE_INK, line.c_str(), sheet2_font2, screen_buffer, union_view ? 223 : 198, 91,
                                  nullptr, 0);
    }
}

// The format must take exactly two strings. The result is cut at 255 characters and then put in
// capitals as a whole, headings and values alike.
void append_line(std::string* text, const char* format, const char* a, const char* b)
{
    char line[256];
    (void)std::snprintf(line, sizeof line, format, a, b);
    std::string upper = line;
    upper_case(&upper);
    *text += upper;
}

// The hospital report's Continue: back to the battle after a visit during it,
// else on with the campaign on every machine.
void interlude_continue()
{
    play_sound_effect(SFX_BUTTON_CLICK, 1);
    if (battle_visit) {
        // Cleared before returning to the battle, so that the next report shown between battles
        // goes on with the campaign instead of taking this branch again.
        battle_visit = 0;
        stop_music();
        shell_hooks.return_to_game();
        return;
    }
    // Whether the weapon purchase comes next is settled here and travels in the message.
    const int weapons = generic_screen_procedure(PHASE_WEAPON_PURCHASE) != unbuilt_screen_procedure ? 1 : 0;
    send_campaign_step(CAMPAIGN_STEP_INTERLUDE_DONE, weapons);
}

// Puts back the cursor and input mode that the summary set on creation, and ends the game type,
// before the title menu takes over.
void leave_summary()
{
    GameType = GAME_TYPE_NONE;
    screen_cursor = 0;
    input_mode = 0;
    change_screen_state(PHASE_TITLE_MENU);
}

// The mouse (but the left button's press) and the scroll buttons' presses, as
// both screens answer them; true when answered.
bool scrolled_screen_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam, LParam* answer)
{
    // The left press is left to the caller because the screens differ: the hospital report routes
    // it to its controls, while the summary leaves when it falls outside the scroll buttons.
    if (message >= MSG_FIRST_MOUSE && message <= MSG_LAST_MOUSE && message != MSG_LEFT_DOWN) {
        *answer = ui_route_mouse_message(g_screen.controls, window, message, wparam, lparam);
        return true;
    }
    const int command = static_cast<int>(wparam);
    // Only the two scroll commands are answered here; a press of Continue returns false and
    // reaches the window's own switch.
    if (message == MSG_CONTROL_PRESSED && (command == kScrollUp || command == kScrollDown)) {
        scroll(window, command);
        *answer = 1;
        return true;
    }
    return false;
}

}  // namespace

// Builds the report's name from the campaign name up to its first dot and a digit for the human
// side: "valley.cam" gives "valley1.txt" when humanside is 1 and "valley0.txt" otherwise. On
// failure out is left untouched and error says why.
bool interlude_report_name(char* out, int size, std::string* error)
{
    // The field may fill its last byte without a terminator.
    const std::string whole(campaign_name, strnlen(campaign_name, sizeof campaign_name));
    const std::string base = whole.substr(0, whole.find('.'));
    // A slash, backslash or colon would make the name point to another folder or drive, so such a
    // name is refused, as is one with nothing before the dot.
    if (base.empty() || base.find_first_of("/\\:") != std::string::npos) {
        *error = "The campaign's name (campaign_name=\"" + whole + "\") gives no report file in the campaign folder.";
        return false;
    }
    (void)std::snprintf(out, static_cast<std::size_t>(size), "%s%d.txt", base.c_str(), humanside == 1 ? 1 : 0);
    return true;
}

// A missing or unreadable file is no error here: the text simply comes back empty. Otherwise it
// holds at most INTERLUDE_TEXT_BYTES bytes of the file, less the characters removed at the end.
void read_interlude_report(const char* path, std::string* text)
{
    text->clear();
    // Only a regular file: a pipe in its place would hold the screen.
    std::FILE* f = path ? open_regular_file(path) : nullptr;
    if (!f) {
        return;
    }
    char chunk[4096];
    std::size_t n = 0;
    bool cut = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Cannot wrap below zero, as the text never grows past the limit. A file of exactly the
        // limit leaves a room of 0 and the next read returns nothing, so it is not reported as
        // cut; one byte more is.
        const std::size_t room = static_cast<std::size_t>(INTERLUDE_TEXT_BYTES) - text->size();
        if (n > room) {
            text->append(chunk, room);
            cut = true;
            break;
        }
        text->append(chunk, n);
    }
    (void)std::fclose(f);
    // A zero byte would end the text early; carriage returns are line ends' halves.
    std::string clean;
    // Windows line ends become single newlines here, so the line count and the drawing see one
    // break per line.
    clean.reserve(text->size());
    for (const char c : *text) {
        if (c != '\0' && c != '\r') {
            clean += c;
        }
    }
    text->swap(clean);
    if (cut) {
        tarni_log(TRACE_WARNING, "The report \"%s\" is longer than %d bytes; the rest is not shown.", path,
                  INTERLUDE_TEXT_BYTES);
    }
}

// Returns false only when the campaign name yields no file name. A report that does not exist
// still returns true with an empty text, so the screen opens without a warning.
bool load_interlude_report(std::string* text, std::string* error)
{
    text->clear();
    char name[64];
    if (!interlude_report_name(name, sizeof name, error)) {
        return false;
    }
    read_interlude_report(locate_data_file(name, FOLDER_CAMPAIGN), text);
    return true;
}

const BitmapFont* interlude_font()
{
    return sheet2_font1;
}

// Rounds the mean of the battle results to a level from 1 to 5, with exact halves going away from
// the middle: results 2 and 3 average 2.5 and give 2, while 3 and 4 average 3.5 and give 4. An
// empty list counts as a draw.
int campaign_victory_level(const BattleResultList& list)
{
    // Keeps the loop inside the array even when the stored count is negative or too large.
    const int n = std::clamp(list.count, 0, MAX_BATTLE_RESULTS);
    if (n == 0) {
        return RESULT_DRAW;
    }
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        // An entry outside the range of results counts as the nearest end, so one odd value cannot
        // pull the mean beyond the levels.
        sum += std::clamp(list.entries[i].result, RESULT_MAJOR_VICTORY_0, RESULT_MAJOR_VICTORY_1);
    }
    // The mean's thresholds in whole numbers: m <= 1.5 is 2 sum <= 3 n, and so on.
    const long twice = 2 * sum;
    if (twice <= 3L * n) {
        return 1;
    }
    if (twice <= 5L * n) {
        return 2;
    }
    // The comparison changes from <= to < here, which makes the halves symmetric. For results 3
    // and 4, twice is 14 and 7 n is 14, so the test fails and the level is 4.
    if (twice < 7L * n) {
        return 3;
    }
    if (twice < 9L * n) {
        return 4;
    }
    return 5;
}

// Lays the columns out with tabs alone: two tabs put a second heading above the third of the four
// loss columns. In the pairs of totals, index 0 is the Confederate side and index 1 the Union.
void build_summary_text(const BattleResultList& list, std::string* text)
{
    text->clear();
    *text += "\n\n";
    append_line(text, "%s\t\t%s\n\n", "Battles Fought", "Victory Level");
    const int n = std::clamp(list.count, 0, MAX_BATTLE_RESULTS);
    for (int i = 0; i < n; ++i) {
        const BattleResult& b = list.entries[i];
        // The name field may be full without a terminator, so its length is bounded by the field.
        std::string name(b.name, strnlen(b.name, sizeof b.name));
        // A name ends short of the next column, shortened with a sign when it would run into it.
        upper_case(&name);
        // Measured after the change to capitals, because those are the letters drawn and their
        // widths differ. Without a font there is nothing to measure by and the name stays whole.
        if (summary_font()) {
            name = shorten_to_width(name.c_str(), summary_font(), kSummaryNameRoom);
        }
        append_line(text, "%s\t\t%s\n", name.c_str(), battle_result_name(b.result));
    }
    *text += "\n\n";
    append_line(text, "%s\t\t%s\n\n", "CONFEDERATE LOSSES", "UNION LOSSES");
    char line[128];
    (void)std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\n\n", "Killed", "Wounded", "Killed", "Wounded");
    *text += line;
    (void)std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\n\n\n", camp_killed[0], camp_wounded[0], camp_killed[1],
                        camp_wounded[1]);
    *text += line;
    (void)std::snprintf(line, sizeof line, "%s\t\t%s\n\n", "Confederate Victory Points", "Union Victory Points");
    *text += line;
    (void)std::snprintf(line, sizeof line, "%d\t\t%d\n", camp_VPs[0], camp_VPs[1]);
    *text += line;
}

// Puts a 3 between the stem and the extension: "name.lbm" becomes "name3.lbm". A name without a
// dot is used whole as the stem, and a result too long for out is cut.
void summary_picture_name(int level, char* out, int size)
{
    const char* first = battle_result_picture(level);
    const char* dot = std::strchr(first, '.');
    const int stem = dot ? static_cast<int>(dot - first) : static_cast<int>(std::strlen(first));
    (void)std::snprintf(out, static_cast<std::size_t>(size), "%.*s3.lbm", stem, first);
}

// Shows the text that introduces the battle following the current one, as chosen by the level just
// reached. Having no next battle, or one without a text number, is normal and passes silently.
void show_campaign_battle_text(int level)
{
    NextCampaignBattle next{};
    std::string error;
    // The battle's step counts the battle before it reads the list: the same section here.
    if (!find_next_campaign_battle_of(battlenum + 1, level, &next, &error) ||
        next.text_number == NO_CAMPAIGN_TEXT) {
        return;
    }
    std::string text;
    const NumberedText found = lookup_numbered_text(campaign_name, next.text_number, &text, &error);
    // The text goes in as an argument to "%s", so percent signs within it are shown and not taken
    // as formats. Outcomes other than found and failed show nothing.
    if (found == NumberedText::Found) {
        (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", text.c_str());
    } else if (found == NumberedText::Failed) {
        (void)warning_message("%s", error.c_str());
    }
}

// A text that fits completely never scrolls, whatever first holds.
bool can_scroll_up(int first, int fit, int needed)
{
    return needed > fit && first > 0;
}

// With 40 lines needed and 29 that fit, it is true for a first line of 10 and false for 11, where
// the last line is already visible.
bool can_scroll_down(int first, int fit, int needed)
{
    return needed > fit && first + fit < needed;
}

// The shared handler goes first, so the switch sees only left presses, the Continue command and
// messages that are neither mouse nor scrolling.
LParam CampaignInterludeWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    LParam answer = 0;
    if (scrolled_screen_message(window, message, wparam, lparam, &answer)) {
        return answer;
    }
    switch (message) {
    case MSG_CREATE: {
        begin_scrolled_screen();
        (void)load_full_screen_picture("hospital.lbm");
        add_buttons(true);
        std::string error;
        // A bad campaign name brings a warning, but the screen still opens, with an empty text and
        // its Continue button.
        if (!load_interlude_report(g_screen.text, &error)) {
            (void)warning_message("%s", error.c_str());
        }
        measure_text(interlude_font(), kInterludeBox);
        return 0;
    }
    case MSG_PAINT:
        paint_full_screen(window, paint_interlude_parts);
        return 0;
    case MSG_LEFT_DOWN:
        return ui_route_mouse_message(g_screen.controls, window, message, wparam, lparam);
    case MSG_CONTROL_PRESSED:
        if (static_cast<int>(wparam) == kContinue) {
            interlude_continue();
        }
        return 1;
    case MSG_DESTROY:
        leave_screen();
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

LParam CampaignSummaryWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    LParam answer = 0;
    if (scrolled_screen_message(window, message, wparam, lparam, &answer)) {
        return answer;
    }
    switch (message) {
    case MSG_CREATE: {
        begin_scrolled_screen();
        // Computed before anything else is chosen, since the music, cursor, picture and painted
        // headline all depend on it.
        g_summary_level = campaign_victory_level(gBattleResults);
        start_music_by_id(battle_result_music(g_summary_level));
        screen_cursor = battle_result_cursor(g_summary_level);
        char picture[24];
        summary_picture_name(g_summary_level, picture, sizeof picture);
        (void)load_full_screen_picture(picture);
        add_buttons(false);
        build_summary_text(gBattleResults, g_screen.text);
        measure_text(summary_font(), kSummaryBox);
        input_mode = INPUT_FULL_SCREEN;
        return 0;
    }
    case MSG_PAINT:
        paint_full_screen(window, paint_summary_parts);
        return 0;
    case MSG_LEFT_DOWN: {
        // A click on a button is the button's; anywhere else leaves for the title.
        const int x = point_param_x(lparam);
        const int y = point_param_y(lparam);
        for (const PushButtonRow& b : kScrollButtons) {
            // The right and lower bounds are exclusive: the upper button, at 22, 78 and 27 by 35,
            // takes x 22 to 48 and y 78 to 112. The test uses the button's place and not its
            // state, so a click on a disabled scroll button does not leave the screen either.
            if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) {
                return ui_route_mouse_message(g_screen.controls, window, message, wparam, lparam);
            }
        }
        leave_summary();
        return 0;
    }
    case MSG_CONTROL_PRESSED:
        if (static_cast<int>(wparam) == kContinue) {
            play_sound_effect(SFX_BUTTON_CLICK, 1);
            leave_summary();
        }
        return 1;
    case MSG_DESTROY:
        leave_screen();
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

// Brings both pieces of the screens' state back to their starting values; it may run with no
// screen open, as free_screen accepts an empty record.
void reset_interlude_screens()
{
    free_screen();
    g_summary_level = RESULT_DRAW;
}
RESET_ENTRY(reset_interlude_screens);
