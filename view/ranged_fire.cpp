// The fire of a ranged attack on the map: flash, burst, sounds, pauses, and the map put back.
#include "view/ranged_fire.h"

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "platform/sprite.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "rules/vok/formula_support.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/move_animation.h"
#include "view/screen_sprites.h"
#include "view/sound_view.h"
#include "view/vok/vok_map_view.h"

namespace {

// How far toward the enemy the muzzle flash stands from the hex's near edge.
constexpr int kFlashReach = 45;
constexpr int kHalfFlashReach = 18;

int first_unit_at(int hex)
{
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    if (!is_world_xy(column, row)) {
        return -1;
    }
    const WorldHex& h = gWorld[column][row];
    const int unit = h.num_units > 0 ? h.unit_num[0] : -1;
    return is_formula_unit(unit) ? unit : -1;
}

void bring_into_view(int hex)
{
    if (!is_hex_inside_view_margin(hex)) {
        follow_step(hex);
    }
}

// Shows the box of the screen buffer a combat effect's picture at (x, y)
// covers, cut to the view.
void show_effect_box(int effect, int x, int y)
{
    const Sprite& s = combat_effect_sprites[effect];
    int x1 = x;
    int y1 = y;
    int x2 = x + s.width;
    int y2 = y + s.height;
    clamp_rect_to_view(&x1, &y1, &x2, &y2);
    blit_box_to_window(screen_buffer, x1, y1, x2, y2);
}

// One combat effect over the map with its sound, shown for a moment, then
// the hexes under it drawn again and shown.
void show_effect(int effect, int hex, int x, int y, int sounding, int event)
{
    if (effect < combat_effect_count) {
        PutSprite(effect, combat_effect_sprites, screen_buffer, x, y, &clip_area, __FILE__, __LINE__);
    }
    VOK_play_unit_event_sound(sounding, event, 0);
    if (effect < combat_effect_count) {
        show_effect_box(effect, x, y);
    }
    busy_wait_ms(FIRE_PICTURE_MS);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    VOK_redraw_area_around_hex(hex, -1, &left, &top, &right, &bottom);
    clamp_rect_to_view(&left, &top, &right, &bottom);
    blit_box_to_window(screen_buffer, left, top, right, bottom);
}

}  // namespace

void show_ranged_fire(int firing_hex, int target_hex, int counter)
{
    (void)counter;
    const int gun = first_unit_at(firing_hex);
    if (!screen_buffer || gun < 0 || !VOK_is_unit_visible(gun)) {
        return;
    }
    const int sounding = is_formula_unit(CurrentUnit) ? CurrentUnit : gun;
    const int side = gUnitDataTable[gun].side == 1 ? 1 : 0;
    const int half = gZoomedOut ? 1 : 0;
    const int cell_width = half ? 35 : 70;
    const int cell_height = half ? 30 : 60;

    bring_into_view(firing_hex);
    int x = 0;
    int y = 0;
    hex_position_at_zoom(firing_hex, &x, &y);
    const Sprite& flash = combat_effect_sprites[EFFECT_FLASH + side];
    // Side 0 fires to the right, side 1 to the left.
    const int reach = half ? kHalfFlashReach : kFlashReach;
    const int muzzle = side == 0 ? x + reach : x + cell_width - reach;
    show_effect(EFFECT_FLASH + side, firing_hex, muzzle - flash.width / 2, y + cell_height / 2 - flash.height / 2,
                sounding, EVENT_FIRE);

    bring_into_view(target_hex);
    const int target = first_unit_at(target_hex);
    if (target >= 0 && gUnitDataTable[target].side != CurrentPlayer && VOK_is_unit_visible(target)) {
        EnemyHex = target_hex;
    }
    hex_position_at_zoom(target_hex, &x, &y);
    const int hit = half ? EFFECT_FLASH + 1 - side : EFFECT_BURST + side;
    const Sprite& burst = combat_effect_sprites[hit];
    show_effect(hit, target_hex, x + cell_width / 2 - burst.width / 2, y + cell_height / 2 - burst.height / 2, sounding,
                EVENT_HIT);
}

void show_battle_smoke(int hex)
{
    if (!screen_buffer || !is_hex_in_view(hex)) {
        return;
    }
    const int kind = gZoomedOut ? SMOKE_SMALL : SMOKE_LARGE;
    if (kind >= combat_effect_count) {
        return;
    }
    int x = 0;
    int y = 0;
    hex_position_at_zoom(hex, &x, &y);
    y -= 5;
    draw_smoke_sprite(kind, x, y);
    show_effect_box(kind, x, y);
}
