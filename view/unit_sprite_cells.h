// The layout of the sixteen unit sheets, shared by the unit sprite cutter and
// the art builder: which sheet holds a sprite kind, the cell of each kind,
// stacking, formation and strength class, and which slots are filled.
#pragma once

#include <cstddef>
#include <cstdio>

inline constexpr int NUM_UNIT_SPRITE_KINDS = 16;
inline constexpr int UNIT_SLOTS_PER_KIND = 96;
inline constexpr int NUM_UNIT_SPRITE_SLOTS = NUM_UNIT_SPRITE_KINDS * UNIT_SLOTS_PER_KIND;
inline constexpr int NUM_UNIT_SHEETS = 16;
inline constexpr int KINDS_PER_UNIT_SHEET = 4;
inline constexpr int UNIT_FORMATIONS = 4;
inline constexpr int UNIT_STRENGTH_CLASSES = 3;
// Formation 2 is the routed picture, formation 3 the hex's unit marker.
inline constexpr int FORMATION_ROUTED_PICTURE = 2;
inline constexpr int FORMATION_MARKER_PICTURE = 3;
inline constexpr int UNIT_CELL_WIDTH = 70;
inline constexpr int UNIT_CELL_HEIGHT = 60;
inline constexpr int HALF_UNIT_CELL_WIDTH = 35;
inline constexpr int HALF_UNIT_CELL_HEIGHT = 30;
inline constexpr int UNIT_SHEET_WIDTH = 640;
inline constexpr int UNIT_SHEET_HEIGHT = 480;
inline constexpr int HALF_UNIT_SHEET_WIDTH = 320;
inline constexpr int HALF_UNIT_SHEET_HEIGHT = 240;

// kind x 96 + side x 48 + zoom x 24 + stacked x 12 + formation x 3 + strength.
constexpr int unit_sprite_slot_number(int kind, int side, int zoom, int stacked, int formation, int strength)
{
    return kind * UNIT_SLOTS_PER_KIND + side * 48 + zoom * 24 + stacked * 12 + formation * 3 + strength;
}

// Whether the sheets hold a picture for the slot: kinds 0 to 12, kind 10 for
// side 1 only, kinds 8 to 10 only alone and at strength 0, the routed and
// marker pictures only at strength 0.
constexpr bool unit_cell_filled(int kind, int side, int stacked, int formation, int strength)
{
    if (kind < 0 || kind > 12 || side < 0 || side > 1 || stacked < 0 || stacked > 1 || formation < 0 ||
        formation >= UNIT_FORMATIONS || strength < 0 || strength >= UNIT_STRENGTH_CLASSES) {
        return false;
    }
    if (kind == 10 && side != 1) {
        return false;
    }
    if (kind >= 8 && kind <= 10 && (stacked != 0 || strength != 0)) {
        return false;
    }
    return formation < 2 || strength == 0;
}

// The cell column of a formation and strength class: 0-2 and 3-5 for the two
// formations by strength, 6 routed, 7 the marker.
constexpr int unit_cell_column(int formation, int strength)
{
    return formation < 2 ? formation * 3 + strength : 4 + formation;
}
// The cell row of a kind in its sheet, alone or stacked.
constexpr int unit_cell_row(int kind, int stacked)
{
    return (kind % KINDS_PER_UNIT_SHEET) * 2 + stacked;
}

// Sheets in cutting order: side 1 full "north%d", side 1 half "N%d", side 0
// full "south%d", side 0 half "S%d", each numbered 1 to 4; sheet d holds the
// kinds 4 (d - 1) to 4 (d - 1) + 3.
struct UnitSheet {
    int side;
    int zoom;
    int number;  // 1 to 4

    constexpr int width() const { return zoom ? HALF_UNIT_SHEET_WIDTH : UNIT_SHEET_WIDTH; }
    constexpr int height() const { return zoom ? HALF_UNIT_SHEET_HEIGHT : UNIT_SHEET_HEIGHT; }
    constexpr int cell_width() const { return zoom ? HALF_UNIT_CELL_WIDTH : UNIT_CELL_WIDTH; }
    constexpr int cell_height() const { return zoom ? HALF_UNIT_CELL_HEIGHT : UNIT_CELL_HEIGHT; }
};
constexpr UnitSheet unit_sheet(int index)
{
    const int group = index / 4;  // 0 north, 1 N, 2 south, 3 S
    return {group < 2 ? 1 : 0, group % 2, index % 4 + 1};
}
// The sheet's file name into a buffer of at least 16 characters.
inline void unit_sheet_name(const UnitSheet& sheet, char* name, int size)
{
    const char* stem = sheet.side == 1 ? (sheet.zoom ? "N" : "north") : (sheet.zoom ? "S" : "south");
    (void)std::snprintf(name, static_cast<std::size_t>(size), "%s%d.lbm", stem, sheet.number);
}

// Calls visit(kind, stacked, formation, strength, x, y) for every filled cell
// of the sheet, (x, y) its top-left pixel.
template <class Visit>
void for_each_filled_unit_cell(const UnitSheet& sheet, Visit visit)
{
    for (int k = 0; k < KINDS_PER_UNIT_SHEET; ++k) {
        const int kind = (sheet.number - 1) * KINDS_PER_UNIT_SHEET + k;
        for (int stacked = 0; stacked < 2; ++stacked) {
            for (int formation = 0; formation < UNIT_FORMATIONS; ++formation) {
                for (int strength = 0; strength < UNIT_STRENGTH_CLASSES; ++strength) {
                    if (unit_cell_filled(kind, sheet.side, stacked, formation, strength)) {
                        visit(kind, stacked, formation, strength, unit_cell_column(formation, strength) * sheet.cell_width(),
                              unit_cell_row(kind, stacked) * sheet.cell_height());
                    }
                }
            }
        }
    }
}
