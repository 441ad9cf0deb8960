// The parts the list screens and the next battle's choice share.
#include "shell/list_screen_parts.h"

#include <algorithm>
#include <cstring>

#include "data/game_state.h"
#include "data/question_box.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "platform/hooks.h"
#include "platform/message_strings.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"
#include "view/generic_screen.h"

namespace {

constexpr int kPictureBlank = 20;  // a dark ground where a picture is missing

// A caption's string table slot and its English text. list_caption_slot stores the text pointer
// itself in MessageStrings, so the text must last as long as the program does, as a literal does.
struct CaptionSlot {
    int slot;
    const char* text;
};
// These two slots are read through list_slot_text, which falls back to the English text without
// writing it into the string table.
constexpr int kSlotChooseScenario = 499;
constexpr int kSlotChooseCampaign = 513;
constexpr const char* kChooseScenario = "Sir, you must choose a Flag and a Scenario before starting.\nMake sure the "
                                        "Options are to your liking,\nas some can only be set before the battle.";
constexpr const char* kChooseCampaign =
    "General, you must select a Flag and a Campaign before Starting.\nMake sure the "
    "Options are to your liking.\nSome choices can only be made prior to play.";

// A row's position is the caption number that list_caption_slot takes. Reordering the rows changes
// which caption a button gets, and a fifth row would need the clamp there widened.
constexpr CaptionSlot kCaptions[] = {{3390, "Options"}, {3391, "Back"}, {3392, "Load"}, {3393, "Start"}};

// Takes only the cell's place in the sheet. Its place on the screen is read from list_screen_cells
// again when the sprite is drawn.
SpriteCellRow cell_row(int cell, int transparent)
{
    const ListScreenCell& c = list_screen_cells[cell];
    return SpriteCellRow{c.x, c.y, c.width, c.height, transparent};
}

}  // namespace

void load_list_screen_sprites(ListScreenSprites* s)
{
    // Whatever an earlier load left goes first, so the same struct can be loaded again. The struct
    // must therefore start out with null pointers or hold an earlier load.
    free_list_screen_sprites(s);
    const char* path = host_hooks.find_pics_file(LIST_SHEET_NAME);
    // The null palette means the sheet's own colours are not asked for, unlike the campaign
    // picture's.
    s->sheet = path ? load_lbm_partial(path, SCREEN_ROWS, nullptr) : nullptr;
    // A file not found and a file that fails to load both end here. The tables are already null,
    // and the drawing functions test for that and draw nothing.
    if (!s->sheet) {
        (void)warning_message("The screen's picture \"pics\\%s\" cannot be read.", LIST_SHEET_NAME);
        return;
    }
    // The same order as the first four cell indices, which draw_list_frame relies on when it turns
    // a cell into a table index.
    const SpriteCellRow frames[] = {cell_row(LIST_CELL_FIRST_LIST, 0), cell_row(LIST_CELL_SECOND_LIST, 0),
                                    cell_row(LIST_CELL_DESCRIPTION, 0), cell_row(LIST_CELL_OVERVIEW, 1)};
    const SpriteCellRow buttons[] = {cell_row(LIST_CELL_BUTTON_UP, 0), cell_row(LIST_CELL_BUTTON_LIT, 0),
                                     cell_row(LIST_CELL_BUTTON_DOWN, 0)};
    // Four entries for each side, with the lit look third, so draw_list_flag finds it at side * 4
    // + 2.
    const SpriteCellRow flags[] = {cell_row(LIST_CELL_FLAG0_PLAIN, 0), cell_row(LIST_CELL_FLAG0_PLAIN, 0),
                                   cell_row(LIST_CELL_FLAG0_LIT, 0),   cell_row(LIST_CELL_FLAG0_PLAIN, 0),
                                   cell_row(LIST_CELL_FLAG1_PLAIN, 0), cell_row(LIST_CELL_FLAG1_PLAIN, 0),
                                   cell_row(LIST_CELL_FLAG1_LIT, 0),   cell_row(LIST_CELL_FLAG1_PLAIN, 0)};
    const SpriteCellRow scroll[] = {cell_row(LIST_CELL_SCROLL_UP, 0), cell_row(LIST_CELL_SCROLL_UP_PRESSED, 0),
                                    cell_row(LIST_CELL_SCROLL_THUMB, 0), cell_row(LIST_CELL_SCROLL_DOWN, 0),
                                    cell_row(LIST_CELL_SCROLL_DOWN_PRESSED, 0)};
    // The counts must match the lengths of the arrays above: 4 frames, 3 buttons, 8 flags and 5
    // scroll parts.
    s->frames = make_sprite_cells(frames, s->sheet, 4);
    s->buttons = make_sprite_cells(buttons, s->sheet, 3);
    s->flags = make_sprite_cells(flags, s->sheet, 8);
    s->scroll = make_sprite_cells(scroll, s->sheet, 5);
}

// Leaves every pointer null, so that a second call or a later draw finds nothing to use. A fresh
// struct passes through here too, because loading starts with this call.
void free_list_screen_sprites(ListScreenSprites* s)
{
    for (Sprite** table : {&s->frames, &s->buttons, &s->flags, &s->scroll}) {
        free_sprite_table(*table);
        *table = nullptr;
    }
    free_lbm_partial(s->sheet);
    s->sheet = nullptr;
}

void draw_list_frame(const ListScreenSprites& s, int cell, std::uint8_t* buffer)
{
    // A cell outside the four frames is ignored, because the frames table has no entry for it.
    if (s.frames && buffer && cell >= LIST_CELL_FIRST_LIST && cell <= LIST_CELL_OVERVIEW) {
        const ListScreenCell& c = list_screen_cells[cell];
        PutSprite(cell - LIST_CELL_FIRST_LIST, s.frames, buffer, c.screen_x, c.screen_y, nullptr, __FILE__, __LINE__);
    }
}

void draw_list_flag(const ListScreenSprites& s, int side, bool lit, std::uint8_t* buffer)
{
    if (s.flags && buffer && (side == 0 || side == 1)) {
        // The plain cell gives the place for both looks, since a flag's plain and lit cells share
        // the same screen position.
        const ListScreenCell& c = list_screen_cells[side == 0 ? LIST_CELL_FLAG0_PLAIN : LIST_CELL_FLAG1_PLAIN];
        // Side 1 lit gives 1 * 4 + 2 = 6, the lit entry of the second flag; side 0 plain gives 0.
        PutSprite(side * 4 + (lit ? 2 : 0), s.flags, buffer, c.screen_x, c.screen_y, nullptr, __FILE__, __LINE__);
    }
}

void draw_list_title(std::uint8_t* buffer, const ListScreenBox& b, const char* text)
{
    const BitmapFont* title = sheet2_font2 ? sheet2_font2 : button_font;
    if (!title || !buffer) {
        return;
    }
    const ClipBox box{b.left + 4, b.top, b.right - 4, b.bottom};
    // At least one line is counted, so the sum below always has a line's height to centre.
    const int lines = std::max(1, GetTextLineCount(text, title, &box));
    // In a box from 108 to 126 (19 rows), one line of an 11-row font starts at 108 + (19 - 11) / 2
    // = 112. Two such lines would start at 107, and the next line holds them at the box's top.
    const int top = b.top + (b.bottom - b.top + 1 - lines * get_font_height(title)) / 2;
    const ClipBox placed{b.left + 4, std::max(b.top, top), b.right - 4, b.bottom};
    DrawStringWrapped(INTERFACE_INK, text, title, buffer, &placed, ALIGN_CENTRE);
}

// Draws straight into the screen buffer, so it has to follow the background, as the parts step of
// paint_list_screen does.
void draw_list_description(const char* text)
{
    const ListScreenBox b = LIST_DESCRIPTION_BOX;
    const ClipBox box{b.left + 4, b.top + 4, b.right - 4, b.bottom - 4};
    const BitmapFont* font = button_font ? button_font : small_font;
    if (font && screen_buffer) {
        DrawStringWrapped(INTERFACE_INK, text, font, screen_buffer, &box, ALIGN_LEFT);
    }
}

// Sets only the ink. The dark ground of a selected row must already be there, and the row itself
// clips text that is too long.
void draw_list_row_text(const ClipBox& row, const BitmapFont* font, bool selected, const std::string& text)
{
    if (font && screen_buffer && !text.empty()) {
        DrawStringOneColour(selected ? INTERFACE_SELECTED_INK : INTERFACE_INK, text.c_str(), font, screen_buffer,
                            row.left + 2, row.top + 2, &row, 0);
    }
}

void draw_campaign_picture(const std::string& name)
{
    const ListScreenBox b = LIST_PICTURE_BOX;
    if (!screen_buffer) {
        return;
    }
    // The dark box is laid first, so every failure below leaves it standing.
    fill_box(screen_buffer, b.left, b.top, b.right, b.bottom, kPictureBlank, nullptr);
    const char* path = nullptr;
    // Each candidate is looked up in both folders before the next is tried, so the bare name in
    // the pictures folder wins over the name with ".lbm" in the campaign folder.
    for (const std::string& candidate : {name, name + ".lbm"}) {
        path = locate_data_file(candidate.c_str(), FOLDER_CAMPAIGN);
        path = path ? path : host_hooks.find_pics_file(candidate.c_str());
        if (path) {
            break;
        }
    }
    Palette palette{};
    // Only the rows the box can show are read: 252 - 98 + 1 = 155.
    std::uint8_t* picture = path ? load_lbm_partial(path, b.bottom - b.top + 1, &palette) : nullptr;
    // Returning here leaves the palette as it was, since no new colours were read.
    if (!picture) {
        tarni_log(TRACE_WARNING, "The campaign's picture \"%.100s\" cannot be read", name.c_str());
        return;
    }
    const int width = b.right - b.left + 1;
    for (int y = b.top; y <= b.bottom; ++y) {
        const int row = y - b.top;
        // The picture's rows lie a full screen pitch apart, so each copy takes the left 388 bytes
        // of a row and skips the rest.
        std::memcpy(screen_buffer + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + b.left,
                    picture + static_cast<std::ptrdiff_t>(row) * SCREEN_PITCH, static_cast<std::size_t>(width));
    }
    free_lbm_partial(picture);
    (void)set_palette_range(palette, FIRST_PICTURE_COLOR, PICTURE_COLOR_COUNT);
}

// Both buffers share one layout, so a single offset serves source and target. The box's right and
// bottom edges are inclusive and are copied too.
void restore_list_box(const ListScreenBox& b)
{
    if (!screen_buffer || !background_buffer) {
        return;
    }
    const int width = b.right - b.left + 1;
    for (int y = b.top; y <= b.bottom; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + b.left;
        std::memcpy(screen_buffer + at, background_buffer + at, static_cast<std::size_t>(width));
    }
}

int list_caption_slot(int caption)
{
    // A number out of range takes the nearest caption: -1 gives Options and 9 gives Start.
    const CaptionSlot& c = kCaptions[std::clamp(caption, 0, 3)];
    // Only an empty slot is filled, so a text from the string table is kept. The filled slot stays
    // filled for everything else that reads it.
    if (message_string(c.slot)[0] == '\0') {
        MessageStrings[c.slot] = c.text;
    }
    return c.slot;
}

void paint_list_screen(WindowHandle window, UiControl* controls, void (*parts)())
{
    PaintRecord paint;
    begin_paint(window, &paint);
    // Only the drawing is skipped at shutdown; begin_paint and end_paint stay paired.
    if (!gShuttingDown) {
        begin_full_screen_paint();
        ui_paint_controls(controls);
        // The screen's own parts come after the controls and so lie over them. The pointer is
        // called unchecked and must not be null.
        parts();
        show_full_screen(window);
    }
    end_paint(window, paint);
}

void clear_list_screen()
{
    if (!gShuttingDown && screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
}

// The text goes in as an argument of "%s", so a percent sign in it is printed as it stands. The
// answer is dropped because OK is the only button.
void show_list_notice(const char* caption, const char* text)
{
    hide_game_cursor();
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
    show_game_cursor();
}

const char* choose_before_start_text()
{
    return CurrentPhase == PHASE_BATTLE_LIST ? list_slot_text(kSlotChooseScenario, kChooseScenario)
                                             : list_slot_text(kSlotChooseCampaign, kChooseCampaign);
}

// Returns one of two pointers it does not own, the table's text or the caller's fallback, so the
// result must not be freed.
const char* list_slot_text(int slot, const char* fallback)
{
    const char* text = message_string(slot);
    return text[0] != '\0' ? text : fallback;
}

// A field of 13 bytes with no terminator gives all 13 characters; a shorter text ends at its zero
// byte.
std::string list_field_text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}
