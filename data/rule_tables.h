// The rule tables read from the "spread" folder at start-up. Every row is found
// by its id; the linking pass turns the ids stored in other records into
// indexes of these tables.
#pragma once

#include <vector>

struct UnitTypeData {
    int id;
};

struct WeaponData {
    int id;
};

struct RankRow {
    int id;
};

struct BranchRow {
    int id;
};

// The same on every machine once read, so not part of a machine's state.
extern std::vector<UnitTypeData> gUnitTypeTable;
extern std::vector<WeaponData> gWeaponTable;
extern std::vector<RankRow> gRankTable;
extern std::vector<BranchRow> gBranchTable;
