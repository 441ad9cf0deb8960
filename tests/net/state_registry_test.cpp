// The registry of the globals: every block carries its kind, the kinds of
// the battle's own globals are the chosen ones, and the digest covers the
// game state alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "harness/two_machine.h"
#include "platform/machine_state.h"

namespace {

const char* kind_name(StateKind kind)
{
    switch (kind) {
    case StateKind::Game:
        return "game";
    case StateKind::Local:
        return "local";
    case StateKind::Scratch:
        return "scratch";
    }
    return "untagged";
}

const StateBlock* find_block(const std::string& name)
{
    for (const StateBlock& b : machine_state_blocks()) {
        if (name == b.name) {
            return &b;
        }
    }
    return nullptr;
}

TEST(StateRegistry, EveryBlockHasAKindANameAndAPlaceOfItsOwn)
{
    const std::vector<StateBlock>& blocks = machine_state_blocks();
    ASSERT_GT(blocks.size(), 100u);
    std::set<std::string> names;
    std::vector<const StateBlock*> by_address;
    for (const StateBlock& b : blocks) {
        EXPECT_STRNE(kind_name(b.kind), "untagged") << b.name;
        EXPECT_GT(b.size, 0u) << b.name;
        EXPECT_TRUE(names.insert(b.name).second) << b.name << " is registered twice";
        by_address.push_back(&b);
    }
    std::sort(by_address.begin(), by_address.end(),
              [](const StateBlock* a, const StateBlock* b) { return a->address < b->address; });
    for (std::size_t i = 1; i < by_address.size(); ++i) {
        const auto* end = static_cast<const std::byte*>(by_address[i - 1]->address) + by_address[i - 1]->size;
        EXPECT_LE(end, static_cast<const std::byte*>(by_address[i]->address))
            << by_address[i - 1]->name << " overlaps " << by_address[i]->name;
    }
}

TEST(StateRegistry, TheBattlesGlobalsHaveTheirChosenKinds)
{
    struct Case {
        const char* name;
        StateKind kind;
    };
    const Case cases[] = {
        // Where the battle stands, the same on every machine.
        {"BattlePhase", StateKind::Game},
        {"currentturn", StateKind::Game},
        {"CurrentPlayer", StateKind::Game},
        {"gUnitDataTable", StateKind::Game},
        {"gWorld", StateKind::Game},
        {"CurrentScenario", StateKind::Game},
        {"gNextLeaderId", StateKind::Game},
        {"gEditMode", StateKind::Game},
        // What this machine shows and who plays at it.
        {"CurrentPhase", StateKind::Local},
        {"AutoPlay", StateKind::Local},
        {"LocalSide", StateKind::Local},
        {"humanside", StateKind::Local},
        {"CurrentUnit", StateKind::Local},
        {"gIncomingMessages", StateKind::Local},
        // One attack, one search, one generator draw.
        {"gAttack", StateKind::Scratch},
        {"g_attacking_unit_num", StateKind::Scratch},
        {"combat_in_progress", StateKind::Scratch},
        {"gMoveCostGrid", StateKind::Scratch},
        {"g_rules_seed", StateKind::Scratch},
    };
    for (const Case& c : cases) {
        const StateBlock* b = find_block(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_STREQ(kind_name(b->kind), kind_name(c.kind)) << c.name;
    }
    // What the harness leaves unscrambled is this machine's state by name.
    for (const std::string& name : local_state_kept_from_scramble()) {
        const StateBlock* b = find_block(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->kind, StateKind::Local) << name;
    }
}

TEST(StateRegistry, TheDigestCoversTheGameStateAndNothingElse)
{
    const std::uint64_t start = game_state_digest();
    const std::vector<std::uint64_t> blocks = game_state_block_digests();
    for (const StateBlock& b : machine_state_blocks()) {
        auto* bytes = static_cast<unsigned char*>(b.address);
        const std::vector<unsigned char> saved(bytes, bytes + b.size);
        if (b.kind != StateKind::Game) {
            // Every byte of this machine's state and of scratch may differ.
            for (std::size_t i = 0; i < b.size; ++i) {
                bytes[i] ^= 0x5A;
            }
            EXPECT_EQ(game_state_digest(), start) << b.name;
        } else if (b.digest == nullptr || b.digest == digest_text_block) {
            // The first byte of a block digested whole, or of a text.
            bytes[0] ^= 0x01;
            EXPECT_NE(game_state_digest(), start) << b.name;
            // Named first; a count is named with its table.
            EXPECT_EQ(game_state_differences(blocks).rfind(b.name, 0), 0u) << b.name;
        }
        std::memcpy(bytes, saved.data(), saved.size());
    }
    EXPECT_EQ(game_state_digest(), start);
}

}  // namespace
