// Builders of the demo battle and of the maximum-size battle: each fills the
// tables in play (map, labels, army tables, description) from the rule tables
// in play, ready for the scenario saver.
#pragma once

#include <string>

// The index names the builders' sets are saved under.
inline constexpr const char* DEMO_SCENARIO_INDEX = "ashford.nsc";
inline constexpr const char* MAX_SCENARIO_INDEX = "maxsize.nsc";
// The single battle of the historical list.
inline constexpr const char* HISTORICAL_SCENARIO_INDEX = "fenwick.nsc";

// The battle of Ashford Crossing, 40 x 30 hexes, one corps a side. False with
// the fault when the rule tables lack a tile or a hex comes out with a
// terrain-feature set they do not have.
bool build_demo_scenario(std::string* error);

// A 100 x 100 map with the army tables and the labels at their limits.
bool build_max_scenario(std::string* error);

// The battles of the demo campaign, 0 .. DEMO_CAMPAIGN_BATTLES - 1: the two
// corps of Ashford, with the same organisation and leader ids in every battle
// so that the campaign carries them over, on maps of their own.
inline constexpr int DEMO_CAMPAIGN_BATTLES = 3;
// The index name battle n is saved under; null outside the campaign.
const char* campaign_battle_index(int n);
bool build_campaign_battle(int n, std::string* error);

// The battle of Fenwick Church, the one demo battle marked historical, so that
// the historical and the alternate lists each offer one.
bool build_historical_battle(std::string* error);
