// The demo battle fixture of the data tests, with the battle started by the
// rules after each load of the demo.
#pragma once

#include "rules/battle_start.h"
#include "tests/data/demo_battle_fixture.h"

class StartedDemoBattle : public DemoBattleFixture {
protected:
    void start_battle(LoadKind kind) override { start_loaded_battle(kind); }
};
