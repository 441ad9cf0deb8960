// Storage of the rule tables.
#include "data/rule_tables.h"

std::vector<UnitTypeData> gUnitTypeTable;
std::vector<WeaponData> gWeaponTable;
std::vector<RankRow> gRankTable;
std::vector<BranchRow> gBranchTable;
