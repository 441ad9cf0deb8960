// Small rule tables and units for the map tests, built in place: tiles,
// terrain transitions and effects, unit types, weapons, units on the map and
// organisations.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>

#include "data/hex_patterns.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"

namespace map_tables {

inline TileDesc& add_tile(int id, int features, int overlay = 0)
{
    TileDesc t{};
    t.id = id;
    t.feature_value = features;
    t.overlay = overlay;
    gTileDesc.push_back(t);
    gNumTiles = static_cast<int>(gTileDesc.size());
    return gTileDesc.back();
}

// The transition table in the order its search wants, by feature set; with
// drop_repeats, one row per set (the first of each).
inline void sort_transitions(bool drop_repeats = false)
{
    const auto by_set = [](const TransFXEntry& a, const TransFXEntry& b) { return a.feature_set < b.feature_set; };
    std::sort(gTransFX.begin(), gTransFX.end(), by_set);
    if (drop_repeats) {
        gTransFX.erase(std::unique(gTransFX.begin(), gTransFX.end(),
                                   [](const TransFXEntry& a, const TransFXEntry& b) {
                                       return a.feature_set == b.feature_set;
                                   }),
                       gTransFX.end());
    }
    gNumTransFX = static_cast<int>(gTransFX.size());
}

inline void add_transition(int feature_set, int terrain, int adds_height = 0)
{
    gTransFX.push_back({feature_set, terrain, 0, adds_height});
    sort_transitions();
}

// One terrain's row for a class in both formations: the values given, digging
// in and resting allowed unless given.
inline void set_terrain(int terrain, int unit_class, std::initializer_list<std::pair<int, int>> values)
{
    for (int formation = 0; formation < NUM_FORMATIONS; ++formation) {
        TerrFXEntry& e = gTerrFX[terrain][unit_class][formation];
        e = TerrFXEntry{};
        e.value[TFX_ID] = terrain;
        e.value[TFX_UNIT_CLASS] = unit_class;
        e.value[TFX_FORMATION] = formation;
        e.value[TFX_MAY_DIG_IN] = 1;
        e.value[TFX_MAY_REST] = 1;
        for (const auto& [index, value] : values) {
            e.value[index] = value;
        }
    }
}

struct TypeSpec {
    int unit_class = 1;
    int movement = 6;
    int stacking_class = 1;
    int may_change_formation = 1;
    int zone_of_control = 1;
};

// The unit type's index.
inline int add_unit_type(int id, const TypeSpec& spec)
{
    UnitTypeData t{};
    t.id = id;
    t.unit_class = spec.unit_class;
    t.movement = spec.movement;
    t.stacking_class = spec.stacking_class;
    t.may_change_formation = spec.may_change_formation;
    t.zone_of_control = spec.zone_of_control;
    gUnitTypeTable.push_back(t);
    gNumUnitTypes = static_cast<int>(gUnitTypeTable.size());
    return gNumUnitTypes - 1;
}

// The weapon's index.
inline int add_weapon(int id, int range)
{
    WeaponData w{};
    w.id = id;
    w.range = range;
    gWeaponTable.push_back(w);
    gNumWeapons = static_cast<int>(gWeaponTable.size());
    return gNumWeapons - 1;
}

// A unit record of the type and weapon (indexes), belonging to nothing, with
// its full movement allowance.
inline UnitData unit_record(int id, int side, int type, int weapon, int formation = 0)
{
    UnitData u{};
    u.id = id;
    u.side = side;
    u.formation = formation;
    u.unittype_addr = type;
    u.unittype_id = gUnitTypeTable[static_cast<std::size_t>(type)].id;
    u.weapon_addr = weapon;
    u.weapon_id = gWeaponTable[static_cast<std::size_t>(weapon)].id;
    u.org_id = u.org_addr = u.attached_id = u.attached_addr = u.leader_id = NO_NOTHING;
    u.move_points = gUnitTypeTable[static_cast<std::size_t>(type)].movement;
    return u;
}

// Such a unit standing at (x, y), on the map from the start; -1 for x leaves
// it off the map.
inline UnitData& add_unit(int id, int side, int type, int weapon, int x, int y)
{
    UnitData& u = gUnitDataTable[gNumUnits++];
    u = unit_record(id, side, type, weapon);
    u.hex = x < 0 ? OFF_MAP_HEX : make_hex_num(x, y);
    u.arrx = x;
    u.arry = y;
    u.spotted = 1;
    return u;
}

// A blank organisation record appended to the table: no leader unless one is
// given, no permanent leader, no superiors, an empty pool.
inline OrgData& add_org(int id, int leader_id = NO_NOTHING)
{
    OrgData& o = gOrgTable[gNumOrgs++];
    o = OrgData{};
    o.id = id;
    o.leader_id = leader_id;
    o.perm_leader_id = o.corps_id = o.division_id = o.brigade_id = NO_NOTHING;
    for (int& p : o.pool_ids) {
        p = NO_NOTHING;
    }
    return o;
}

// A blank map of the size with every hex refreshed.
inline void blank_map(int x_size, int y_size)
{
    gMapDesc.xsize = x_size;
    gMapDesc.ysize = y_size;
    clear_world_map();
    update_all_hex_links();
}

// A folder of its own for a test's files, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const char* name)
        : path_(std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return file(name);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace map_tables
