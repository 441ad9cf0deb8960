// Makes a unit of a loaded battle an engineer unit for a test: a unit type of
// its own, a copy of its old one with the engineers' class.
#pragma once

#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/rest_and_supply.h"

inline void make_engineers(int unit)
{
    UnitTypeData engineers = unit_type(unit);
    engineers.id = 900 + unit;
    engineers.unit_class = ENGINEER_UNIT_CLASS;
    gUnitTypeTable.push_back(engineers);
    gNumUnitTypes = static_cast<int>(gUnitTypeTable.size());
    gUnitDataTable[unit].unittype_id = engineers.id;
    gUnitDataTable[unit].unittype_addr = gNumUnitTypes - 1;
}
