// Hex lines over axial coordinates, the height test and spotting.
#include "rules/vok/line_of_sight.h"

#include <cstdlib>
#include <numeric>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "rules/vok/formula_support.h"

LosHex gLosHex[MAX_LOS_HEXES];
int gNumLosHexes = 0;
SCRATCH_STATE(gLosHex);
SCRATCH_STATE(gNumLosHexes);

namespace {

// The second axial coordinate of a hex: the row, shifted by half the columns
// to the right edge so that every hex line is straight in (column, z).
int axial_z(int x, int y)
{
    const int width = gMapDesc.xsize;
    return width % 2 == 0 ? y + (width - x) / 2 : y + (width - x - 1) / 2;
}

int row_of(int x, int z)
{
    const int width = gMapDesc.xsize;
    return width % 2 == 0 ? z - (width - x) / 2 : z - (width - x - 1) / 2;
}

int axial_distance(int dx, int dz)
{
    if ((dx > 0 && dz > 0) || (dx < 0 && dz < 0)) {
        return std::abs(dx + dz);
    }
    return std::abs(dx) > std::abs(dz) ? std::abs(dx) : std::abs(dz);
}

// a / b rounded to the nearest whole number, halves away from zero, in
// integers so that both machines get the same line.
int round_div(int a, int b)
{
    const int sign = (a < 0) != (b < 0) ? -1 : 1;
    const int q = (2 * std::abs(a) + std::abs(b)) / (2 * std::abs(b));
    return sign * q;
}

// a / (2 b) as floor and ceiling, for the points halfway between hexes.
int floor_div(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Walks the hexes of the line from one hex to another, without the first, in
// the order of the line built: the hexes the line runs through (those that a
// side pair replaces marked "skip"), then the side pairs of a line that runs
// between hexes. visit(row) returns false to stop the walk. At most
// MAX_LOS_HEXES hexes are walked, as the line built holds.
template <class Visit>
void walk_hex_line(int from_hex, int to_hex, Visit&& visit)
{
    int count = 0;
    bool going = true;
    const auto emit = [&](int x, int z, int spine, int skip) {
        if (going && count < MAX_LOS_HEXES) {
            ++count;
            going = visit(LosHex{x, row_of(x, z), z, spine, skip});
        }
    };
    // The two hexes on either side of the line at a point given in halves of
    // axial units (2x, 2z); at least one of the two is odd.
    const auto side_pair = [&](int x2, int z2) {
        const int fx = floor_div(x2, 2);
        const int fz = floor_div(z2, 2);
        const bool half_x = x2 % 2 != 0;
        const bool half_z = z2 % 2 != 0;
        if (half_x && half_z) {
            emit(fx + 1, fz, 1, 0);
            emit(fx, fz + 1, 1, 0);
        } else if (half_x) {
            emit(fx, z2 / 2, 1, 0);
            emit(fx + 1, z2 / 2, 1, 0);
        } else if (half_z) {
            emit(x2 / 2, fz, 1, 0);
            emit(x2 / 2, fz + 1, 1, 0);
        }
    };
    const int x0 = from_hex / 100;
    const int z0 = axial_z(x0, from_hex % 100);
    const int x1 = to_hex / 100;
    const int z1 = axial_z(x1, to_hex % 100);
    const int dx = x1 - x0;
    const int dz = z1 - z0;
    const int n = axial_distance(dx, dz);
    const bool between = !(n % 2 == 1 || dx == 0 || dz == 0 || dx + dz == 0);
    // The line runs along hex sides: at every odd step it passes between two hexes.
    const bool along_sides = between && (2 * dx + dz == 0 || dx == dz || dx + 2 * dz == 0);
    for (int i = 1; i <= n && going; ++i) {
        emit(x0 + round_div(i * dx, n), z0 + round_div(i * dz, n), 0, along_sides && i % 2 == 1 ? 1 : 0);
    }
    if (!between || !going) {
        return;
    }
    if (along_sides) {
        const int main_rows = count;
        for (int i = 1; i <= n && i <= main_rows && going; i += 2) {
            side_pair(2 * x0 + (2 * i * dx) / n, 2 * z0 + (2 * i * dz) / n);
        }
        return;
    }
    const int g = std::gcd(std::abs(dx), std::abs(dz));
    const int a = std::abs(dx) / g;
    const int b = std::abs(dz) / g;
    const bool same_sign = (dx >= 0) == (dz >= 0);
    const bool skip_halfway = (same_sign && (a + b) % 2 == 1) ||
                              (!same_sign && std::abs(dx) % 2 == 0 && b % 2 == 1 && std::abs(dz) > std::abs(dx)) ||
                              (!same_sign && std::abs(dz) % 2 == 0 && a % 2 == 1 && std::abs(dz) < std::abs(dx));
    if (skip_halfway) {
        return;
    }
    // Halfway between the hexes the line crosses at their centres.
    for (int k = 0; k < g && going; ++k) {
        side_pair(2 * x0 + (2 * k + 1) * (dx / g), 2 * z0 + (2 * k + 1) * (dz / g));
    }
}

int height_of(int x, int y)
{
    const WorldHex& h = gWorld[x][y];
    return h.elevation + (feature_set_adds_height(h.features) ? 1 : 0);
}

// Whether one hex of the line blocks the sight between the high and low ends.
bool blocks(const LosHex& row, int hx, int hy, int lx, int ly, int high, int low)
{
    const int d_high = get_hex_distance_xy(row.x, row.y, hx, hy);
    const int d_low = get_hex_distance_xy(row.x, row.y, lx, ly);
    if (d_high == 0 || d_low == 0) {
        return false;
    }
    if (row.x < 0 || row.y < 0 || row.x >= VOK_MAX_MAP_X || row.y >= VOK_MAX_MAP_Y) {
        return false;
    }
    const int h = height_of(row.x, row.y);
    if (h > high) {
        return true;
    }
    if (h <= low) {
        return false;
    }
    if (h == high) {
        return !((h - low) * d_high < d_low);
    }
    if (high == low) {
        assert_failed(0, "HH!=LH", __FILE__, __LINE__);
        return false;
    }
    return !((h - low) * d_high <= (high - h) * d_low);
}

bool on_map(const UnitData& u)
{
    return u.arrival_turn <= 0 && u.hex >= 0;
}

// Whether unit "from" sees the hex: within its sight range and, with line of
// sight on, along a clear line.
bool sees(int from, int hex)
{
    const UnitData& u = gUnitDataTable[from];
    if (get_hex_distance(u.hex, hex) > VOK_unit_sight_range(from)) {
        return false;
    }
    return !LOS || VOK_unit_line_of_sight_to_hex(from, hex);
}

// Marks the enemies that the unit newly sees; whether it saw any.
bool spot_from(int unit)
{
    bool any = false;
    const UnitData& u = gUnitDataTable[unit];
    for (int e = 0; e < gNumUnits; ++e) {
        UnitData& enemy = gUnitDataTable[e];
        if (enemy.side == u.side || !on_map(enemy) || enemy.spotted) {
            continue;
        }
        if (sees(unit, enemy.hex)) {
            enemy.spotted = 1;
            any = true;
        }
    }
    return any;
}

}  // namespace

int get_hex_distance_xy(int x1, int y1, int x2, int y2)
{
    return axial_distance(x2 - x1, axial_z(x2, y2) - axial_z(x1, y1));
}

int get_hex_distance(int hex_a, int hex_b)
{
    return get_hex_distance_xy(hex_a / 100, hex_a % 100, hex_b / 100, hex_b % 100);
}

void VOK_build_hex_line(int from_hex, int to_hex, int /*display*/)
{
    gNumLosHexes = 0;
    walk_hex_line(from_hex, to_hex, [](const LosHex& row) {
        gLosHex[gNumLosHexes++] = row;
        return true;
    });
}

namespace {

// The height test, fed the hexes of a line one by one: a hex the line runs
// through blocks alone, a side pair only when both of its hexes block.
class HeightTest {
public:
    HeightTest(int x1, int y1, int x2, int y2)
    {
        const int e1 = gWorld[x1][y1].elevation;
        const int e2 = gWorld[x2][y2].elevation;
        const bool first_high = e1 >= e2;
        hx_ = first_high ? x1 : x2;
        hy_ = first_high ? y1 : y2;
        lx_ = first_high ? x2 : x1;
        ly_ = first_high ? y2 : y1;
        high_ = first_high ? e1 : e2;
        low_ = first_high ? e2 : e1;
    }
    // False once the sight is blocked.
    bool take(const LosHex& row)
    {
        ++tested_;
        if (waiting_) {
            waiting_ = false;
            if (row.spine != 1) {
                assert_failed(0, "gLosHex[i].spine==true", __FILE__, __LINE__);
            }
            clear_ = !(blocks(first_, hx_, hy_, lx_, ly_, high_, low_) && blocks(row, hx_, hy_, lx_, ly_, high_, low_));
            return clear_;
        }
        if (row.skip) {
            return true;
        }
        if (!row.spine) {
            clear_ = !blocks(row, hx_, hy_, lx_, ly_, high_, low_);
            return clear_;
        }
        first_ = row;
        waiting_ = true;
        return true;
    }
    // The answer once the line has ended or the sight is blocked.
    int finish()
    {
        if (waiting_) {
            // A side pair cut off at the line's limit: its one hex decides.
            VOK_ASSERT(!waiting_);
            clear_ = !blocks(first_, hx_, hy_, lx_, ly_, high_, low_);
        }
        return clear_ ? 1 : 0;
    }
    int tested() const { return tested_; }

private:
    int hx_, hy_, lx_, ly_, high_, low_;
    LosHex first_{};
    bool waiting_ = false;
    bool clear_ = true;
    int tested_ = 0;
};

int g_los_hexes_tested = 0;

}  // namespace

int VOK_heights_allow_sight(int x1, int y1, int x2, int y2)
{
    if (LOS == 99 || get_hex_distance_xy(x1, y1, x2, y2) <= 1) {
        return 1;
    }
    HeightTest test(x1, y1, x2, y2);
    for (int i = 0; i < gNumLosHexes && test.take(gLosHex[i]); ++i) {
    }
    return test.finish();
}

int VOK_line_of_sight_xy(int x1, int y1, int x2, int y2)
{
    g_los_hexes_tested = 0;
    if (LOS == 99 || get_hex_distance_xy(x1, y1, x2, y2) <= 1) {
        return 1;
    }
    // Hex by hex along the line, up to the first that blocks.
    HeightTest test(x1, y1, x2, y2);
    walk_hex_line(make_hex_num(x1, y1), make_hex_num(x2, y2), [&](const LosHex& row) { return test.take(row); });
    g_los_hexes_tested = test.tested();
    return test.finish();
}

int VOK_line_of_sight_hexes_tested()
{
    return g_los_hexes_tested;
}

int VOK_unit_line_of_sight_to_hex(int unit, int hex)
{
    VOK_ASSERT(unit >= 0 && unit < gNumUnits);
    int a = gUnitDataTable[unit].hex;
    int b = hex;
    if (a > b) {
        std::swap(a, b);
    }
    return VOK_line_of_sight_xy(a / 100, a % 100, b / 100, b % 100);
}

int get_first_step_direction(int from_hex, int to_hex)
{
    VOK_build_hex_line(from_hex, to_hex, 0);
    for (int i = 0; i < gNumLosHexes; ++i) {
        const int d = get_direction_between(from_hex / 100, from_hex % 100, gLosHex[i].x, gLosHex[i].y);
        if (d >= 0) {
            return d;
        }
    }
    assert_failed(0, "i<gNumLosHexes", __FILE__, __LINE__);
    return 0;
}

int VOK_unit_sight_range(int unit)
{
    const int range = unit_type(unit).sight_range;
    return gUnitDataTable[unit].state == UNIT_ROUTED ? range / 2 : range;
}

void VOK_update_spotted_units(int side)
{
    if (FOW == 0) {
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].spotted = 1;
        }
        return;
    }
    // In a game against the computer its side always sees the player's units.
    // Only there: on two machines each would work out its own answer.
    if (is_ai_game_type() && AutoPlay && side != humanside) {
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == humanside) {
                gUnitDataTable[i].spotted = 1;
            }
        }
        return;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side != side) {
            gUnitDataTable[i].spotted = 0;
        }
    }
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side != side || !on_map(u)) {
            continue;
        }
        service_sound();
        spot_from(i);
    }
}

void VOK_update_spotting_both_sides()
{
    VOK_update_spotted_units(0);
    VOK_update_spotted_units(1);
}

int VOK_unit_spots_enemies(int unit)
{
    VOK_ASSERT(unit >= 0 && unit < gNumUnits);
    return spot_from(unit) ? 1 : 0;
}

void VOK_update_unit_spotted(int unit)
{
    UnitData& target = gUnitDataTable[unit];
    target.spotted = 0;
    if (FOW == 0) {
        target.spotted = 1;
        return;
    }
    for (int e = 0; e < gNumUnits; ++e) {
        const UnitData& enemy = gUnitDataTable[e];
        if (enemy.side == target.side || !on_map(enemy)) {
            continue;
        }
        if (sees(e, target.hex)) {
            target.spotted = 1;
            return;
        }
    }
}

void VOK_clear_hex_visibility()
{
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            h.visibility_mark = 0;
        }
    }
}

void VOK_mark_hexes_seen_by_unit(int unit)
{
    VOK_clear_hex_visibility();
    const UnitData& u = gUnitDataTable[unit];
    const WeaponData& w = unit_weapon(unit);
    const int weapon_range = w.range;
    const int reach = weapon_range <= 1 ? VOK_unit_sight_range(unit) : weapon_range;
    const int ux = u.hex / 100;
    const int uy = u.hex % 100;
    for (int x = ux - reach; x <= ux + reach; ++x) {
        for (int y = uy - reach; y <= uy + reach; ++y) {
            if (x < 0 || y < 0 || x >= gMapDesc.xsize || y >= gMapDesc.ysize) {
                continue;
            }
            if (get_hex_distance_xy(ux, uy, x, y) > reach) {
                continue;
            }
            const int hex = make_hex_num(x, y);
            int mark = (!LOF || VOK_unit_line_of_sight_to_hex(unit, hex)) ? 1 : 0;
            if (mark == 0 && w.indirect_fire != 0) {
                mark = 2;
            }
            gWorld[x][y].visibility_mark = mark;
        }
    }
}
