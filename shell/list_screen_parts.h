// What the battle and campaign lists and the next battle's choice draw
// alike: the parts sheet cut into its sprite tables, the frames and titles
// laid into the background, the description, the campaign's picture, the
// rows of a list, and the notices they put to the player.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap_font.h"
#include "platform/sprite.h"
#include "platform/window.h"
#include "shell/list_screen_cells.h"

// The parts sheet and its tables: the frames (first list, second list,
// description, overview), a push button's three looks, each flag's plain,
// hovered and pressed looks and its mask, and the five scroll parts.
struct ListScreenSprites {
    std::uint8_t* sheet = nullptr;
    Sprite* frames = nullptr;
    Sprite* buttons = nullptr;
    Sprite* flags = nullptr;
    Sprite* scroll = nullptr;
};
// Loads the sheet and cuts it; a sheet that cannot be read is warned of by
// name and leaves every table null (nothing of it is drawn).
void load_list_screen_sprites(ListScreenSprites* sprites);
void free_list_screen_sprites(ListScreenSprites* sprites);

// A frame cell (LIST_CELL_FIRST_LIST .. LIST_CELL_OVERVIEW) at its place of the buffer.
void draw_list_frame(const ListScreenSprites& sprites, int cell, std::uint8_t* buffer);
// A flag drawn plain or lit at its place.
void draw_list_flag(const ListScreenSprites& sprites, int side, bool lit, std::uint8_t* buffer);
// A title centred in the box, both ways, in dark ink.
void draw_list_title(std::uint8_t* buffer, const ListScreenBox& box, const char* text);
// The description box's text, inset by 4 pixels, left-justified in the button font.
void draw_list_description(const char* text);
// A list row's text 2 pixels in from its corner; the selected row's in light ink on its black.
void draw_list_row_text(const ClipBox& row, const BitmapFont* font, bool selected, const std::string& text);
// A campaign's 388 x 155 picture at (241, 98): the named file of the
// campaign folder, else the pictures folder's (a name without extension is
// tried with ".lbm"), its colours taken; a dark box when it cannot be read.
void draw_campaign_picture(const std::string& name);
// The box of the screen buffer put back from the background.
void restore_list_box(const ListScreenBox& box);
// The push buttons' caption slots, filled with their English texts when the
// string table has none; returns the slot of a caption (0 Options, 1 Back,
// 2 Load, 3 Start).
int list_caption_slot(int caption);

// A list screen's paint: the background, the controls, the screen's own
// parts (the description, the picture...), shown in the window.
struct UiControl;
void paint_list_screen(WindowHandle window, UiControl* controls, void (*parts)());
// As a list screen goes: the screen cleared and shown, unless the program is shutting down.
void clear_list_screen();

// A notice put to the player at this machine, the game cursor hidden meanwhile.
void show_list_notice(const char* caption, const char* text);
// What Start without a choice says: in state 993 the scenario's text, else the campaign's.
const char* choose_before_start_text();
// A slot's text of the string table, or the English text when it has none.
const char* list_slot_text(int slot, const char* fallback);
// A text field of a record, within its array even when unterminated.
std::string list_field_text(const char* field, std::size_t size);
