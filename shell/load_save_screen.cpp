// The load and save screen: its list of saves, name field, buttons, drawing and modal loop.
#include "shell/load_save_screen.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "data/game_state.h"
#include "data/question_box.h"
#include "data/saved_game.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound.h"
#include "platform/sound_pump.h"
#include "platform/sprite.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "shell/load_save_layout.h"
#include "shell/main_screen.h"
#include "shell/screen_windows.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_overview.h"

// Runs a modal panel in which the player picks or types a save's name, and hands that name back
// with the extension the command calls for. run_load_save_screen records the request in g and
// g_data, and run_load_save_window makes the window and loops until g.result leaves
// LOAD_SAVE_RUNNING. The window procedure passes keys, characters and control presses to the
// functions that edit the field or set that result. Creating the window loads pictures, controls
// and list in that order, and destroying it frees them and restores the screen. The field and the
// chosen row's full name outlast the window, because the result is built after it has gone. This
// handle also serves as the guard against a second screen.
WindowHandle hwndLoadSave = NO_WINDOW;
LOCAL_STATE(hwndLoadSave);

namespace {

constexpr const char* kClassName = "LoadSaveClass";
constexpr const char* kPanelSheet = "panel.lbm";
constexpr const char* kRemapSheet = "remap.lbm";
constexpr int kWindowWidth = 640;
// The panel's last row is 120 + 239 - 1 = 358, so it lies wholly inside the window.
constexpr int kWindowHeight = 440;
constexpr std::uint32_t kIdleWaitMs = 5;
// Settings files larger than this are not settings files.
constexpr long kMostSettingsBytes = 1 << 20;
// A longer full_filename= value is cut to this length, not refused.
constexpr int kFullNameLen = 259;
constexpr int kMostTurn = 99999;

// The controls' commands.
constexpr int kCommandDelete = 0;
constexpr int kCommandCancel = 1;
constexpr int kCommandOk = 2;
constexpr int kCommandList = 12;
// The number ui_find_control looks the list up by. It equals the list's command but is a separate
// number: the command is what run_command receives.
constexpr int kListLookup = 12;

// The panel's plain colour while its picture is missing.
constexpr int kPlainPanel = 230;
constexpr int kRefusedInk = 249;  // the static red
// Taken off both sides of the full name and turn boxes, so text there runs from 345 + 6 = 351 to
// 537 - 6 = 531.
constexpr int kTextMargin = 6;

// The members of a save, the e-mail game's file first.
constexpr const char* kSaveExtensions[] = {".pbm", ".sav", ".saf", ".mhx", ".udt", ".ldr", ".ovw",
                                           ".org", ".cps", ".mlb", ".tmd", ".mpf", ".dlt"};

// The screen shown at this machine.
struct ScreenState {
    // Decides the title, which files are listed, the extension of the result and whether OK needs
    // an existing file.
    int command = LOAD_SAVE_SAVE;
    int remap = 0;
    // Any value other than LOAD_SAVE_RUNNING ends the modal loop.
    int result = LOAD_SAVE_RUNNING;
    SaveNameField field;
    UiControl* controls = nullptr;
    Sprite* scroll_sprites = nullptr;
    int panel_loaded = 0;
    int remap_loaded = 0;
    // Set only when this screen disabled the map window itself, so that closing never enables a
    // map something else had disabled.
    int map_disabled = 0;
    int refused = 0;  // the last character typed was refused: the cursor's mark says so
};
ScreenState g;
LOCAL_STATE(g);

// What the screen reads and draws from, rebuilt each time it opens.
struct ScreenData {
    // Drawn while no row is selected.
    std::string default_picture;
    // In list order: a row's number is its index here.
    std::vector<SaveEntry> entries;
    // Put to the player once as the screen opens; the refill after a deletion only logs them.
    std::vector<std::string> notices;
    std::string folder;                    // the host path of the saved-game folder
    std::vector<std::uint8_t> sheet;       // "panel.lbm"
    std::vector<std::uint8_t> background;  // the panel in its place on the screen
    std::vector<std::uint8_t> remap_page;  // "remap.lbm"
    std::string row_name;                  // the save a list row put into the name field, in full
    std::vector<std::uint8_t> under;       // the screen buffer as it was when the screen opened
};
ScreenData g_data;

// The name Delete and OK act on: the save a list row put into the field, whose
// name may be longer than the field shows, while the field still shows it;
// else the name typed.
std::string acted_name(const SaveNameField& field)
{
    // With a field of eight characters, the row "LONGBATTLE" shows as "LONGBATT" and still acts on
    // "LONGBATTLE". Once the text differs, the typed name counts. The comparison looks only at the
    // text, so typing the same eight characters again brings the long name back.
    if (!g_data.row_name.empty() && g_data.row_name.substr(0, LOAD_SAVE_NAME_LEN) == field.text) {
        return g_data.row_name;
    }
    return field.text;
}

bool ends_with_no_case(const std::string& text, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    // The text must be longer than the tail, so a file named just ".sav" does not match.
    return text.size() > n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// Cuts at the first dot, not the last: "A.B.saf" gives "A". A name without a dot comes back whole,
// and one that starts with a dot gives an empty name.
std::string base_name(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

// A member of the folder, matched without regard to case; empty when missing.
std::string folder_file(const std::string& folder, const std::string& name)
{
    return find_existing_path(folder + "/" + name);
}

std::string folder_host_path(int folder)
{
    // The folder's own entry "." names it.
    const char* made = make_data_file_path(".", folder);
    std::string path = made ? made : "";
    // Takes the entry off again, so "saves/." becomes "saves" and file names can be joined to it.
    if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0) {
        path.resize(path.size() - 2);
    }
    const std::string found = find_existing_path(path);
    // A folder that does not exist yet keeps the path as made, so callers still have a name to
    // work with.
    return found.empty() ? path : found;
}

// Plain ASCII ranges, independent of the locale. Dots, slashes and spaces cannot be typed, so a
// typed name is always a bare base name.
bool is_name_character(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int field_length(const SaveNameField& f)
{
    return static_cast<int>(std::strlen(f.text));
}

// A name too long for the field is cut to fit, and the cursor goes to the end of what was kept.
void set_field(SaveNameField* f, const std::string& name)
{
    *f = SaveNameField{};
    (void)std::snprintf(f->text, sizeof f->text, "%s", name.c_str());
    f->cursor = field_length(*f);
}

bool parse_turn(const std::string& value, int* turn)
{
    // Six characters hold any turn allowed below, from "-1" to "99999".
    if (value.empty() || value.size() > 6) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(value.c_str(), &end, 10);
    // The whole value must be a number in range: "12a" stops before its end, and "100000" has six
    // characters but exceeds 99999. The caller's turn is left untouched on refusal.
    if (errno != 0 || !end || *end != 0 || v < -1 || v > kMostTurn) {
        return false;
    }
    *turn = static_cast<int>(v);
    return true;
}

// Reads a settings file's three keys into the entry; false with the fault.
bool read_settings_lines(const std::string& path, SaveEntry* entry, std::string* error)
{
    std::FILE* file = open_regular_file(path.c_str());
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
        // Checked after each chunk, so at most one chunk beyond the limit is ever held in memory.
        if (bytes.size() > static_cast<std::size_t>(kMostSettingsBytes)) {
            (void)std::fclose(file);
            *error = path + ": too large for a settings file";
            return false;
        }
    }
    (void)std::fclose(file);
    int line_number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // The last line counts even without a line break at its end.
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++line_number;
        const std::string where = path + ", line " + std::to_string(line_number);
        // Lines that end in a carriage return and a line feed are accepted. The return goes before
        // the length test, so it does not count as a character.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > static_cast<std::size_t>(SAVE_INFO_LINE_LEN)) {
            *error = where + ": longer than " + std::to_string(SAVE_INFO_LINE_LEN) + " characters";
            return false;
        }
        // A zero byte would cut the value short wherever it is later used as a C string.
        if (line.find('\0') != std::string::npos) {
            *error = where + ": not a line of text";
            return false;
        }
        auto value_of = [&](const char* key, std::string* value) {
            const std::size_t n = std::strlen(key);
            // The key must stand at the very start of the line, in this exact case.
            if (line.compare(0, n, key) != 0) {
                return false;
            }
            *value = line.substr(n);
            return true;
        };
        std::string value;
        // The keys may come in any order, and other lines are passed over. If a key is repeated,
        // the last one counts. After a failure the entry may already hold values from earlier
        // lines.
        if (value_of("full_filename=", &value)) {
            entry->full_name = value.substr(0, kFullNameLen);
        } else if (value_of("currentturn=", &value)) {
            if (!parse_turn(value, &entry->turn)) {
                *error = where + ": currentturn= \"" + value.substr(0, 20) + "\" is not a turn";
                return false;
            }
        } else if (value_of("overview=", &value)) {
            // The value is later joined to the save folder's path, so a name leading outside it
            // fails the whole file. An empty value is allowed and means no picture.
            if (!value.empty() && !is_contained_name(value.c_str())) {
                *error = where + ": overview= names a file outside the folder";
                return false;
            }
            entry->overview = value;
        }
    }
    return true;
}

// ---- the list ----

void fill_save_list()
{
    g_data.folder = folder_host_path(load_save_folder());
    g_data.notices.clear();
    // The command picks the extension to list; problems come back as notices while the remaining
    // saves are still listed.
    g_data.entries = read_save_entries(g_data.folder, g.command, &g_data.notices);
    for (const std::string& n : g_data.notices) {
        (void)tarni_log(TRACE_GENERAL, "Load/save list: %s", n.c_str());
    }
    UiControl* list = ui_find_control(g.controls, kListLookup);
    if (list) {
        // The old row number would point at a different save after the list is read again, so
        // nothing stays selected.
        list->state = -1;
        if (list->linked) {
            list->linked->state = 0;
        }
    }
    ui_set_list_item_count(list, static_cast<int>(g_data.entries.size()));
}

void free_save_list()
{
    // The entries and the list's row count go to zero together, so the control does not keep rows
    // without data.
    g_data.entries.clear();
    ui_set_list_item_count(ui_find_control(g.controls, kListLookup), 0);
}

int selected_row()
{
    const UiControl* list = ui_find_control(g.controls, kListLookup);
    // The control's state is checked against the entries, so callers may index with any result
    // that is not -1.
    if (!list || list->state < 0 || list->state >= static_cast<int>(g_data.entries.size())) {
        return -1;
    }
    return list->state;
}

// The name as the field holds it, so a longer file name never runs past its row.
std::string shown_name(const SaveEntry& e)
{
    return e.name.substr(0, LOAD_SAVE_NAME_LEN);
}

// The kit darkens the selected row: its name is drawn light there, dark on the paper elsewhere.
void draw_list_row(UiControl* list, const ClipBox& row, const BitmapFont* /*font*/, int item)
{
    // The control draws by row number, so a number beyond the entries is skipped here.
    if (!button_font || !screen_buffer || item < 0 || item >= static_cast<int>(g_data.entries.size())) {
        return;
    }
    const int ink = list && item == list->state ? INTERFACE_SELECTED_INK : INTERFACE_INK;
    (void)DrawStringOneColour(ink, shown_name(g_data.entries[static_cast<std::size_t>(item)]).c_str(), button_font,
                              screen_buffer, row.left + 2, row.top + 2, &row, 0);
}

// ---- pictures and controls ----

void load_pictures()
{
    // All three pages are sized and zeroed before loading, so a picture that fails to load still
    // leaves a page of full size.
    g_data.sheet.assign(SCREEN_BYTES, 0);
    g_data.background.assign(SCREEN_BYTES, 0);
    g_data.remap_page.assign(SCREEN_BYTES, 0);
    const char* path = host_hooks.find_pics_file(kPanelSheet);
    g.panel_loaded = path && load_lbm(path, g_data.sheet.data(), nullptr) == PICTURE_LOADED ? 1 : 0;
    if (!g.panel_loaded) {
        (void)tarni_log(TRACE_GENERAL, "The load and save screen's picture \"pics\\%s\" cannot be read.",
                        kPanelSheet);
    }
    // The panel in its place; the controls restore their boxes from it.
    for (int r = 0; r < LOAD_SAVE_PANEL_HEIGHT; ++r) {
        // Row r of the sheet goes to screen row 120 + r, starting at column 100. The page thus has
        // the screen's own layout, and one offset later serves both.
        std::uint8_t* to =
            g_data.background.data() + static_cast<std::ptrdiff_t>(LOAD_SAVE_PANEL_Y + r) * SCREEN_PITCH + LOAD_SAVE_PANEL_X;
        if (g.panel_loaded) {
            std::memcpy(to, g_data.sheet.data() + static_cast<std::ptrdiff_t>(r) * SCREEN_PITCH, LOAD_SAVE_PANEL_WIDTH);
        } else {
            std::memset(to, kPlainPanel, LOAD_SAVE_PANEL_WIDTH);
        }
    }
    SpriteCellRow cells[LOAD_SAVE_SCROLL_CELLS];
    for (int i = 0; i < LOAD_SAVE_SCROLL_CELLS; ++i) {
        // The five cells start at x = 0, 12, 24, 36 and 48 in row 250, below the 239 rows of the
        // panel itself.
        cells[i] = {LOAD_SAVE_SCROLL_CELL_X + i * LOAD_SAVE_SCROLL_CELL_STEP, LOAD_SAVE_SCROLL_CELL_Y,
                    LOAD_SAVE_SCROLL_PART, LOAD_SAVE_SCROLL_PART, 0};
    }
    // Without the sheet there is nothing to cut, and the list box is made with a null sprite
    // table.
    g.scroll_sprites = g.panel_loaded ? make_sprite_cells(cells, g_data.sheet.data(), LOAD_SAVE_SCROLL_CELLS) : nullptr;
    const char* remap_path = host_hooks.find_pics_file(kRemapSheet);
    g.remap_loaded = remap_path && load_lbm(remap_path, g_data.remap_page.data(), nullptr) == PICTURE_LOADED ? 1 : 0;
}

void make_controls()
{
    const ListBoxRow list[] = {{kListLookup, LOAD_SAVE_LIST_X, LOAD_SAVE_LIST_Y, LOAD_SAVE_LIST_WIDTH,
                                LOAD_SAVE_LIST_HEIGHT, kCommandList, LOAD_SAVE_SCROLL_X, draw_list_row}};
    PushButtonRow buttons[3];
    const int commands[3] = {kCommandDelete, kCommandCancel, kCommandOk};
    for (int i = 0; i < 3; ++i) {
        // Delete, Cancel and OK get the lookups 100, 101 and 102, in the order of
        // LOAD_SAVE_BUTTON_X. draw_buttons finds them by the same sum.
        buttons[i] = {100 + i, LOAD_SAVE_BUTTON_X[i], LOAD_SAVE_BUTTON_Y, LOAD_SAVE_BUTTON_WIDTH,
                      LOAD_SAVE_BUTTON_HEIGHT, 0, 0, commands[i], 0, 0};
    }
    // The buttons' faces are drawn by the screen from the button pieces.
    g.controls = add_push_buttons(g.controls, buttons, g_data.background.data(), nullptr, 3);
    // The controls are handed the background page and the scroll sprites, so load_pictures has to
    // run first and the page must stay in place while they exist.
    g.controls = add_list_boxes(g.controls, list, g_data.background.data(), g.scroll_sprites, 1);
    ui_refuse_input_when(g.controls, UI_LIST_BOX, guest_lists_follow_host);
}

// ---- drawing ----

void draw_text_in(const char* text, const BitmapFont* font, const int box[4], int align)
{
    if (!font || !screen_buffer) {
        return;
    }
    ClipBox clip{box[0], box[1], box[2], box[3]};
    int x = box[0];
    if (align == ALIGN_CENTRE) {
        // The title box from 120 to 345 is 226 wide, so a text 100 wide starts at 120 + 63 = 183.
        // A text wider than the box starts at its left edge and is clipped on the right.
        x = box[0] + std::max(0, (box[2] - box[0] + 1 - GetStringWidth(text, font)) / 2);
    }
    (void)DrawStringOneColour(INTERFACE_INK, text, font, screen_buffer, x, box[1], &clip, 0);
}

void draw_picture(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    std::string error;
    // The remap page is used only when the caller asked for it and the page was loaded; otherwise
    // the picture is drawn without one.
    const std::uint8_t* remap = g.remap && g.remap_loaded ? g_data.remap_page.data() : nullptr;
    // The panel's sunk box frames the picture.
    if (draw_overview_picture(path.c_str(), screen_buffer, LOAD_SAVE_PICTURE_X, LOAD_SAVE_PICTURE_Y, nullptr, &error,
                              remap) != PICTURE_LOADED &&
        !error.empty()) {
        (void)tarni_log(TRACE_GENERAL, "%s", error.c_str());
    }
}

void draw_buttons()
{
    static const char* const kCaptions[3] = {"Delete", "Cancel", "OK"};
    const UiControl* pressed = ui_pressed_control();
    for (int i = 0; i < 3; ++i) {
        const UiControl* button = ui_find_control(g.controls, 100 + i);
        // A button looks down only while it is the one being pressed and its own state says so.
        // The 1 also shifts the caption a pixel right and down.
        const int down = button && button == pressed && button->state == 1 ? 1 : 0;
        const int x = LOAD_SAVE_BUTTON_X[i];
        // Without button sprites the frames are left out, but the captions are still drawn.
        if (button_sprite_count > 0) {
            draw_button_frame(screen_buffer, down ? BUTTON_PRESSED : BUTTON_UP, x, LOAD_SAVE_BUTTON_Y,
                              x + LOAD_SAVE_BUTTON_WIDTH);
        }
        const BitmapFont* font = sheet2_font2 ? sheet2_font2 : button_font;
        if (font) {
            const int w = GetStringWidth(kCaptions[i], font);
            // In a button 59 wide, a caption of 31 starts 14 pixels in, or 15 while it is held
            // down.
            const int tx = x + (LOAD_SAVE_BUTTON_WIDTH - w) / 2 + down;
            const int ty = LOAD_SAVE_BUTTON_Y + (LOAD_SAVE_BUTTON_HEIGHT - get_font_height(font)) / 2 + down;
            (void)DrawStringOneColour(INTERFACE_INK, kCaptions[i], font, screen_buffer, tx, ty, &full_screen_clip, 0);
        }
    }
}

void draw_load_save_screen()
{
    if (!screen_buffer || g_data.background.empty()) {
        return;
    }
    // Copying the clean panel back wipes the last name, row details and cursor mark. Only the
    // panel's area is touched, so the rest of the buffer keeps what it holds.
    for (int r = 0; r < LOAD_SAVE_PANEL_HEIGHT; ++r) {
        const std::size_t at = static_cast<std::size_t>(LOAD_SAVE_PANEL_Y + r) * SCREEN_PITCH + LOAD_SAVE_PANEL_X;
        std::memcpy(screen_buffer + at, g_data.background.data() + at, LOAD_SAVE_PANEL_WIDTH);
    }
    const BitmapFont* title_font = sheet2_font2 ? sheet2_font2 : button_font;
    draw_text_in(load_save_title(g.command), title_font, LOAD_SAVE_TITLE_BOX, ALIGN_CENTRE);
    const int row = selected_row();
    if (row >= 0) {
        const SaveEntry& e = g_data.entries[static_cast<std::size_t>(row)];
        // A little clear of the OK button beside the boxes.
        const int* f = LOAD_SAVE_FULL_NAME_BOX;
        const int* t = LOAD_SAVE_TURN_BOX;
        const int name_box[4] = {f[0] + kTextMargin, f[1], f[2] - kTextMargin, f[3]};
        const int turn_box[4] = {t[0] + kTextMargin, t[1], t[2] - kTextMargin, t[3]};
        draw_text_in(e.full_name.c_str(), button_font, name_box, ALIGN_LEFT);
        const std::string turn = "Turn " + std::to_string(e.turn);
        draw_text_in(turn.c_str(), button_font, turn_box, ALIGN_LEFT);
        // A save without an overview leaves the picture box as the panel has it; the default
        // picture is not used in its place.
        if (!e.overview.empty()) {
            draw_picture(folder_file(g_data.folder, e.overview));
        }
    } else if (!g_data.default_picture.empty()) {
        // The default picture is tried as a path of its own first, and then as a name in the save
        // folder.
        const std::string found = find_existing_path(g_data.default_picture);
        draw_picture(found.empty() ? folder_file(g_data.folder, g_data.default_picture) : found);
    }
    // The name, and under it the cursor's mark.
    draw_text_in(g.field.text, button_font, LOAD_SAVE_NAME_BOX, ALIGN_LEFT);
    if (button_font) {
        // A short line under the character at the cursor (or the place for the next one).
        char before[LOAD_SAVE_NAME_LEN + 1] = {};
        // The cursor never exceeds LOAD_SAVE_NAME_LEN, so the copy fits and the zeroed array ends
        // it.
        std::memcpy(before, g.field.text, static_cast<std::size_t>(g.field.cursor));
        // At the end of the text there is no character to measure, so the width of an "n" stands
        // in for the next one.
        const char at[2] = {g.field.text[g.field.cursor] ? g.field.text[g.field.cursor] : 'n', 0};
        const int x = LOAD_SAVE_NAME_BOX[0] + GetStringWidth(before, button_font);
        // A narrow character still gets a mark at least 3 pixels wide.
        const int w = std::max(3, GetStringWidth(at, button_font) - 1);
        const int y = LOAD_SAVE_NAME_BOX[1] + get_font_height(button_font) + 1;
        fill_box(screen_buffer, x, y, x + w - 1, y, g.refused ? kRefusedInk : INTERFACE_INK, &full_screen_clip);
    }
    ui_paint_controls(g.controls);
    // The faces follow the controls, because the controls restore their boxes from the background
    // and would otherwise wipe them.
    draw_buttons();
}

// Copies the panel alone, from and to the same coordinates. This works because the window sits at
// the screen's origin.
void show_panel(WindowHandle window)
{
    (void)wing_bit_blt(get_window_dc(window), LOAD_SAVE_PANEL_X, LOAD_SAVE_PANEL_Y, LOAD_SAVE_PANEL_WIDTH,
                       LOAD_SAVE_PANEL_HEIGHT, screen_dc, LOAD_SAVE_PANEL_X, LOAD_SAVE_PANEL_Y);
}

// Draws into the buffer and asks for a paint, which carries the panel to the window. The focus is
// taken back so that typing keeps reaching the name field after a click.
void redraw(WindowHandle window)
{
    draw_load_save_screen();
    const PixelRect box{LOAD_SAVE_PANEL_X, LOAD_SAVE_PANEL_Y, LOAD_SAVE_PANEL_X + LOAD_SAVE_PANEL_WIDTH,
                        LOAD_SAVE_PANEL_Y + LOAD_SAVE_PANEL_HEIGHT};
    invalidate_window(window, &box, 0);
    (void)set_focus(window);
}

// ---- commands ----

bool needs_existing_file(int command)
{
    // The remaining commands write a save, so their name need not exist yet.
    return command == LOAD_SAVE_EMAIL_FILE || command == LOAD_SAVE_LOAD_GAME;
}

void press_ok()
{
    // OK with an empty name does nothing, and the screen stays open.
    if (!g.field.text[0]) {
        return;
    }
    if (needs_existing_file(g.command)) {
        // The file tested is the one that will be returned, not the one listed: a save listed for
        // its ".saf" is still refused when its ".sav" is missing.
        const std::string name = acted_name(g.field) + load_save_result_extension(g.command);
        std::FILE* file = nullptr;
        const std::string path = folder_file(g_data.folder, name);
        if (!path.empty()) {
            // Opening the file also catches one that is there but cannot be read.
            file = open_regular_file(path.c_str());
        }
        if (!file) {
            (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", "File not Found");
            return;
        }
        (void)std::fclose(file);
    }
    g.result = LOAD_SAVE_ACCEPTED;
}

void press_delete()
{
    const int answer = request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "Question?", "%s",
                                              "Do you want to delete this saved game?");
    if (answer != BOX_YES) {
        return;
    }
    delete_saved_game(acted_name(g.field).c_str());
    // The list is read from the folder again, so it shows what is really left even if some file
    // could not be removed.
    free_save_list();
    fill_save_list();
    // The field follows the selection after the refill. fill_save_list has cleared it, so with no
    // row selected the name becomes empty.
    const int row = selected_row();
    g_data.row_name = row >= 0 ? g_data.entries[static_cast<std::size_t>(row)].name : "";
    set_field(&g.field, g_data.row_name.substr(0, LOAD_SAVE_NAME_LEN));
}

void run_command(int command)
{
    switch (command) {
    case kCommandDelete: press_delete(); break;
    case kCommandCancel: g.result = LOAD_SAVE_CANCELLED; break;
    case kCommandOk: press_ok(); break;
    case kCommandList: {
        const int row = selected_row();
        if (row >= 0) {
            // The full name is kept beside the field, which may show only its beginning;
            // acted_name needs both.
            g_data.row_name = g_data.entries[static_cast<std::size_t>(row)].name;
            set_field(&g.field, shown_name(g_data.entries[static_cast<std::size_t>(row)]));
            g.refused = 0;
        }
        break;
    }
    default: break;
    }
}

// A double click on a listed save, where a save is loaded, loads it as OK
// does; in save mode it only chooses the row, so that no save is written over
// by a slip of the finger.
void double_click_row(int x, int y)
{
    const UiControl* list = ui_find_control(g.controls, kListLookup);
    const int row = ui_list_row_at(list, x, y);
    // The row under the pointer must also be the selected one, so a double click on empty space,
    // or on a row that did not take the selection, does nothing.
    if (!needs_existing_file(g.command) || row < 0 || row != selected_row()) {
        return;
    }
    // The row's name goes into the field first, because press_ok reads only the field and
    // row_name.
    run_command(kCommandList);
    press_ok();
}

void init_load_save_window(WindowHandle window)
{
    // The field survives the previous closing, so it is emptied here and not at the end.
    g.field = SaveNameField{};
    g.refused = 0;
    g_data.row_name.clear();
    // The screen is drawn in the screen buffer, which the game's cursor also
    // draws from wherever it passes over the screen: the buffer first takes
    // what is shown, so the cursor leaves the screen beside the panel as it
    // is, and it is put back when the screen goes.
    if (screen_buffer) {
        g_data.under.assign(screen_buffer, screen_buffer + SCREEN_BYTES);
        std::memcpy(screen_buffer, display_picture(), SCREEN_BYTES);
    }
    load_pictures();
    // The order matters: the controls need the loaded background and sprites, and filling the list
    // needs the list control.
    make_controls();
    fill_save_list();
    draw_load_save_screen();
    // The map takes no input while the panel is up. A map already disabled is left alone and not
    // recorded.
    if (map_window_handle && is_window_enabled(map_window_handle)) {
        (void)enable_window(map_window_handle, 0);
        g.map_disabled = 1;
    }
    (void)show_window(window, 1);
    update_window(window);
}

void end_load_save_window()
{
    // Must come before the controls are freed, since it looks the list up among them.
    free_save_list();
    g.controls = ui_free_controls(g.controls);
    if (g.scroll_sprites) {
        free_sprite_table(g.scroll_sprites);
        g.scroll_sprites = nullptr;
    }
    if (screen_buffer) {
        // Over the battle screen the whole screen is drawn again from its parts.
        // Elsewhere the screen below stood untouched under the screen's own
        // pixels, and the buffer takes back what it held.
        if (screen_has(CurrentPhase, SCREEN_ORDERS)) {
            redraw_main_screen(0);
        } else if (g_data.under.size() == static_cast<std::size_t>(SCREEN_BYTES)) {
            // The size test skips the copy when there was no screen buffer to save as the screen
            // opened.
            std::memcpy(screen_buffer, g_data.under.data(), SCREEN_BYTES);
        }
    }
    g_data.under.clear();
    if (map_window_handle && is_window(map_window_handle)) {
        if (g.map_disabled) {
            (void)enable_window(map_window_handle, 1);
        }
        // The map is repainted whether or not this screen had disabled it.
        invalidate_window(map_window_handle, nullptr, 0);
    }
    g.map_disabled = 0;
}

int loop_finished(void*)
{
    // A window destroyed from outside also ends the loop. The result is then still
    // LOAD_SAVE_RUNNING, which run_load_save_window turns into a cancel.
    return g.result != LOAD_SAVE_RUNNING || !is_window(hwndLoadSave) ? 1 : 0;
}

// The notices of the listing (saves left out, a list cut short), once the panel shows.
void show_list_notices()
{
    if (g_data.notices.empty()) {
        return;
    }
    std::string text;
    for (const std::string& n : g_data.notices) {
        // All notices share one box, a line each, so the player answers once.
        text += n + "\n";
    }
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", text.c_str());
}

}  // namespace

int load_save_folder()
{
    // The folder depends on the number of machines in the game, so it is asked for on each use and
    // not remembered.
    return saved_game_folder(gNumMachines);
}

const char* load_save_title(int command)
{
    return command == LOAD_SAVE_EMAIL_FILE || command == LOAD_SAVE_LOAD_GAME ? "Load a Game" : "Save Game";
}

// Ordinary saves are listed by their ".saf" settings file, while load_save_result_extension names
// the ".sav" of the same save. An e-mail game uses ".pbm" for both.
const char* load_save_list_extension(int command)
{
    return command == LOAD_SAVE_EMAIL_FILE ? ".pbm" : ".saf";
}

const char* load_save_result_extension(int command)
{
    return command == LOAD_SAVE_EMAIL_FILE ? ".pbm" : ".sav";
}

// Keeps the cursor between 0 and the text's length, which the drawing and typing code rely on.
void name_field_key(SaveNameField* f, int key)
{
    const int length = field_length(*f);
    switch (key) {
    case KEY_HOME: f->cursor = 0; break;
    case KEY_END:
        f->cursor = length;
        break;
    case KEY_LEFT: f->cursor = std::max(0, f->cursor - 1); break;
    case KEY_RIGHT:
        f->cursor = std::min(f->cursor + 1, length);
        break;
    case KEY_DELETE:
        if (f->cursor < length) {
            // The bytes moved include the terminator: in "ABCD" with the cursor at 1, the three
            // bytes "CD" and zero move down and leave "ACD".
            std::memmove(f->text + f->cursor, f->text + f->cursor + 1, static_cast<std::size_t>(length - f->cursor));
        }
        break;
    default: break;
    }
}

int name_field_char(SaveNameField* f, int character)
{
    const int length = field_length(*f);
    if (character == KEY_BACKSPACE) {
        // The character before the cursor goes; what follows it moves up and stays.
        if (f->cursor > 0) {
            // In "ABCD" with the cursor at 2, the three bytes "CD" and zero move to place 1,
            // giving "ACD" with the cursor at 1.
            std::memmove(f->text + f->cursor - 1, f->text + f->cursor, static_cast<std::size_t>(length - f->cursor) + 1);
            --f->cursor;
        }
        // A backspace at the start changes nothing but still counts as taken, which clears the
        // refusal mark.
        return NAME_FIELD_KEPT;
    }
    // Control characters (Return, Escape, Tab) are the screen's keys, not the field's.
    if (character < ' ' || character == 0x7F) {
        return NAME_FIELD_IGNORED;
    }
    // Past the eighth character there is no room: the key is refused, and
    // nothing typed before it changes.
    if (!is_name_character(character) || f->cursor >= LOAD_SAVE_NAME_LEN) {
        return NAME_FIELD_REFUSED;
    }
    // Typing replaces the character at the cursor and does not insert: "ABCD" with the cursor at 1
    // and an X gives "AXCD". At the end it appends, and the zero bytes kept behind the text
    // terminate it.
    f->text[f->cursor++] = static_cast<char>(character);
    return NAME_FIELD_KEPT;
}

bool read_save_info(const std::string& folder, const std::string& file_name, int command, SaveEntry* entry,
                    std::string* error)
{
    *entry = SaveEntry{};
    // The listed file gives only the base name; the settings are always read from the ".saf" of
    // that name.
    entry->name = base_name(file_name);
    const std::string settings = folder_file(folder, entry->name + ".saf");
    if (settings.empty()) {
        // An e-mail game may arrive without settings, so it is listed at turn 0 with no full name
        // or picture. For other commands the missing file is an error.
        if (command == LOAD_SAVE_EMAIL_FILE) {
            entry->turn = 0;
            return true;
        }
        *error = folder + "/" + entry->name + ".saf: not found";
        return false;
    }
    return read_settings_lines(settings, entry, error);
}

std::vector<SaveEntry> read_save_entries(const std::string& folder, int command, std::vector<std::string>* notices)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be read gives an empty list, and an error on the way ends the walk with
    // the names found so far. Neither adds a notice.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the walk.
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        if (ends_with_no_case(name, load_save_list_extension(command))) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        // Names that differ only in case are ordered by their exact bytes, so the list does not
        // depend on the order the folder gives them in.
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<SaveEntry> entries;
    int left_out = 0;
    for (const std::string& name : names) {
        SaveEntry e;
        std::string error;
        if (!read_save_info(folder, name, command, &e, &error)) {
            // A save whose settings vanished or are damaged is not listed.
            if (notices) {
                notices->push_back("Not listed: " + error);
            }
            continue;
        }
        // Tested after the settings are read, so damaged saves neither take up a place nor count
        // among those left out.
        if (static_cast<int>(entries.size()) == MAX_SAVE_ENTRIES) {
            ++left_out;
            continue;
        }
        entries.push_back(std::move(e));
    }
    if (left_out && notices) {
        notices->push_back("Only the first " + std::to_string(MAX_SAVE_ENTRIES) + " saved games are listed; " +
                           std::to_string(left_out) + " more are not.");
    }
    return entries;
}

void delete_saved_game(const char* name)
{
    // A null name becomes an empty one and is turned away below. Anything after the first dot is
    // dropped, so all files of the save are addressed by one base.
    const std::string base = base_name(name ? name : "");
    // Separators are refused as well, so only files directly in the save folder can be removed.
    if (base.empty() || !is_contained_name(base.c_str()) || base.find('/') != std::string::npos ||
        base.find('\\') != std::string::npos) {
        return;
    }
    const std::string folder = folder_host_path(load_save_folder());
    for (const char* extension : kSaveExtensions) {
        const std::string path = folder_file(folder, base + extension);
        if (!path.empty()) {
            // Errors are ignored for each file, so one that cannot be removed does not keep the
            // others from going.
            std::error_code ec;
            (void)std::filesystem::remove(path, ec);
        }
    }
}

LParam LoadSaveWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if ((message >= MSG_FIRST_MOUSE && message <= MSG_LAST_MOUSE) || message == MSG_REPEAT_TICK) {
        // The controls see the click first, so the list's selection is up to date when
        // double_click_row compares it with the row under the pointer.
        const LParam answer = ui_route_mouse_message(g.controls, window, message, wparam, lparam);
        if (message == MSG_LEFT_DOUBLE) {
            double_click_row(point_param_x(lparam), point_param_y(lparam));
        }
        // Plain mouse moves and repeat ticks do not redraw the panel here.
        if (message == MSG_LEFT_DOWN || message == MSG_LEFT_DOUBLE || message == MSG_LEFT_UP) {
            redraw(window);
        }
        return answer;
    }
    switch (message) {
    case MSG_CREATE: init_load_save_window(window); return 0;
    case MSG_DESTROY: end_load_save_window(); return 0;
    case MSG_HIT_TEST: return ui_route_mouse_message(g.controls, window, message, wparam, lparam);
    // Reports the background as erased. The panel is painted over in one piece, and clearing it
    // first would flicker.
    case MSG_ERASE_BACKGROUND: return 1;
    case MSG_PAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        // At shutdown nothing is drawn, but the paint is still begun and ended as a pair.
        if (!gShuttingDown) {
            draw_load_save_screen();
            show_panel(window);
        }
        end_paint(window, paint);
        return 0;
    }
    case MSG_KEY_DOWN:
        switch (static_cast<int>(wparam)) {
        case KEY_RETURN: press_ok(); break;
        case KEY_ESCAPE: g.result = LOAD_SAVE_CANCELLED; break;
        case KEY_HOME:
        case KEY_END:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_DELETE:
            name_field_key(&g.field, static_cast<int>(wparam));
            g.refused = 0;
            break;
        // Other keys leave without a redraw; letters and digits arrive separately as MSG_CHAR.
        default: return 0;
        }
        redraw(window);
        return 0;
    case MSG_CHAR: {
        // A refusal sounds, and the cursor's mark turns red until the next key the field takes.
        const int answer = name_field_char(&g.field, static_cast<int>(wparam));
        if (answer == NAME_FIELD_REFUSED) {
            play_sound_effect(SFX_REFUSED, 1);
        }
        // Keys that are not the field's, such as Return, leave the mark in its present colour.
        if (answer != NAME_FIELD_IGNORED) {
            g.refused = answer == NAME_FIELD_REFUSED ? 1 : 0;
        }
        redraw(window);
        return 0;
    }
    case MSG_USER + 3: invalidate_window(window, nullptr, 0); return 0;
    case MSG_CONTROL_PRESSED:
        // The command may change the name, the list or the result, so the panel is redrawn
        // whatever it was.
        run_command(static_cast<int>(wparam));
        redraw(window);
        return 0;
    default: return default_window_procedure(window, message, wparam, lparam);
    }
}

int run_load_save_window(WindowHandle parent)
{
    if (hwndLoadSave != NO_WINDOW) {
        // One screen at a time: the second is refused and the first stays as it is.
        (void)tarni_log(TRACE_GENERAL, "Trying to put up a load and save screen with one already up");
        return LOAD_SAVE_CANCELLED;
    }
    register_screen_window_classes();
    // The last run's result is still in place, and left there it would end the new loop at once.
    g.result = LOAD_SAVE_RUNNING;
    const WindowHandle window =
        // Over the frame it keeps its own pixels: the battle screen's windows
        // repainting beneath (the unit panels after the resupply) never cover it.
        create_window(kClassName, "", WINDOW_POPUP | WINDOW_LAYERED, 0, 0, kWindowWidth, kWindowHeight, parent, 0, 0);
    if (window == NO_WINDOW) {
        (void)tarni_log(TRACE_GENERAL, "The load and save screen's window could not be made");
        return LOAD_SAVE_CANCELLED;
    }
    hwndLoadSave = window;
    // The input mode is put back after the loop to whatever it was, not to a fixed mode.
    const int saved_mode = input_mode;
    input_mode = INPUT_LOAD_SAVE;
    refresh_mouse_cursor();
    hide_game_cursor();
    (void)show_window(window, 1);
    update_window(window);
    bring_window_to_top(window);
    (void)set_active_window(window);
    (void)set_focus(window);
    // Asked only after the window is shown and has the focus, so the box comes up over a finished
    // panel.
    show_list_notices();

    ModalLoop loop;
    loop.window = window;
    loop.filter = MODAL_DROP_OTHER_MESSAGES;
    loop.idle_wait_ms = kIdleWaitMs;
    loop.finished = loop_finished;
    const int how = run_modal_loop(loop);
    // A program quit or a window that vanished counts as a cancel, so callers never see
    // LOAD_SAVE_RUNNING.
    const int result = how == MODAL_QUIT || g.result == LOAD_SAVE_RUNNING ? LOAD_SAVE_CANCELLED : g.result;

    show_game_cursor();
    input_mode = saved_mode;
    refresh_mouse_cursor();
    // The window may already have been destroyed during the loop. Destroying it here frees the
    // controls and restores the screen.
    if (is_window(window)) {
        destroy_window(window);
    }
    hwndLoadSave = NO_WINDOW;
    return result;
}

int run_load_save_screen(WindowHandle parent, char* out_name, int out_size, int command, int cursor_mode, int remap,
                         const char* default_picture)
{
    // Tested before anything is stored, so a second call cannot change the command or picture of
    // the screen already up.
    if (hwndLoadSave != NO_WINDOW) {
        (void)tarni_log(TRACE_GENERAL, "Trying to put up a load and save screen with one already up");
        return LOAD_SAVE_CANCELLED;
    }
    g.command = command;
    load_save_cursor = cursor_mode;
    g.remap = remap;
    g_data.default_picture = default_picture ? default_picture : "";
    // The overview window is hidden while the panel is up, and comes back only if it was visible
    // before.
    const int overview_hidden = hwndOverview && is_window_visible(hwndOverview) ? 1 : 0;
    if (overview_hidden) {
        (void)show_window(hwndOverview, 0);
    }
    const int result = run_load_save_window(parent);
    // Checked again, because the overview window may have been destroyed while the loop ran.
    if (overview_hidden && is_window(hwndOverview)) {
        (void)show_window(hwndOverview, 1);
        send_window_message(hwndOverview, MSG_MAP_REDRAW, 0, 0);
        refresh_map_window(1);
    }
    if (result == LOAD_SAVE_CANCELLED) {
        return LOAD_SAVE_CANCELLED;
    }
    // The window is gone by now, but the field and the row's full name are still held. The base
    // name is cut at its first dot before the extension goes on.
    const std::string name = base_name(acted_name(g.field)) + load_save_result_extension(command);
    // One byte more than the name is needed for its terminator: "ABCDEFGH.sav" takes 13. A buffer
    // that is too small gives a cancel, not a shortened name that could mean another save.
    if (!out_name || out_size <= static_cast<int>(name.size())) {
        return LOAD_SAVE_CANCELLED;
    }
    (void)std::snprintf(out_name, static_cast<std::size_t>(out_size), "%s", name.c_str());
    return LOAD_SAVE_ACCEPTED;
}

const SaveNameField& load_save_name_field()
{
    return g.field;
}

// Refers to the live list, which is refilled after a deletion and emptied when the window goes.
// Callers should not keep rows from it.
const std::vector<SaveEntry>& load_save_entries()
{
    return g_data.entries;
}

int load_save_selected_row()
{
    return selected_row();
}

void reset_load_save_screen()
{
    // The window goes while g and g_data are still whole, since its destruction reads both.
    if (hwndLoadSave != NO_WINDOW && is_window(hwndLoadSave)) {
        destroy_window(hwndLoadSave);
    }
    hwndLoadSave = NO_WINDOW;
    // Covers controls and sprites whose window went without cleaning up. After a normal end the
    // sprite pointer is already null, so the table is not freed twice.
    g.controls = ui_free_controls(g.controls);
    if (g.scroll_sprites) {
        free_sprite_table(g.scroll_sprites);
    }
    // Comes last, since it overwrites the pointers freed above.
    g = ScreenState{};
    g_data = ScreenData{};
}
RESET_ENTRY(reset_load_save_screen);
