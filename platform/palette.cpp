// The game palette over the display's 256 colours.
//
// The display behaves as a 256-colour screen whose fixed colours cannot be
// changed: entries 0-9 and 246-255 always show the fixed colours, and an
// entry of the game palette reaches the display only when it is marked
// reserved, which is what lets animation change the picture colours alone.
#include "platform/palette.h"

#include <cstring>

#include "platform/display.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/support_helpers.h"

// Carries colours from the game's tables to the display through three arrays. New 6-bit colours go
// into game_palette_entries and, in blue, green, red order, into wing_color_table; animate_palette
// then copies them into g_logical where the entry is reserved, and show_entry sends that entry to
// the display. init_palette has to run first: until it sets hPalette, set_palette_range fills the
// tables but the display stays as it was. The colour cycle and the fade take the same path, which
// leaves the fixed entries on the display alone.
int hPalette = 0;
PaletteEntry game_palette_entries[256];
ColorTableEntry wing_color_table[256];
Palette picture_palette;
Palette working_palette;
int called_once_only = 0;

namespace {

// The number of fixed colours of the display.
constexpr int kDisplayStaticColors = 2 * STATIC_COLORS_PER_END;

constexpr DisplayColor kLowStatic[STATIC_COLORS_PER_END] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr DisplayColor kHighStatic[STATIC_COLORS_PER_END] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

// The entries of the palette object the game palette handle stands for.
PaletteEntry g_logical[256];

bool is_static_entry(int i)
{
    return i < STATIC_COLORS_PER_END || i >= 256 - STATIC_COLORS_PER_END;
}

// Valid for fixed entries alone: 246 gives index 0 of the high table and 255 index 9, while an
// entry from 10 to 245 would give a negative index.
DisplayColor static_color(int i)
{
    return i < STATIC_COLORS_PER_END ? kLowStatic[i] : kHighStatic[i - (256 - STATIC_COLORS_PER_END)];
}

void show_static_colors()
{
    set_display_colors(0, STATIC_COLORS_PER_END, kLowStatic);
    set_display_colors(256 - STATIC_COLORS_PER_END, STATIC_COLORS_PER_END, kHighStatic);
}

void show_entry(int i, const PaletteEntry& e)
{
    if (!is_static_entry(i)) {
        const DisplayColor c{e.red, e.green, e.blue};
        set_display_colors(i, 1, &c);
    }
}

// Changes the colours of the palette object's reserved entries, which the
// display shows at once; other entries keep their colour.
void animate_palette(int first, int count, const PaletteEntry* entries)
{
    if (!hPalette) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        // create_identity_palette leaves the fixed entries without the reserved flag, so they are
        // passed over here. g_logical is indexed by entry number, the entries given from the start
        // of the range.
        if (!(g_logical[i].flags & PALETTE_RESERVED)) {
            continue;
        }
        g_logical[i].red = entries[k].red;
        g_logical[i].green = entries[k].green;
        g_logical[i].blue = entries[k].blue;
        show_entry(i, g_logical[i]);
    }
}

void set_color_table_entry(int i)
{
    wing_color_table[i] = {game_palette_entries[i].blue, game_palette_entries[i].green, game_palette_entries[i].red, 0};
}

}  // namespace

void clear_system_palette()
{
    const DisplayColor black[256] = {};
    set_display_colors(0, 256, black);
    // The black above covers all 256 entries, so the fixed colours have to be put back after it.
    show_static_colors();
}

// Starts from the colours the display shows, lays the given ones over the picture entries and puts
// the fixed ones at both ends. The result is left in game_palette_entries and g_logical; the 1
// returned just marks that a palette exists.
int create_identity_palette(const ColorTableEntry* colors, int count)
{
    count = count < 0 ? 0 : (count > 256 ? 256 : count);
    const int half = kDisplayStaticColors / 2;
    const DisplayColor* system = display_colors();
    for (int i = 0; i < 256; ++i) {
        game_palette_entries[i] = {system[i].red, system[i].green, system[i].blue, 0};
    }
    // The first and last ten of the given colours are not used: 256 colours fill entries 10 to
    // 245, 100 colours fill 10 to 89.
    for (int i = half; i <= count - half - 1; ++i) {
        game_palette_entries[i] = {colors[i].red, colors[i].green, colors[i].blue, PALETTE_RESERVED};
    }
    // Picture entries without a given colour keep the display's, yet become reserved so that
    // animation can change them later. With 100 colours these are 90 to 245; with 15, count - half
    // is 5 and the loop starts at 10; with 256 it does not run.
    for (int i = count - half <= half ? half : count - half; i <= 255 - half; ++i) {
        game_palette_entries[i].flags = PALETTE_RESERVED;
    }
    for (int i = 0; i < 256; ++i) {
        if (is_static_entry(i)) {
            const DisplayColor c = static_color(i);
            game_palette_entries[i].red = c.red;
            game_palette_entries[i].green = c.green;
            game_palette_entries[i].blue = c.blue;
        }
    }
    std::memcpy(g_logical, game_palette_entries, sizeof g_logical);
    return 1;
}

void set_static_system_palette(DeviceContext)
{
    show_static_colors();
}

void init_palette(const Palette& palette)
{
    if (called_once_only) {
        assert_failed(0, "called_once_only == no", __FILE__, __LINE__);
    }
    called_once_only = 1;
    ColorTableEntry colors[256];
    for (int i = 0; i < 256; ++i) {
        // Times 4 takes a 6-bit component to the byte range, 63 becoming 252. The order is turned
        // round because ColorTableEntry begins with blue.
        colors[i] = {static_cast<std::uint8_t>(palette.rgb[i][2] * 4), static_cast<std::uint8_t>(palette.rgb[i][1] * 4),
                     static_cast<std::uint8_t>(palette.rgb[i][0] * 4), 0};
    }
    delete_game_palette();
    hPalette = create_identity_palette(colors, 256);
    set_static_system_palette({});
    for (int i = 0; i < 256; ++i) {
        wing_color_table[i] = {g_logical[i].blue, g_logical[i].green, g_logical[i].red, 0};
    }
    // Sends the picture colours to the display, which create_identity_palette does not do. It
    // needs hPalette set above, or it returns at once.
    animate_palette(0, 256, game_palette_entries);
}

int set_palette_range(const Palette& palette, int first, int count)
{
    // A range reaching past either end is cut to the palette.
    int last = first + count;
    // last was worked out from the uncut first, so cutting the start does not move the end: first
    // -5 with count 10 sets entries 0 to 4.
    first = first < 0 ? 0 : first;
    last = last > 256 ? 256 : last;
    if (first >= last) {
        return 0;
    }
    for (int i = first; i < last; ++i) {
        // The source is indexed by entry number too, so the palette must hold its colours at their
        // final places, not from 0. The flags stay as they are.
        game_palette_entries[i].red = static_cast<std::uint8_t>(palette.rgb[i][0] * 4);
        game_palette_entries[i].green = static_cast<std::uint8_t>(palette.rgb[i][1] * 4);
        game_palette_entries[i].blue = static_cast<std::uint8_t>(palette.rgb[i][2] * 4);
        set_color_table_entry(i);
    }
    animate_palette(first, last - first, &game_palette_entries[first]);
    return 0;
}

void cycle_palette_colors()
{
    // Kept aside because the loop overwrites entry 72 first. Colours A, B, C, D become B, C, D, A;
    // the flags stay with their entries.
    const PaletteEntry first = game_palette_entries[72];
    for (int i = 72; i < 75; ++i) {
        game_palette_entries[i].red = game_palette_entries[i + 1].red;
        game_palette_entries[i].green = game_palette_entries[i + 1].green;
        game_palette_entries[i].blue = game_palette_entries[i + 1].blue;
    }
    game_palette_entries[75].red = first.red;
    game_palette_entries[75].green = first.green;
    game_palette_entries[75].blue = first.blue;
    for (int i = 72; i <= 75; ++i) {
        set_color_table_entry(i);
    }
    animate_palette(72, 4, &game_palette_entries[72]);
}

// Works on picture_palette itself, whose picture entries are left black afterwards, and returns
// after all 64 waits.
void fade_palette_to_black(int ms_per_step)
{
    for (int step = 0; step < 64; ++step) {
        for (int i = FIRST_PICTURE_COLOR; i < FIRST_PICTURE_COLOR + PICTURE_COLOR_COUNT; ++i) {
            for (std::uint8_t& component : picture_palette.rgb[i]) {
                // Stopping at 0 keeps the byte from wrapping to 255. A component of 10 is black
                // after 10 steps and one of 63 after 63, so dark parts go out first.
                if (component != 0) {
                    --component;
                }
            }
        }
        set_palette_range(picture_palette, FIRST_PICTURE_COLOR, PICTURE_COLOR_COUNT);
        busy_wait_ms(ms_per_step);
    }
}

int setup_color_cycle(int, const Palette&, int, int, int)
{
    return 0;
}

void realize_palette(DeviceContext)
{
    if (!hPalette) {
        return;
    }
    for (int i = 0; i < 256; ++i) {
        // Sends the colours again from g_logical, for instance after the display was cleared.
        if (g_logical[i].flags & PALETTE_RESERVED) {
            show_entry(i, g_logical[i]);
        }
    }
}

void delete_game_palette()
{
    // The colours in g_logical stay, but animate_palette and realize_palette test the handle first
    // and then do nothing.
    hPalette = 0;
}

void reset_palette()
{
    hPalette = 0;
    called_once_only = 0;
    std::memset(game_palette_entries, 0, sizeof game_palette_entries);
    std::memset(wing_color_table, 0, sizeof wing_color_table);
    std::memset(g_logical, 0, sizeof g_logical);
    picture_palette = {};
    working_palette = {};
    clear_system_palette();
}

RESET_ENTRY(reset_palette);
