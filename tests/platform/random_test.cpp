// The generators: the pinned sequence, and their independence.
#include "platform/random.h"

#include <gtest/gtest.h>

namespace {

// Checks three random number generators that give the same numbers from seed 0 but keep separate
// state. Reseeding restarts a sequence, so a test can replay it and compare. Seeding at startup
// spends one rules draw to seed the generator behind get_random_number.
TEST(Random, SeedZeroGivesThePinnedSequenceOnEveryGenerator)
{
    set_random_seed(0);
    seed_rules_random(0);
    seed_presentation_random(0);
    for (const int expected : {38, 7719, 21238}) {
        EXPECT_EQ(get_random_number(), expected);
        EXPECT_EQ(rules_random(), expected);
        EXPECT_EQ(presentation_random(), expected);
    }
    set_random_seed(0);
    get_random_number();
    EXPECT_EQ(get_random_seed(), 2531011u);
}

TEST(Random, GeneratorsDoNotMoveEachOther)
{
    seed_rules_random(12345);
    const int first = rules_random();
    const int second = rules_random();

    seed_rules_random(12345);
    EXPECT_EQ(rules_random(), first);
    for (int i = 0; i < 50; ++i) {
        get_random_number();
        presentation_random();
    }
    EXPECT_EQ(rules_random(), second);
}

TEST(Random, DrawsStayBelow32768)
{
    seed_rules_random(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        const int v = rules_random();
        ASSERT_GE(v, 0);
        // The largest draw, 32767, gives 3276700 / 32768 = 99, so a percentage roll stays within 0
        // to 99.
        ASSERT_LT(v * 100 / 32768, 100);
    }
}

TEST(Random, StartUpSeedsTheOwnGeneratorFromOneRulesDraw)
{
    seed_random_generators_at_startup(0);
    // 38 is the first draw from seed 0, so the new seed is 1140000 / 32768 = 34.
    EXPECT_EQ(get_random_seed(), 38u * 30000u / 32768u);
    EXPECT_EQ(rules_random(), 7719);  // one draw was taken
}

}  // namespace
