// The tuning file: its keys read exactly at the start of a line, its numbers
// read as far as they go, and the shipped file read at every scenario load.
#include "ai/ai_prefs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "tests/ai/computer_battle_fixture.h"

namespace {

// A snapshot of the six tuning values, so one comparison also catches a key that changed a value
// it should not. The rows below fill it by position, so the order of the members matters. The
// float is compared exactly, without a tolerance.
struct Prefs {
    float threshold;
    int change, hq, group, vp, morale;
    bool operator==(const Prefs&) const = default;
};

// Reads the live globals in the member order of Prefs; swapping two of the ints here would still
// compile.
Prefs now()
{
    return {ai_global_attack_threshold,           ai_global_change_chance, ai_hq_order_from_global_change_chance,
            ai_group_order_from_hq_change_chance, ai_defensive_vp_weight,  ai_defensive_morale_weight};
}

// What reset_ai_prefs leaves. The two weights are not 0, so a weight read as 0 can be told from
// one that was not read.
constexpr Prefs kDefaults{0.0F, 0, 0, 0, 10, 15};

TEST(AiPrefs, LinesSetOnlyTheKeysTheyBeginWith)
{
    // Fractions are cut toward zero: 12.9 gives 12 and -3.99 gives -3. Of two lines with the same
    // key the later one holds, so 5 and then 9 gives 9.
    const struct {
        const char* text;
        Prefs expected;
    } cases[] = {
        {"global change chance=12.9\n", {0.0F, 12, 0, 0, 10, 15}},
        {"Global change chance=12\n", kDefaults},
        {" global change chance=12\n", kDefaults},
        {"defensive VP weight=  7 and a word\n", {0.0F, 0, 0, 0, 7, 15}},
        {"", kDefaults},
        {"\n\n\r\n", kDefaults},
        {"defensive morale weight=-3.99", {0.0F, 0, 0, 0, 10, -3}},
        {"global attack threshold=0.75\r\n", {0.75F, 0, 0, 0, 10, 15}},
        {"hq order from global change chance=40\ngroup order from hq change chance=60\n", {0.0F, 0, 40, 60, 10, 15}},
        {"global change chance=5\nglobal change chance=9\n", {0.0F, 9, 0, 0, 10, 15}},
        // No number, or none that a plain decimal reading gives, is 0.
        {"defensive VP weight=many\n", {0.0F, 0, 0, 0, 0, 15}},
        {"defensive VP weight=0x20\n", {0.0F, 0, 0, 0, 0, 15}},
        {"defensive VP weight=1e999\n", {0.0F, 0, 0, 0, 0, 15}},
        {"defensive VP weight=99999999999\n", {0.0F, 0, 0, 0, 0, 15}},
        {"global attack threshold=nan\n", kDefaults},
        {"global attack threshold=1e300\n", kDefaults},
    };
    for (const auto& c : cases) {
        // Parsing leaves unnamed keys alone, so without this the 12 of the first row would still
        // stand in the second.
        reset_ai_prefs();
        parse_ai_prefs(c.text);
        EXPECT_TRUE(now() == c.expected) << c.text;
    }
}

TEST(AiPrefs, ALongLineIsReadInPiecesAsTheLineReadTakesIt)
{
    // 498 characters fill one read; what follows is read as a line of its own.
    const std::string filler(498, 'x');
    parse_ai_prefs(filler + "global change chance=33\n");
    EXPECT_EQ(ai_global_change_chance, 33);
    // Clears the 33 just set, which would otherwise hide that the next text sets nothing.
    reset_ai_prefs();
    // One filler character fewer lets the first read take the "g" too; the next piece starts with
    // "lobal change chance", which is no key, and the value stays 0.
    parse_ai_prefs(std::string(497, 'x') + "global change chance=33\n");
    EXPECT_EQ(ai_global_change_chance, 0);
}

TEST(AiPrefs, AValueLeftOutKeepsWhatAnEarlierFileSet)
{
    // 4 differs from the default 10, so the check below fails if the second parse resets what it
    // does not name.
    parse_ai_prefs("defensive VP weight=4\n");
    parse_ai_prefs("global change chance=8\n");
    EXPECT_EQ(ai_defensive_vp_weight, 4);
    EXPECT_EQ(ai_global_change_chance, 8);
}

class AiPrefsLoad : public ComputerBattle {};

TEST_F(AiPrefsLoad, TheShippedFileIsReadAtEveryScenarioLoad)
{
    // Nothing in this body has loaded yet, so these values come from the fixture's own set-up.
    EXPECT_TRUE(now() == (Prefs{0.8F, 30, 70, 80, 10, 15}));
    reset_ai_prefs();
    load_demo();
    EXPECT_TRUE(now() == (Prefs{0.8F, 30, 70, 80, 10, 15})) << "read again";
}

TEST_F(AiPrefsLoad, AMissingFileKeepsTheValuesAndSaysSoInTheLog)
{
    command_line_trace_log = 1;
    const std::string saved = gSecondLocation;
    gSecondLocation[0] = '\0';  // the game path has no spread folder of its own
    // 3 is neither the default 0 nor the shipped 30, so a reset and a successful read would both
    // show.
    parse_ai_prefs("global change chance=3\n");
    // Counted beforehand, so that boxes shown during set-up do not matter.
    const std::size_t boxes = shown_system_boxes().size();
    read_ai_prefs();
    EXPECT_EQ(ai_global_change_chance, 3);
    EXPECT_EQ(shown_system_boxes().size(), boxes) << "no box, no fatal error";
    bool logged = false;
    for (int slot = 0; slot < TRACE_BACKLOG_SLOTS; ++slot) {
        logged = logged || std::string(trace_backlog_slot(false, slot)).find("aiprefs.txt not found") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", saved.c_str());
}

}  // namespace
