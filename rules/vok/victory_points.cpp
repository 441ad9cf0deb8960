// Victory points by attacks and by holding hexes, and the markers of a hex.
#include "rules/vok/victory_points.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "data/battle_state.h"
#include "data/hex_patterns.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/text_file.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/support.h"
#include "rules/vok/line_of_sight.h"

// Gives map hexes victory points for attacks made on them, changes those points while a side holds
// the hex, and adds them to the side's score. The settings read here hold the rates, and must be
// loaded before the attack and hold functions can use them. Points live in gWorld, a value for
// each side; holding first adjusts a hex and then scores it. Hexes with a supply source are kept
// out of all this. The last two functions read the same hex fields to choose the markers to draw.
VictoryPointSettings gVictoryPointSettings{};
GAME_STATE(gVictoryPointSettings);

namespace {

// The scenario level that selects the regiment values; any other level uses the brigade values.
constexpr int kRegimentScale = 3;
constexpr int kNoOwner = 2;
constexpr int kSettingLen = 200;
constexpr int kAllCovered = 1111111;

// A supply source of either side is enough. Such a hex gains nothing from attacks, neither grows
// nor wears, and is not scored for holding.
bool is_created_victory_hex(const WorldHex& h)
{
    return h.supply_source[0] != 0 || h.supply_source[1] != 0;
}

bool regiment_scale()
{
    return CurrentScenario.level == kRegimentScale;
}

bool is_day()
{
    // A turn outside the table counts as not day, so the index is never used beyond the loaded
    // times.
    return currenttime >= 0 && currenttime < gNumTurnTimes &&
           gTurnTimes[static_cast<std::size_t>(currenttime)].night == 0;
}

// Reads one key; false with the fault when its text is no number (the value 0).
bool read_setting(const char* key, double* value, bool whole, std::string* error)
{
    *value = 0;
    char text[kSettingLen] = "";
    // An absent key is no fault: the value stays 0 and the result is true.
    if (!shell_hooks.read_main_setting(key, text, kSettingLen)) {
        return true;
    }
    int number = 0;
    if (whole && parse_whole_int(text, &number)) {
        *value = number;
        return true;
    }
    if (!whole) {
        char* end = nullptr;
        errno = 0;
        const double real = std::strtod(text, &end);
        // The whole text must be a number, apart from trailing blanks. The errno test catches
        // values out of range, and isfinite refuses the words for infinity and NaN that strtod
        // accepts.
        if (end != text && is_blank_text(end) && errno == 0 && std::isfinite(real)) {
            *value = real;
            return true;
        }
    }
    // The first fault is kept; later bad keys still return false but don't overwrite its text.
    if (error->empty()) {
        *error = std::string("Settings file, section \"main\", key \"") + key + "\": \"" + text + "\" is not " +
                 (whole ? "a whole number" : "a number") + "; it reads as 0";
    }
    return false;
}

}  // namespace

bool read_victory_point_settings(std::string* error)
{
    std::string fault;
    double attacks = 0, regiment = 0, brigade = 0, create_regiment = 0, create_brigade = 0, hold = 0;
    bool ok = read_setting("VP_attacks_to_create", &attacks, true, &fault);
    // The read stands before "&& ok" so that it runs even after an earlier fault; the other way
    // round, one bad key would leave the rest at 0.
    ok = read_setting("VP_attack_regiment", &regiment, true, &fault) && ok;
    ok = read_setting("VP_attack_brigade", &brigade, true, &fault) && ok;
    ok = read_setting("VP_creation_regiment", &create_regiment, true, &fault) && ok;
    ok = read_setting("VP_creation_brigade", &create_brigade, true, &fault) && ok;
    ok = read_setting("VP_hold", &hold, false, &fault) && ok;
    VictoryPointSettings& s = gVictoryPointSettings;
    s.attacks_to_create = static_cast<int>(attacks);
    s.attack_regiment = static_cast<int>(regiment);
    s.attack_brigade = static_cast<int>(brigade);
    // Halved because a new victory hex gives this value to both sides. Whole-number division drops
    // the remainder, so 5 becomes 2, while the hold rate below keeps its fraction. The values per
    // attack are not halved.
    s.creation_regiment = static_cast<int>(create_regiment) / 2;
    s.creation_brigade = static_cast<int>(create_brigade) / 2;
    s.hold = hold / 2;
    if (!ok && error) {
        *error = fault;
    }
    return ok;
}

void add_attack_victory_points(int hex)
{
    WorldHex* h = world_hex(hex);
    if (!h || is_created_victory_hex(*h)) {
        return;
    }
    const VictoryPointSettings& s = gVictoryPointSettings;
    // A hex that already has points gains on both sides, each capped on its own, and its attack
    // counter stays still.
    if (h->victory_points[0] + h->victory_points[1] > 0) {
        const int add = regiment_scale() ? s.attack_regiment : s.attack_brigade;
        for (int& points : h->victory_points) {
            points = std::min(points + add, MAX_HEX_VICTORY_POINTS);
        }
        return;
    }
    // Equality makes the points appear on one particular attack: with a setting of 3, the third.
    // Counting starts from the hex's stored counter, so a setting of 0 is not met by counting up
    // from 0.
    if (++h->attack_counter == s.attacks_to_create) {
        const int value = regiment_scale() ? s.creation_regiment : s.creation_brigade;
        h->victory_points[0] = h->victory_points[1] = value;
    }
}

int enemy_near_hex(int owner, int x, int y, int radius)
{
    const int last_x = std::min(gMapDesc.xsize, VOK_MAX_MAP_X) - 1;
    const int last_y = std::min(gMapDesc.ysize, VOK_MAX_MAP_Y) - 1;
    // The square around the hex is clipped to the map, so column 2 with radius 5 scans 0 to 7. The
    // distance test inside then drops the corners that lie farther away in hexes.
    for (int hx = std::max(0, x - radius); hx <= std::min(last_x, x + radius); ++hx) {
        for (int hy = std::max(0, y - radius); hy <= std::min(last_y, y + radius); ++hy) {
            const WorldHex& h = gWorld[hx][hy];
            if (h.num_units <= 0 || get_hex_distance_xy(x, y, hx, hy) > radius) {
                continue;
            }
            // The side of the first unit in the list stands for the hex.
            const int unit = h.unit_num[0];
            if (unit >= 0 && unit < gNumUnits && gUnitDataTable[unit].side != owner) {
                return 1;
            }
        }
    }
    return 0;
}

void grow_or_wear_held_victory_hex(int x, int y, int side)
{
    // Neither growth nor wear happens at night or off the map.
    if (!is_world_xy(x, y) || !is_day()) {
        return;
    }
    WorldHex& h = gWorld[x][y];
    if (is_created_victory_hex(h) || (h.owner != 0 && h.owner != 1) || h.victory_points[0] + h.victory_points[1] <= 0) {
        return;
    }
    if (enemy_near_hex(h.owner, x, y, ENEMY_NEAR_RADIUS)) {
        if (h.owner == side) {
            int& points = h.victory_points[side];
            // Rounding up lets even small values grow: a rate of 0.25 on 5 points gives 1.25, so 2
            // are added. The limit is compared as a real number before the cast, so a huge rate
            // can't overflow the int.
            const double growth = std::ceil(gVictoryPointSettings.hold * points);
            points += growth < MAX_HOLD_GROWTH ? static_cast<int>(growth) : MAX_HOLD_GROWTH;
            // Past the maximum the points are set to the overgrown value, not cut back to the
            // maximum.
            if (points > MAX_HEX_VICTORY_POINTS) {
                points = OVERGROWN_VICTORY_POINTS;
            }
        }
    } else if (h.owner == side) {
        // With no enemy near, both sides' points wear by 1 on the holder's own pass, and stop at
        // 0.
        for (int& points : h.victory_points) {
            points = std::max(points - 1, 0);
        }
    }
}

void add_hold_victory_points(int side)
{
    VOK_ASSERT(side == 0 || side == 1);
    if (side != 0 && side != 1) {
        return;
    }
    const int columns = std::min(gMapDesc.xsize, VOK_MAX_MAP_X);
    const int rows = std::min(gMapDesc.ysize, VOK_MAX_MAP_Y);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const WorldHex& h = gWorld[x][y];
            if (is_created_victory_hex(h)) {
                continue;
            }
            // Growth or wear comes first, and the reference h then shows the new points to the
            // scoring below. At night this call changes nothing, but the holder still scores.
            grow_or_wear_held_victory_hex(x, y, side);
            if (h.owner == side) {
                const int points = h.victory_points[side];
                CurrentScenario.VP[side] += points;
                gBattleStats.victory_pts[side] += points;
                gBattleStats.pts_from_VPs[side] += points;
            }
        }
    }
}

int created_vp_marker_variant(int x, int y)
{
    constexpr int kFirst = 0;
    constexpr int kSecond = 1;
    if (!is_world_xy(x, y)) {
        return kFirst;
    }
    const WorldHex& h = gWorld[x][y];
    if (h.base_pattern == kAllCovered) {
        return kFirst;
    }
    // The range test must precede the table lookup, since the hex may carry no valid modifier.
    if (h.terrain_modifier >= 0 && h.terrain_modifier < NUM_TERR_MODS && gTerrMods[h.terrain_modifier].movement > 0) {
        return kSecond;
    }
    int d[PATTERN_DIGITS] = {};
    unpack_pattern_code(d, PATTERN_DIGITS, h.base_pattern);
    int count = 0;
    bool run = false;
    for (int i = 1; i <= 6; ++i) {
        // Counts the neighbours whose digit is 1. A run is two neighbours side by side that match
        // the centre digit, with 6 wrapping round to 1.
        count += d[i] == 1;
        const int next = i == 6 ? 1 : i + 1;
        run = run || ((d[0] == 0 || d[0] == 1) && d[i] == d[0] && d[next] == d[0]);
    }
    // For a centre of 0, neighbours 1,1,1,1,0,0 count 4 with a run and give the first variant;
    // 1,1,0,1,1,0 also count 4 but have no run and give the second.
    if (d[0] == 0) {
        if (count <= 4 && !run) {
            return kSecond;
        }
        return count > 3 ? kFirst : kSecond;
    }
    // For a centre of 1, two neighbours of 1 that lie apart give the first variant, but two side
    // by side give the second.
    if (d[0] == 1) {
        return count >= 3 || (count == 2 && !run) ? kFirst : kSecond;
    }
    return count > 3 ? kFirst : kSecond;
}

// Fills the array from the front in drawing groups: created markers, then points, then owner or
// flag. The caller may read just the returned number of entries. At most four are written, since a
// created hex gets no owner marker.
int choose_vp_markers(int x, int y, int show_victory_points, VpMarker (&markers)[MAX_VP_MARKERS])
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    const WorldHex& h = gWorld[x][y];
    int count = 0;
    for (int side = 0; side < 2; ++side) {
        if (h.supply_source[side] != 0) {
            markers[count++] = {VP_MARKER_CREATED, side, created_vp_marker_variant(x, y)};
        }
    }
    const bool created = count > 0;
    const bool has_points = h.victory_points[0] != 0 || h.victory_points[1] != 0;
    const bool owner_known = h.owner >= 0 && h.owner <= kNoOwner;
    // Without points there is no owner or flag marker either, even when the owner is known.
    if (!has_points) {
        return count;
    }
    if (show_victory_points) {
        for (int side = 0; side < 2; ++side) {
            if (h.victory_points[side] != 0) {
                markers[count++] = {VP_MARKER_POINTS, side, 0};
            }
        }
    }
    // The same owner is shown by one marker type beside visible points and by another when the
    // points are hidden.
    if (!created && owner_known) {
        markers[count++] = {show_victory_points ? VP_MARKER_OWNER : VP_MARKER_FLAG, h.owner, 0};
    }
    return count;
}
