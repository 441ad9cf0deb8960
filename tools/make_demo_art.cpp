// The demo art builder: writes the game's demo pictures into a pictures folder.
#include <cstdio>
#include <string>

#include "tools/bar_button_art.h"
#include "tools/campaign_screen_art.h"
#include "tools/briefing_art.h"
#include "tools/chat_art.h"
#include "tools/cursor_art.h"
#include "tools/demo_art.h"
#include "tools/demo_palette.h"
#include "tools/list_screen_art.h"
#include "tools/main_screen_art.h"
#include "tools/intro_art.h"
#include "tools/load_save_art.h"
#include "tools/map_art.h"
#include "tools/palette_art.h"
#include "tools/report_art.h"
#include "tools/screen_sprite_art.h"
#include "tools/title_art.h"
#include "tools/unit_art.h"
#include "tools/unit_box_art.h"
#include "tools/overview_tile_art.h"
#include "tools/weapon_screen_art.h"

namespace {

// The screens' own sheets, one writer each.
using SheetWriter = bool (*)(const std::string& pics_folder, std::string* error);
// Entries run from top to bottom and the first failure stops the rest, so a writer that reuses
// another's output must stand below it.
const SheetWriter kSheetWriters[] = {
    write_main_screen_art,
    write_cursor_sheet,
    write_report_art,
    write_unit_sheets,
    write_unit_box_art,
    write_chat_sheet,
    write_bar_button_sheet,
    write_weapon_screen_art,
    [](const std::string& pics, std::string* error) {
        // This writer also needs the tile table, so a lambda supplies it; capturing nothing, the
        // lambda still converts to the plain SheetWriter pointer.
        return write_overview_tile_art(pics, IRONVALE_TILE_TABLE, error);
    },
    write_list_screen_art,  // after the chat: its sheet holds the chat cell too
    write_campaign_screen_art,
    write_briefing_art,
    write_load_save_art,
    write_title_art,
    write_intro_art,
    write_palette_sheet,
};

}  // namespace

// Returns 2 for a wrong argument count, 1 as soon as a writer fails and 0 when all have succeeded.
// Pictures written before a failure are not removed here.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        (void)std::fprintf(stderr, "usage: %s PICS_FOLDER [FONT_FOLDER]\n", argv[0]);
        return 2;
    }
    const std::string font_folder = argc == 3 ? argv[2] : DEFAULT_FONT_FOLDER;
    std::string error;
    Palette palette;
    // Must come before the calls below: write_map_art stores this palette in its pictures and
    // derives the night colours from it.
    make_demo_palette(&palette);
    // The || chain stops at the first failure, so the message printed belongs to the writer that
    // failed.
    if (!write_demo_art(argv[1], font_folder, &error) || !write_screen_sprite_art(argv[1], palette, &error) ||
        !write_map_art(argv[1], IRONVALE_TILE_TABLE, palette, &error)) {
        (void)std::fprintf(stderr, "make_demo_art: %s\n", error.c_str());
        return 1;
    }
    for (const SheetWriter write : kSheetWriters) {
        if (!write(argv[1], &error)) {
            (void)std::fprintf(stderr, "make_demo_art: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
