// The vok campaign files: the description's keys and limits, the battle graph
// (the next battle by result and side, the first battle, the end choices),
// the numbered texts, the result list recorded and carried by a saved game,
// and the demo campaign walked along every path.
#include "data/vok/vok_campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/saved_game.h"
#include "data/scenario_info.h"
#include "tests/data/demo_battle_fixture.h"
#include "tests/data/game_path_fixture.h"

namespace {

// Fixture for tests that write their own campaign files. The campaign functions take input from
// globals such as CurrentScenario, battlenum, humanside and campaign_name, so each test starts
// from a reset battle state and CurrentScenario is put back afterwards; a test that needs a battle
// list sets campaign_name itself.
class CampaignFiles : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        saved_scenario_ = CurrentScenario;
        reset_battle_state();
        reset_battle_results();
    }
    void TearDown() override
    {
        CurrentScenario = saved_scenario_;
        reset_battle_state();
        reset_battle_results();
        GamePathFixture::TearDown();
    }

    // Puts the battle just fought into the globals: find_next_campaign_battle is given the result
    // alone and takes scenario, battle number and side from here. The file name carries its
    // extension, while the battle list names the scenario without it, ford for ford.scf.
    static void play(const char* scenario_file, int battle, int side)
    {
        (void)std::snprintf(CurrentScenario.filename, sizeof CurrentScenario.filename, "%s", scenario_file);
        battlenum = battle;
        humanside = side;
    }

private:
    ScenarioInfo saved_scenario_{};
};

TEST_F(CampaignFiles, DescriptionTakesTextsWithoutLineEndsAndJoinsTheDescription)
{
    // The two description lines are joined with nothing between them; the blank in the result is
    // the one that ends the first line, before its carriage return. An unknown key is passed over,
    // not refused.
    write_file(FOLDER_CAMPAIGN, "vale.cmp",
               "campaign=vale.btl\r\nfullname=The Vale Campaign\r\ntext=vale\r\nr_leader_name=A. Ashcombe\r\n"
               "u_leader_name=B. Hallowell\r\nr_leader_gfx_id=3\r\nportrait=port1\r\ndatabase=valearmy\r\n"
               "curr_battle=2\r\nplayer_side=1\r\ncurr_battle_name=ford\r\ncurr_battle_savename=ford1\r\n"
               "description=The first line \r\ndescription=and the second.\r\nunknown=ignored\r\n");
    CampaignInfo info{};
    std::string error;
    ASSERT_TRUE(read_campaign_file(&info, "VALE.CMP", &error)) << error;
    EXPECT_STREQ(info.campaign, "vale.btl");
    EXPECT_STREQ(info.fullname, "The Vale Campaign");
    EXPECT_STREQ(info.text, "vale");
    EXPECT_STREQ(info.r_leader_name, "A. Ashcombe");
    EXPECT_STREQ(info.u_leader_name, "B. Hallowell");
    EXPECT_STREQ(info.curr_battle_name, "ford");
    EXPECT_STREQ(info.curr_battle_savename, "ford1");
    EXPECT_STREQ(info.portrait, "port1");
    EXPECT_STREQ(info.database, "valearmy");
    EXPECT_EQ(info.r_leader_gfx_id, 3);
    EXPECT_EQ(info.curr_battle, 2);
    EXPECT_EQ(info.player_side, 1);
    EXPECT_STREQ(info.description, "The first line and the second.");
}

TEST_F(CampaignFiles, DamagedDescriptionIsRefusedNamingLineAndKeyAndChangesNothing)
{
    struct Case {
        const char* text;
        const char* key;
    };
    // Each file has a good first line, so the fault comes after a value has already been read;
    // that is where a reader filling the caller's record directly would leave it half changed. A
    // carriage return inside a value is refused, while one before the line feed is dropped.
    const Case cases[] = {
        {"campaign=vale.btl\nr_leader_name=A name far too long for its field\n", "r_leader_name="},
        {"campaign=vale.btl\nplayer_side=2\n", "player_side="},
        {"campaign=vale.btl\ncurr_battle=two\n", "curr_battle="},
        {"campaign=vale.btl\ntext=twenty-one letters..\n", "text="},
        {"campaign=vale.btl\nfullname=The\rVale\r\n", "fullname="},
    };
    for (const Case& c : cases) {
        write_file(FOLDER_CAMPAIGN, "bad.cmp", c.text);
        CampaignInfo info{};
        (void)std::snprintf(info.fullname, sizeof info.fullname, "kept");
        std::string error;
        EXPECT_FALSE(read_campaign_file(&info, "bad.cmp", &error)) << c.text;
        for (const std::string& piece : {std::string("bad.cmp"), std::string("line 2"), std::string(c.key)}) {
            EXPECT_NE(error.find(piece), std::string::npos) << error << " lacks " << piece;
        }
        // The fullname set before the call must survive, also in the last case, whose file brings
        // a fullname of its own.
        EXPECT_STREQ(info.fullname, "kept");
    }
    CampaignInfo info{};
    std::string error;
    EXPECT_FALSE(read_campaign_file(&info, "none.cmp", &error));
    EXPECT_NE(error.find("none.cmp"), std::string::npos) << error;
}

// Battle 1 branches three ways; battle 12's section comes before battle 2's and
// holds a line for the same scenario, which battle 1 must not find.
constexpr const char* kBattleList = "; the vale campaign\n"
                                    "#Battle1\n"
                                    "ford\tmill\t10\tmill\t11 12\tridge EC\t13\tEC ridge\t14\tLC\t99999\n"
                                    "#Battle12\n"
                                    "ford\twrong\t1\twrong\t1\twrong\t1\twrong\t1\twrong\t1\n"
                                    "#Battle2\n"
                                    "mill\tWC\t20\tWC\t21\tridge\t22\tridge\t23\tLC\t24\n"
                                    "ridge\tWC\t30\tWC\t31\tLC\t32\tLC\t33\tLC\t34\n";

// After the scenario name a line holds five pairs, one for each result: result r takes the names
// in field 2r and the text in field 2r + 1, counting from 1. For ford and result 2 that is fields
// 4 and 5, mill and 11 12. Of two text numbers the first is for side 0 and the second for side 1;
// a single number serves both, as 23 does for side 1 below.
TEST_F(CampaignFiles, NextBattleTakesTheResultsPairOfFieldsAndTheSidesText)
{
    write_file(FOLDER_CAMPAIGN, "vale.btl", kBattleList);
    (void)std::snprintf(campaign_name, sizeof campaign_name, "vale.btl");
    struct Case {
        const char* scenario;
        const char* names;
        int battle;
        int side;
        int result;
        int text;
    };
    // The 99999 in ford's line comes out as NO_CAMPAIGN_TEXT. The last row shows that the line in
    // section 12 can be reached, so battle 1 misses it because of its section.
    const Case cases[] = {
        {"ford.scf", "mill", 1, 0, 1, 10},
        {"FORD.scf", "mill", 1, 0, 2, 11},      // result 2: the fourth and fifth fields
        {"ford.scf", "mill", 1, 1, 2, 12},      // the second number for side 1
        {"ford.scf", "ridge EC", 0, 0, 3, 13},  // battle 0 counts as 1
        {"ford.scf", "LC", 1, 0, 5, NO_CAMPAIGN_TEXT},
        {"mill.scf", "ridge", 2, 1, 4, 23},
        {"ford.scf", "wrong", 12, 0, 1, 1},
    };
    for (const Case& c : cases) {
        play(c.scenario, c.battle, c.side);
        NextCampaignBattle next{};
        std::string error;
        ASSERT_TRUE(find_next_campaign_battle(c.result, &next, &error))
            << c.scenario << " " << c.result << ": " << error;
        EXPECT_EQ(next.names, c.names) << c.scenario << " " << c.result;
        EXPECT_EQ(next.text_number, c.text) << c.scenario << " " << c.result;
    }
}

TEST_F(CampaignFiles, NextBattleFaultsAreReportedToTheCaller)
{
    // The four results after the first, for lines whose first result is at fault.
    const std::string kRestOfLine = "\tWC\t2\tWC\t3\tWC\t4\tWC\t5";
    write_file(FOLDER_CAMPAIGN, "vale.btl",
               std::string(kBattleList) + "#Battle3\nstore\tWC\tmany" + kRestOfLine + "\nhalf\tWC\t12 x" + kRestOfLine +
                   "\nlong\ttwelveletter\t1" + kRestOfLine + "\ndot\tmill.scf\t1" + kRestOfLine +
                   // A line that lacks one field, or has one more, gives no result at all.
                   "\nshort\tWC\t1\tWC\t2\tWC\t3\tWC\t4\tWC" + "\nextra\tWC\t1" + kRestOfLine + "\tWC\n");
    (void)std::snprintf(campaign_name, sizeof campaign_name, "vale.btl");
    struct Case {
        const char* scenario;
        int battle;
        int result;
        const char* fault;
    };
    // The field count is checked for the whole line, not just for the pair asked for: short has a
    // complete pair for result 1 and still fails for its 10 fields, and extra fails though its
    // surplus comes last.
    const Case cases[] = {
        {"ford.scf", 9, 1, "Next Battle not found"},   // no such section
        {"ridge.scf", 1, 1, "Next Battle not found"},  // no line in its own section
        {"ford.scf", 1, 0, "vale.btl, line 3"},        // no result 0
        {"store.scf", 3, 1, "vale.btl, line 10"},      // the text number is no number
        {"half.scf", 3, 1, "vale.btl, line 11"},       // nor is side 1's, even for side 0
        {"long.scf", 3, 1, "vale.btl, line 12: the next battle \"twelveletter\" is not a name of at most 11"},
        {"dot.scf", 3, 1, "vale.btl, line 13: the next battle \"mill.scf\""},
        {"short.scf", 3, 1, "vale.btl, line 14: the line has 10 fields; a battle's line has 11"},
        {"short.scf", 3, 4, "vale.btl, line 14: the line has 10 fields"},
        {"extra.scf", 3, 1, "vale.btl, line 15: the line has 12 fields"},
    };
    for (const Case& c : cases) {
        play(c.scenario, c.battle, 0);
        NextCampaignBattle next{"kept", 5};
        std::string error;
        EXPECT_FALSE(find_next_campaign_battle(c.result, &next, &error)) << c.scenario;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error << " lacks " << c.fault;
        EXPECT_EQ(next.names, "kept");
    }
    // A line too long for the list, and a list that is not there, are errors
    // too, not the end of the program.
    write_file(FOLDER_CAMPAIGN, "wide.btl", "#Battle1\nford\t" + std::string(BATTLE_LIST_LINE_LEN, 'x') + "\n");
    write_file(FOLDER_CAMPAIGN, "cr.btl", "#Battle1\r\nford\tmill\r\t1\r\n");
    const std::pair<const char*, const char*> lists[] = {
        {"wide.btl", "wide.btl, line 2: the line is longer than 498"},
        {"cr.btl", "cr.btl, line 2: a carriage return inside the line"},
        {"gone.btl", "File not found"},
    };
    for (const auto& [list, fault] : lists) {
        (void)std::snprintf(campaign_name, sizeof campaign_name, "%s", list);
        play("ford.scf", 1, 0);
        NextCampaignBattle next{};
        std::string error;
        EXPECT_FALSE(find_next_campaign_battle(1, &next, &error));
        EXPECT_NE(error.find(fault), std::string::npos) << error;
    }
}

TEST_F(CampaignFiles, FirstBattleIsTheLineAfterTheFirstHeaderAndTheListDefaults)
{
    write_file(FOLDER_CAMPAIGN, "vale.btl", kBattleList);
    // Finding the first battle needs just the line's first field: this line has three fields, too
    // few for find_next_campaign_battle, and still gives its name.
    write_file(FOLDER_CAMPAIGN, "ultotest.btl", "#Battle1\nopening\tWC\t1\n");
    write_file(FOLDER_CAMPAIGN, "empty.btl", "; nothing\n#Battle1\n");
    std::string name;
    std::string error;
    (void)std::snprintf(campaign_name, sizeof campaign_name, "vale.btl");
    ASSERT_TRUE(find_first_campaign_battle(&name, &error)) << error;
    EXPECT_EQ(name, "ford");
    // An empty campaign_name selects the default list, ultotest.btl, which is why that file was
    // written above.
    campaign_name[0] = '\0';
    EXPECT_STREQ(battle_list_name(), "ultotest.btl");
    ASSERT_TRUE(find_first_campaign_battle(&name, &error)) << error;
    EXPECT_EQ(name, "opening");
    (void)std::snprintf(campaign_name, sizeof campaign_name, "empty.btl");
    // This list has a header with no line after it, which is an error; the name keeps the value
    // from the call before.
    EXPECT_FALSE(find_first_campaign_battle(&name, &error));
    EXPECT_NE(error.find("First Battle not found"), std::string::npos) << error;
    EXPECT_EQ(name, "opening");
}

TEST_F(CampaignFiles, ChoiceByResultFollowsWhoWonAndTheEndCodes)
{
    struct Case {
        int side;
        int result;
        const char* names;
        const char* chosen;
    };
    // Result 4 beats side 0 and result 2 beats side 1, and the beaten player gets the first name
    // without a choice. With EC in the pair, both cases at result 3 settle on the second name, so
    // EC ridge gives ridge and ridge EC gives EC. A single name stays as it is.
    const Case cases[] = {
        {0, 1, "mill ridge", "mill ridge"},  // side 0 not beaten: the player chooses
        {0, 4, "mill ridge", "mill"},        // side 0 beaten: the first name
        {1, 2, "mill ridge", "mill"},        // side 1 beaten
        {1, 3, "mill ridge", "mill ridge"}, {0, 3, "EC ridge", "ridge"}, {0, 3, "ridge EC", "EC"}, {0, 2, "WC", "WC"},
        {1, 5, "store", "store"},
    };
    for (const Case& c : cases) {
        humanside = c.side;
        pick_name_by_result(c.names, c.result);
        EXPECT_STREQ(next_battle_choices, c.chosen) << c.side << " " << c.result << " " << c.names;
    }
}

TEST_F(CampaignFiles, NumberedTextBreaksLinesAndAMissingNumberFindsNone)
{
    write_file(FOLDER_CAMPAIGN, "vale.txt", "10\tThe ford is ours.|The mill lies ahead.\n11\tA hard day.\nnote\tx\n");
    std::string text;
    std::string error;
    // The text file is named after the battle list: vale.btl leads to vale.txt, and a name without
    // an extension, gone, to gone.txt.
    ASSERT_EQ(lookup_numbered_text("vale.btl", 10, &text, &error), NumberedText::Found) << error;
    EXPECT_EQ(text, "The ford is ours.\nThe mill lies ahead.");
    text = "previous";
    // A number without a text and a file that cannot be read are different answers. None leaves
    // the caller's text as it was; Failed fills the error.
    EXPECT_EQ(lookup_numbered_text("vale.btl", 12, &text, &error), NumberedText::None);
    EXPECT_EQ(text, "previous");
    EXPECT_EQ(lookup_numbered_text("gone", 10, &text, &error), NumberedText::Failed);
    EXPECT_NE(error.find("gone.txt"), std::string::npos) << error;
}

TEST_F(CampaignFiles, RecordingABattleAgainKeepsOneEntryAndAFullListRefusesANewOne)
{
    // A battle is known by the full_filename in CurrentScenario, so setting it picks the entry.
    // set_battle_result gives the entry's index, or -1 when a new name finds the list full.
    const auto record = [](const char* name, int result) {
        (void)std::snprintf(CurrentScenario.full_filename, sizeof CurrentScenario.full_filename, "%s", name);
        return set_battle_result(result);
    };
    EXPECT_EQ(record("Ford, May 2, 1862", 2), 0);
    EXPECT_EQ(record("Mill, May 9, 1862", 4), 1);
    EXPECT_EQ(record("Ford, May 2, 1862", 1), 0);
    ASSERT_EQ(gBattleResults.count, 2);
    EXPECT_EQ(gBattleResults.entries[0].result, 1);
    EXPECT_EQ(last_battle_result, 1);

    // Two entries are in place, so the names B2, B3 and so on fill the list to its last place,
    // each landing at the index in its name.
    for (int i = gBattleResults.count; i < MAX_BATTLE_RESULTS; ++i) {
        ASSERT_EQ(record(("B" + std::to_string(i)).c_str(), 3), i);
    }
    EXPECT_EQ(record("One too many", 3), -1);
    EXPECT_EQ(gBattleResults.count, MAX_BATTLE_RESULTS);
    EXPECT_EQ(record("Mill, May 9, 1862", 5), 1);
    EXPECT_EQ(gBattleResults.entries[1].result, 5);
}

class CampaignResultsSaved : public DemoBattleFixture {};

TEST_F(CampaignResultsSaved, ResultsRecordedInPlayTravelWithASavedGame)
{
    copy_demo_as("battle");
    std::string error;
    ASSERT_TRUE(load_scenario_files("battle.nsc", &error)) << error;
    // The list is emptied after loading, so the two results recorded next are entries 0 and 1. The
    // first is kept under the name the loaded scenario brought, the second under a name set by
    // hand.
    reset_battle_results();
    set_battle_result(2);
    (void)std::snprintf(CurrentScenario.full_filename, sizeof CurrentScenario.full_filename, "Second Battle");
    set_battle_result(4);
    const BattleResultList recorded = gBattleResults;
    folder(FOLDER_SAVEGAME);
    std::vector<std::string> dropped;
    ASSERT_TRUE(write_saved_game("camp.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), &dropped, &error))
        << error;
    // With the list emptied, two entries afterwards can come only from the saved game. Reading
    // fills the image; install_saved_game then puts it into the globals.
    reset_battle_results();
    auto image = std::make_unique<SavedGameImage>();
    ASSERT_EQ(read_saved_game("camp.sav", FOLDER_SAVEGAME, image.get(), &error), SavedGameRead::Read) << error;
    install_saved_game(*image);
    ASSERT_EQ(gBattleResults.count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(gBattleResults.entries[i].name, recorded.entries[i].name);
        EXPECT_EQ(gBattleResults.entries[i].result, recorded.entries[i].result);
    }
    // Recording the loaded battle again changes its entry, not the list's length.
    EXPECT_EQ(set_battle_result(1), 1);
    EXPECT_EQ(gBattleResults.count, 2);
    reset_battle_results();
}

// The demo campaign walked through every result for a player of either side:
// each battle it names loads, each step has its text, a win, a loss and a
// draw of the first battle lead three ways, and every path ends.
class DemoCampaign : public DemoBattleFixture {
protected:
    void TearDown() override
    {
        reset_battle_state();
        DemoBattleFixture::TearDown();
    }

    struct Ends {
        int won = 0;
        int lost = 0;
        int early = 0;
        int steps = 0;
    };

    // Visits a battle depth first: for both sides and all five results it finds the next battle,
    // its text and the choices, and calls itself for each battle named. A battle is walked again
    // each time a path reaches it.
    void walk(const std::string& battle, int number, Ends* ends)
    {
        // A campaign whose battles lead back to one another would recurse without end, so a sixth
        // level is a failure. A failed ASSERT leaves this call alone, and the callers go on with
        // their remaining results.
        ASSERT_LE(number, 5) << "the campaign does not end";
        std::string error;
        ASSERT_TRUE(load_scenario_files((battle + ".nsc").c_str(), &error)) << error;
        ASSERT_EQ(std::string(CurrentScenario.filename), battle + ".scf");
        for (int side = 0; side < 2; ++side) {
            for (int result = 1; result <= 5; ++result) {
                // Set again for each result, because the recursive calls below leave their own
                // battle number and side in these globals.
                battlenum = number;
                humanside = side;
                NextCampaignBattle next{};
                ASSERT_TRUE(find_next_campaign_battle(result, &next, &error)) << error;
                std::string text;
                EXPECT_EQ(lookup_numbered_text(campaign_name, next.text_number, &text, &error), NumberedText::Found)
                    << battle << " result " << result << " side " << side << " text " << next.text_number;
                pick_name_by_result(next.names.c_str(), result);
                // A copy is needed: the recursive calls overwrite next_battle_choices while the
                // names are still in use.
                const std::string choices = next_battle_choices;
                ++ends->steps;
                if (choices == "WC" || choices == "LC" || choices == "EC") {
                    ++(choices == "WC" ? ends->won : choices == "LC" ? ends->lost : ends->early);
                    continue;
                }
                const std::vector<std::string> names = [&] {
                    std::vector<std::string> words;
                    std::size_t at = 0;
                    while (at < choices.size()) {
                        // For mill ridge the first blank is at 4, giving mill, and the search goes
                        // on at 5. No further blank is found, so min turns npos into the length 10
                        // and ridge is taken. A blank beside another gives no word.
                        const std::size_t end = std::min(choices.find(' ', at), choices.size());
                        if (end > at) {
                            words.push_back(choices.substr(at, end - at));
                        }
                        at = end + 1;
                    }
                    return words;
                }();
                for (const std::string& name : names) {
                    ASSERT_NE(name, "EC");
                    walk(name, number + 1, ends);
                    // The walk has loaded other battles into CurrentScenario, and
                    // find_next_campaign_battle looks up the scenario found there, so this battle
                    // must be loaded again before the next name or result.
                    ASSERT_TRUE(load_scenario_files((battle + ".nsc").c_str(), &error)) << error;
                }
            }
        }
    }
};

TEST_F(DemoCampaign, EveryPathLoadsItsBattlesShowsItsTextsAndEnds)
{
    CampaignInfo info{};
    std::string error;
    ASSERT_TRUE(read_campaign_file(&info, "tallow.cmp", &error)) << error;
    EXPECT_STREQ(info.fullname, "The Tallow Valley, 1862");
    EXPECT_EQ(std::string(info.description).find('\n'), std::string::npos);
    EXPECT_NE(std::string(info.description).find("the mills at Elden and the road to the east"), std::string::npos);
    (void)std::snprintf(campaign_name, sizeof campaign_name, "%s", info.campaign);
    std::string first;
    ASSERT_TRUE(find_first_campaign_battle(&first, &error)) << error;
    EXPECT_EQ(first, info.curr_battle_name);

    // The first battle branches: a win, a draw and a loss of the western side.
    ASSERT_TRUE(load_scenario_files((first + ".nsc").c_str(), &error)) << error;
    battlenum = 1;
    humanside = 0;
    for (const auto& [result, chosen] : {std::pair{1, "eldenmill"}, std::pair{3, "EC"}, std::pair{5, "harrowgap"}}) {
        NextCampaignBattle next{};
        ASSERT_TRUE(find_next_campaign_battle(result, &next, &error)) << error;
        pick_name_by_result(next.names.c_str(), result);
        EXPECT_STREQ(next_battle_choices, chosen) << result;
    }

    Ends ends;
    walk(first, 1, &ends);
    // Each kind of ending has to be reached at least once, so a campaign that can be won but not
    // lost, for example, fails here.
    EXPECT_GT(ends.won, 0);
    EXPECT_GT(ends.lost, 0);
    EXPECT_GT(ends.early, 0);
}

}  // namespace
