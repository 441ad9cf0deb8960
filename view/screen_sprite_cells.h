// The cells of the screen sprite sheets ("mouse01.lbm", "scrnpart.lbm",
// "weappart.lbm"), one table per sprite set: the cutters bind them and the art
// builder paints into exactly these rectangles.
#pragma once

#include <array>
#include <cstdint>

// One rectangle of a 640 x 480 sheet; transparent: colour 0 is not drawn.
struct SpriteCell {
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    std::int8_t transparent;
};

enum ScreenSheet : int {
    SHEET_MOUSE01 = 0,   // "mouse01.lbm"
    SHEET_SCRNPART = 1,  // "scrnpart.lbm"
    SHEET_WEAPPART = 2,  // "weappart.lbm"
    NUM_SCREEN_SHEETS = 3,
};
inline constexpr const char* screen_sheet_names[NUM_SCREEN_SHEETS] = {"mouse01.lbm", "scrnpart.lbm", "weappart.lbm"};

// The sets, in the order load_all_screen_sprites and the start-up cut them.
enum ScreenSpriteSet : int {
    SET_HEX_CURSORS = 0,
    SET_BUTTON_PIECES,
    SET_PANEL_TILES,
    SET_IN_GAME_BUTTONS,
    SET_WEAPON_STRIPS,
    SET_COMMANDER_FLAGS,
    SET_DUG_IN_MARKS,
    SET_NIGHT_UNITS,
    SET_COMBAT_EFFECTS,
    SET_SCREEN_PARTS,
    SET_SMALL_SCREEN_PARTS,
    SET_CONDITION_PICTURES,
    NUM_SCREEN_SPRITE_SETS,
};

namespace screen_cells_detail {

// n cells of w x h from (x, y), each step (dx, dy) further on.
template <std::size_t N>
constexpr std::array<SpriteCell, N> run(int x, int y, int dx, int dy, int w, int h, int t)
{
    std::array<SpriteCell, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = {static_cast<std::int16_t>(x + dx * static_cast<int>(i)),
                  static_cast<std::int16_t>(y + dy * static_cast<int>(i)), static_cast<std::int16_t>(w),
                  static_cast<std::int16_t>(h), static_cast<std::int8_t>(t)};
    }
    return out;
}

template <std::size_t A, std::size_t B>
constexpr std::array<SpriteCell, A + B> join(const std::array<SpriteCell, A>& a, const std::array<SpriteCell, B>& b)
{
    std::array<SpriteCell, A + B> out{};
    for (std::size_t i = 0; i < A; ++i) {
        out[i] = a[i];
    }
    for (std::size_t i = 0; i < B; ++i) {
        out[A + i] = b[i];
    }
    return out;
}

template <std::size_t A, std::size_t B, std::size_t... More>
constexpr auto join(const std::array<SpriteCell, A>& a, const std::array<SpriteCell, B>& b,
                    const std::array<SpriteCell, More>&... more)
{
    if constexpr (sizeof...(More) == 0) {
        return join(a, b);
    } else {
        return join(join(a, b), more...);
    }
}

template <std::size_t N>
constexpr std::array<SpriteCell, N> cells(const SpriteCell (&list)[N])
{
    std::array<SpriteCell, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = list[i];
    }
    return out;
}

// 40 weapon strips of 128 x 19 from (0, 199), five to a row.
constexpr std::array<SpriteCell, 40> weapon_strips()
{
    std::array<SpriteCell, 40> out{};
    for (int i = 0; i < 40; ++i) {
        out[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(128 * (i % 5)),
                                            static_cast<std::int16_t>(199 + 19 * (i / 5)), 128, 19, 1};
    }
    return out;
}

}  // namespace screen_cells_detail

namespace screen_cells {
using namespace screen_cells_detail;

inline constexpr auto hex_cursors = cells<6>({
    {455, 136, 70, 60, 1},  // shade by day
    {530, 136, 70, 60, 1},  // shade at night
    {181, 169, 24, 13, 1},  // the target arrow
    {0, 222, 27, 19, 1},    // the move arrow
    {290, 137, 71, 61, 1},  // full-size hex outline
    {370, 164, 36, 31, 1},  // half-size hex outline
});
inline constexpr auto button_pieces = run<9>(0, 168, 20, 0, 20, 22, 1);
inline constexpr auto panel_tiles = run<9>(0, 136, 32, 0, 32, 32, 1);
inline constexpr auto in_game_buttons =
    join(cells<6>({{302, 1, 27, 35, 1},
                   {329, 1, 27, 35, 1},
                   {356, 1, 27, 35, 1},
                   {383, 1, 27, 35, 1},
                   {302, 37, 35, 18, 1},
                   {337, 37, 35, 18, 1}}),
         run<6>(97, 61, 36, 0, 36, 19, 1), run<6>(97, 82, 36, 0, 36, 19, 1),
         cells<2>({{370, 137, 35, 18, 1}, {405, 137, 35, 18, 1}}), run<4>(81, 352, 35, 0, 35, 22, 1),
         cells<2>({{491, 30, 35, 18, 1}, {491, 8, 35, 18, 1}}), run<4>(296, 352, 23, 0, 23, 36, 1),
         run<4>(389, 352, 36, 0, 36, 23, 1),
         cells<11>({{200, 236, 34, 19, 1},
                    {235, 236, 34, 19, 1},
                    {235, 257, 34, 19, 1},
                    {271, 236, 34, 19, 1},
                    {271, 257, 34, 19, 1},
                    {273, 283, 34, 19, 1},
                    {237, 283, 34, 19, 1},
                    {201, 283, 34, 19, 1},
                    {17, 205, 34, 19, 1},
                    {53, 205, 34, 19, 1},
                    {89, 205, 34, 19, 1}}));
inline constexpr auto weapon_strip_cells = weapon_strips();
// Big flags of side 0 and 1, then small flags of side 0 and 1.
inline constexpr auto commander_flags = join(run<2>(76, 0, 59, 0, 59, 60, 1), run<2>(76, 60, 10, 0, 10, 11, 1));
inline constexpr auto dug_in_marks = cells<2>({{314, 61, 19, 6, 1}, {314, 68, 19, 6, 1}});
// The second cell runs one column past the sheet; the cutter clips it.
inline constexpr auto night_units = cells<2>({{198, 0, 64, 52, 1}, {577, 49, 64, 52, 1}});
inline constexpr auto combat_effects = cells<6>({
    {0, 0, 76, 95, 1},     // smoke 0
    {196, 0, 37, 41, 1},   // smoke 1
    {16, 386, 55, 67, 1},  // bursts
    {86, 386, 55, 67, 1},
    {170, 399, 27, 32, 1},  // flashes
    {206, 399, 27, 32, 1},
});
inline constexpr auto screen_parts =
    join(cells<2>({{0, 0, 320, 72, 0}, {320, 0, 320, 72, 0}}),                    // unit-box backdrops
         run<6>(0, 95, 69, 0, 69, 58, 0),                                         // portrait frames
         run<4>(0, 153, 145, 0, 145, 60, 0), run<2>(0, 213, 145, 0, 145, 60, 0),  // panels
         run<6>(0, 273, 75, 0, 75, 34, 0),                                        // large buttons
         run<6>(0, 307, 74, 0, 74, 25, 0),                                        // small buttons
         cells<6>({{552, 95, 28, 18, 0},
                   {552, 113, 28, 17, 0},
                   {552, 130, 28, 17, 0},
                   {580, 95, 28, 18, 0},
                   {580, 113, 28, 17, 0},
                   {580, 130, 28, 17, 0}}),                                       // the unit box's row icons
         cells<2>({{608, 95, 3, 52, 0}, {608, 95, 3, 52, 0}}),                    // gauge backdrop
         cells<3>({{614, 95, 3, 1, 0}, {617, 95, 3, 1, 0}, {620, 95, 3, 1, 0}}),  // gauge pips
         cells<2>({{624, 95, 4, 1, 0}, {628, 95, 4, 1, 0}}),                      // bar pips
         cells<4>({{478, 95, 18, 10, 1}, {496, 95, 18, 10, 1}, {516, 95, 18, 10, 1}, {534, 95, 18, 10, 1}}),  // stars
         cells<4>({{614, 96, 5, 12, 1}, {619, 96, 5, 12, 1}, {627, 96, 5, 12, 1}, {632, 96, 5, 12, 1}}),      // supply
         cells<2>({{415, 96, 8, 8, 1}, {423, 96, 8, 8, 1}}),                                                  // records
         cells<8>({{3, 50, 111, 23, 0},
                   {114, 50, 80, 23, 0},
                   {194, 72, 257, 23, 0},
                   {451, 50, 194, 23, 0},
                   {3, 50, 191, 23, 0},
                   {194, 449, 257, 23, 0},
                   {451, 50, 114, 23, 0},
                   {566, 50, 80, 23, 0}}),  // bar backdrops
         cells<7>({{74, 307, 74, 25, 0},
                   {148, 307, 74, 25, 0},
                   {222, 307, 74, 25, 0},
                   {222, 333, 74, 25, 0},
                   {74, 333, 74, 25, 0},
                   {148, 333, 74, 25, 0},
                   {0, 307, 74, 25, 0}}));  // special-order buttons
inline constexpr auto small_screen_parts = run<8>(290, 213, 28, 0, 28, 16, 1);
// Condition bars (day row 187, night row 240), then unit types (day row 313,
// night row 366), 13 of side 0 from x 0 and 13 of side 1 from x 260.
inline constexpr auto condition_pictures =
    join(run<24>(0, 187, 20, 0, 20, 52, 1), run<24>(0, 240, 20, 0, 20, 52, 1), run<13>(0, 313, 20, 0, 20, 52, 1),
         run<13>(260, 313, 20, 0, 20, 52, 1), run<13>(0, 366, 20, 0, 20, 52, 1), run<13>(260, 366, 20, 0, 20, 52, 1));

}  // namespace screen_cells

// One set: its sheet, its room and its cells.
struct ScreenSpriteSetCells {
    const char* name;
    int sheet;
    int room;
    const SpriteCell* cells;
    int count;
};

inline constexpr ScreenSpriteSetCells screen_sprite_set_cells[NUM_SCREEN_SPRITE_SETS] = {
    {"hex cursors", SHEET_MOUSE01, 20, screen_cells::hex_cursors.data(),
     static_cast<int>(screen_cells::hex_cursors.size())},
    {"button pieces", SHEET_MOUSE01, 10, screen_cells::button_pieces.data(),
     static_cast<int>(screen_cells::button_pieces.size())},
    {"panel frame tiles", SHEET_MOUSE01, 10, screen_cells::panel_tiles.data(),
     static_cast<int>(screen_cells::panel_tiles.size())},
    {"in-game buttons", SHEET_MOUSE01, 51, screen_cells::in_game_buttons.data(),
     static_cast<int>(screen_cells::in_game_buttons.size())},
    {"weapon strips", SHEET_MOUSE01, 40, screen_cells::weapon_strip_cells.data(),
     static_cast<int>(screen_cells::weapon_strip_cells.size())},
    {"commander flags", SHEET_MOUSE01, 4, screen_cells::commander_flags.data(),
     static_cast<int>(screen_cells::commander_flags.size())},
    {"dug-in marks", SHEET_MOUSE01, 2, screen_cells::dug_in_marks.data(),
     static_cast<int>(screen_cells::dug_in_marks.size())},
    {"night unit pictures", SHEET_MOUSE01, 2, screen_cells::night_units.data(),
     static_cast<int>(screen_cells::night_units.size())},
    {"combat effects", SHEET_MOUSE01, 6, screen_cells::combat_effects.data(),
     static_cast<int>(screen_cells::combat_effects.size())},
    {"screen parts", SHEET_SCRNPART, 72, screen_cells::screen_parts.data(),
     static_cast<int>(screen_cells::screen_parts.size())},
    {"small screen parts", SHEET_SCRNPART, 8, screen_cells::small_screen_parts.data(),
     static_cast<int>(screen_cells::small_screen_parts.size())},
    {"condition pictures", SHEET_WEAPPART, 106, screen_cells::condition_pictures.data(),
     static_cast<int>(screen_cells::condition_pictures.size())},
};

static_assert(screen_cells::in_game_buttons.size() == 45);
static_assert(screen_cells::screen_parts.size() == 64);
static_assert(screen_cells::condition_pictures.size() == 100);
