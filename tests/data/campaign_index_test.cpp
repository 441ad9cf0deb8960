// The campaign index: its grammar and limits, each fault with its line, a
// missing index read as empty, and selecting battles by position and by id,
// an unknown id refused.
#include "data/campaign_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/battle_state.h"
#include "game_path_fixture.h"
#include "platform/file_locator.h"
#include "platform/hooks.h"

namespace {

// Two campaigns and three battles, with ford, mill and ridge at positions 0, 1 and 2; later tests
// rely on that order. The text mixes the case of headings, keys and ids, and MyIdOfBattle with
// blanks round its equals sign still counts as a battle id.
constexpr const char* kIndex =
    "; the campaign index\n"
    "[Campaign]\n"
    "ShortDescription=The Vale\n"
    "IdOfBattle=ford\n"
    "MyIdOfBattle = mill\n"
    "\n"
    "FullDescription=A short war of two battles, its IdOfBattle lines name them.\n"
    "fulldescription=\n"
    "[CAMPAIGN]\n"
    "ShortDescription=The Ridge   ; the last\n"
    "IdOfBattle=ridge\n"
    "[Battle]\n"
    "IdOfBattle=ford\n"
    "ShortDescription=The Ford\n"
    "DataFile=ford.dat\n"
    "Directory=east1\n"
    "FullDescription=Across the river.\n"
    "StartDate=May 2, 1862\n"
    "[battle]\n"
    "IdOfBattle=MILL\n"
    "DataFile=mill.dat\n"
    "Directory=east2\n"
    "[Battle]\n"
    "IdOfBattle=ridge\n"
    "DataFile=ridge.dat\n"
    "Directory=east3\n"
    "StartDate=first\n"
    "StartDate=June 1, 1862\n";

// Gives the parsed index, or null when the text is refused, with the reason left in error. The
// name passed in is the one the fault messages are expected to carry.
std::unique_ptr<CampaignIndex> parse(const std::string& text, std::string* error)
{
    auto index = std::make_unique<CampaignIndex>();
    if (!parse_campaign_index(text, "data.dat", index.get(), error)) {
        return nullptr;
    }
    return index;
}

// Builds texts that sit at a limit or one past it. The line given may itself be several lines, so
// a whole section can be repeated, and line numbers grow by its length each time.
std::string repeated(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

TEST(CampaignIndexGrammar, ReadsCampaignsAndBattlesKeyedAnyWay)
{
    std::string error;
    const auto index = parse(kIndex, &error);
    ASSERT_TRUE(index) << error;
    ASSERT_EQ(index->NumOfCampaigns, 2);
    const CampaignBattleInfo& vale = index->campaigns[0];
    EXPECT_STREQ(vale.short_description, "The Vale");
    // The second id comes from the MyIdOfBattle line, and its leading blank is dropped.
    ASSERT_EQ(vale.num_of_battles, 2);
    EXPECT_STREQ(vale.battle_ids[0], "ford");
    EXPECT_STREQ(vale.battle_ids[1], "mill");
    // A description that names a key stays a description; an empty one counts.
    ASSERT_EQ(vale.num_of_desc_lines, 2);
    EXPECT_STREQ(vale.description_lines[0], "A short war of two battles, its IdOfBattle lines name them.");
    EXPECT_STREQ(vale.description_lines[1], "");
    // The comment is cut; blanks after the value stay.
    EXPECT_STREQ(index->campaigns[1].short_description, "The Ridge   ");

    ASSERT_EQ(index->NumOfBattles, 3);
    const DataBattle& ford = index->battles[0];
    EXPECT_STREQ(ford.id, "ford");
    EXPECT_STREQ(ford.short_description, "The Ford");
    EXPECT_STREQ(ford.data_file, "ford.dat");
    EXPECT_STREQ(ford.directory, "east1");
    EXPECT_EQ(ford.num_of_desc_lines, 1);
    EXPECT_STREQ(ford.start_date, "May 2, 1862");
    // The mill's section has no StartDate, so it keeps this placeholder text.
    EXPECT_STREQ(index->battles[1].start_date, "ADD START DATE");
    EXPECT_STREQ(index->battles[2].start_date, "June 1, 1862");  // the later date replaces the earlier
}

TEST(CampaignIndexGrammar, EachFaultNamesItsLine)
{
    const std::string campaign = "[Campaign]\nIdOfBattle=a\n";
    const std::string battle = "[Battle]\nIdOfBattle=a\nDataFile=a.dat\n";
    struct Case {
        std::string text;
        // Only a part of the message, looked for after the file's name, so the wording that
        // follows it may differ.
        const char* fault;
    };
    const Case cases[] = {
        {battle, "line 1: Data file must begin with [Campaign] section"},
        {"[Campaign]\nShortDescription=x\n" + battle, "line 1: At least one 'IdOfBattle' must be defined"},
        {"[Campaign]\nColour=red\n", "line 2: At least one 'IdOfBattle' must be defined"},
        {campaign + "Colour=red\n", "line 3: Invalid item in [Campaing] section=Colour=red"},
        {campaign + "StartDate=May 1\n", "line 3: Invalid item"},
        {campaign + "IdOfBattle=\n", "line 3: IdOfBattle without an id"},
        {campaign + "[Scenario]\n", "line 3: Only valid heading is [Battle]"},
        {campaign + battle + "Colour=red\n", "line 6: Token id for (Colour) not found"},
        {campaign + battle + "DataFile\n", "line 6: Data not found"},
        {campaign + battle + "Directory=..\\east1\n", "line 6: the name leaves its folder"},
        {campaign + battle + "DataFile=/etc/ford.dat\n", "line 6: the name leaves its folder"},
        {campaign + battle + "StartDate=" + std::string(31, 'd') + "\n", "line 6: the start date is longer than 30"},
        {campaign + "ShortDescription=" + std::string(DATA_LINE_LEN, 's') + "\n",
         "line 3: the line is longer than 254"},
        {campaign + repeated("IdOfBattle=b\n", 19) + "IdOfBattle=c\n", "line 22: more than 20 battles in a campaign"},
        {campaign + repeated("FullDescription=x\n", 41), "line 43: more than 40 description lines"},
        {campaign + "[Battle]\n" + repeated("FullDescription=x\n", 41), "line 44: more than 40 description lines"},
        {repeated(campaign, 31), "line 61: more than 30 campaigns"},
        {campaign + repeated(battle, 51), "line 153: more than 50 battles"},
        // A campaign's battle that no [Battle] has is refused with the line that names it.
        {campaign + "IdOfBattle=b\n" + battle, "line 3: Campaign game wanted battle id (b) -- no [Battle]"},
        {campaign + campaign + "IdOfBattle=A\nIdOfBattle=gone\n" + battle,
         "line 6: Campaign game wanted battle id (gone)"},
        {campaign, "line 2: Campaign game wanted battle id (a)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.fault;
        EXPECT_NE(error.find(std::string("data.dat, ") + c.fault), std::string::npos) << error << " lacks " << c.fault;
    }
    // At the limits the index is whole.
    std::string error;
    // Thirty campaigns of twenty ids and fifty battles all use the id a, so repeated ids are
    // accepted both within a campaign and between battles.
    const auto full =
        parse(repeated("[Campaign]\n" + repeated("IdOfBattle=a\n", 20), 30) + repeated(battle, 50), &error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->NumOfCampaigns, 30);
    EXPECT_EQ(full->NumOfBattles, 50);
    // Comments and blank lines alone make an empty index.
    const auto empty = parse("; nothing yet\n\n   \n", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->NumOfCampaigns + empty->NumOfBattles, 0);
}

// Puts kIndex into play from a data.dat in the scratch folder. The index, the selected battle, its
// folder and the locator's path are globals, so they are set up afresh before each test and put
// back or reset after it.
class CampaignIndexInPlay : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        reset_campaign_index();
        reset_battle_state();
        (void)std::snprintf(saved_locator_, sizeof saved_locator_, "%s", gLocatorGamePath);
        (void)std::snprintf(gLocatorGamePath, sizeof gLocatorGamePath, "%s/", root_.c_str());
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // in the file before the index is read.
        std::ofstream(root_ / "data.dat") << kIndex;
        std::string error;
        ASSERT_TRUE(read_campaign_index(&error)) << error;
    }
    void TearDown() override
    {
        (void)std::snprintf(gLocatorGamePath, sizeof gLocatorGamePath, "%s", saved_locator_);
        // The hook is global and outlasts the test that sets it; clearing it here also covers a
        // test that stops early on a failed assertion.
        host_hooks.scripted_answer = nullptr;
        reset_campaign_index();
        reset_battle_state();
        GamePathFixture::TearDown();
    }

private:
    char saved_locator_[LOCATOR_PATH_LEN] = "";
};

TEST_F(CampaignIndexInPlay, MissingIndexIsEmptyAndADamagedOneKeepsTheIndexInPlay)
{
    ASSERT_EQ(gCampaignIndex.NumOfBattles, 3);
    std::ofstream(root_ / "data.dat") << "[Battle]\n";
    std::string error;
    EXPECT_FALSE(read_campaign_index(&error));
    EXPECT_NE(error.find("data.dat, line 1"), std::string::npos) << error;
    EXPECT_EQ(gCampaignIndex.NumOfBattles, 3);
    std::filesystem::remove(root_ / "data.dat");
    // With the file gone the read succeeds and does replace the index, unlike the damaged file
    // above, which leaves it alone.
    ASSERT_TRUE(read_campaign_index(&error)) << error;
    EXPECT_EQ(gCampaignIndex.NumOfCampaigns + gCampaignIndex.NumOfBattles, 0);
}

TEST_F(CampaignIndexInPlay, SelectingSetsTheBattleAndItsFolder)
{
    std::string error;
    // With by_campaign false, the third argument is the battle's position in the index, here ridge
    // at 2, and its Directory becomes the folder.
    ASSERT_TRUE(select_battle(false, 0, 2, 0, &error)) << error;
    EXPECT_EQ(current_data_battle, 2);
    EXPECT_STREQ(gDataBattleFolder, "scenario\\east3\\");
    EXPECT_EQ(gBattleFolder, gDataBattleFolder);
    // By campaign the position picks the id, whatever its case in the battle's section.
    ASSERT_TRUE(select_battle(true, 0, 0, 1, &error)) << error;
    EXPECT_EQ(current_data_battle, 1);
    EXPECT_STREQ(gDataBattleFolder, "scenario\\east2\\");
    EXPECT_STREQ(get_battle_id(1), "MILL");
    // Three is one past the last battle, and the answer is an empty string, not null.
    EXPECT_STREQ(get_battle_id(3), "");

    // Positions outside the index, and an id the battles lack, change nothing.
    (void)std::snprintf(gCampaignIndex.campaigns[1].battle_ids[0], DATA_LINE_LEN, "gone");
    struct Case {
        bool by_campaign;
        int campaign;
        int battle;
        int position;
    };
    // Each position is tried one past its end and at -1: two campaigns, two battles in the first
    // campaign, three battles in all. The campaign whose id was changed to gone must stay last,
    // because the check after the loop reads the error it leaves.
    for (const Case c : {Case{true, 2, 0, 0}, Case{true, -1, 0, 0}, Case{true, 0, 0, 2}, Case{true, 0, 0, -1},
                         Case{false, 0, 3, 0}, Case{false, 0, -1, 0}, Case{true, 1, 0, 0}}) {
        EXPECT_FALSE(select_battle(c.by_campaign, c.campaign, c.battle, c.position, &error));
        EXPECT_FALSE(error.empty());
        // Battle 1 and its east2 folder are left from the last successful selection, so a refusal
        // that changed either would show here.
        EXPECT_EQ(current_data_battle, 1);
        EXPECT_STREQ(gDataBattleFolder, "scenario\\east2\\");
    }
    EXPECT_NE(error.find("(gone)"), std::string::npos) << error;
}

TEST_F(CampaignIndexInPlay, UnknownIdIsRefusedAndToldUnlessQuiet)
{
    // The whole id must match, in any case: Ridge is found at 2, but its beginning alone is not. A
    // null id is answered with -1 too.
    EXPECT_EQ(find_battle_by_id("Ridge", true), 2);
    EXPECT_EQ(find_battle_by_id("rid", true), -1);
    EXPECT_EQ(find_battle_by_id(nullptr, true), -1);
    // The lambda below captures nothing, so the text it records has to live in a static. That also
    // keeps it between runs in one process, which is why it is cleared before use.
    static std::string told;
    host_hooks.scripted_answer = [](int, const char* caption, const char* text) {
        told = std::string(caption) + ": " + text;
        return 1;
    };
    told.clear();
    // The quiet flag changes only whether the player is told; the result is -1 either way.
    EXPECT_EQ(find_battle_by_id("ridges", true), -1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(find_battle_by_id("ridges", false), -1);
    EXPECT_EQ(told, "ERROR IN DATA.DAT: Campaign game wanted battle id (ridges) -- Could not locate it in data.dat");
}

TEST_F(CampaignIndexInPlay, PreparingLocatesTheDataFileAndTakesItsDate)
{
    const std::filesystem::path east1 = root_ / "scenario" / "east1" / "data";
    std::filesystem::create_directories(east1);
    // The index says ford.dat while the file on disk is in capitals. It must still be found, and
    // the path handed back must carry the spelling on disk.
    std::ofstream(east1 / "FORD.DAT") << "board";
    std::filesystem::create_directories(root_ / "scenario" / "east2" / "data");
    std::ofstream(root_ / "scenario" / "east2" / "data" / "mill.dat") << "board";
    std::string path;
    std::string error;
    // Position 0 of the first campaign is ford. Its file is looked for in the data folder below
    // scenario and the battle's Directory, and its StartDate becomes the battle's date text.
    ASSERT_TRUE(prepare_battle(true, 0, 0, 0, &path, &error)) << error;
    EXPECT_EQ(std::filesystem::path(path), east1 / "FORD.DAT");
    EXPECT_STREQ(gBattleDateText, "May 2, 1862");
    ASSERT_TRUE(prepare_battle(false, 0, 1, 0, &path, &error)) << error;
    EXPECT_STREQ(gBattleDateText, "ADD START DATE");

    // A battle whose file is not there is refused, the selection and date kept.
    EXPECT_FALSE(prepare_battle(false, 0, 2, 0, &path, &error));
    EXPECT_NE(error.find("ridge.dat"), std::string::npos) << error;
    EXPECT_EQ(current_data_battle, 1);
    EXPECT_STREQ(gBattleDateText, "ADD START DATE");

}

TEST_F(CampaignIndexInPlay, TheDemoIndexNamesItsBattlesWhichWaitForTheBoardEngine)
{
    std::string error;
    // This replaces the index that SetUp read with the one in the source tree, so the loops below
    // go through the demo's own campaigns.
    ASSERT_TRUE(parse_data_dat((std::string(IRONVALE_SOURCE_DIR) + "/gamedata/data.dat").c_str(), &error)) << error;
    ASSERT_GT(gCampaignIndex.NumOfCampaigns, 0);
    for (int c = 0; c < gCampaignIndex.NumOfCampaigns; ++c) {
        for (int i = 0; i < gCampaignIndex.campaigns[c].num_of_battles; ++i) {
            // The quiet search keeps a missing id from raising a message; a result of 0 or more is
            // the position of the battle that carries it.
            EXPECT_GE(find_battle_by_id(gCampaignIndex.campaigns[c].battle_ids[i], true), 0) << c << " " << i;
            // Even a battle that exists is refused here, with an error that names the board
            // engine, and no battle is left selected.
            EXPECT_FALSE(start_board_battle(true, c, 0, i, &error));
            EXPECT_NE(error.find("board engine"), std::string::npos) << error;
            EXPECT_EQ(current_data_battle, -1);
        }
    }
    // A position one past the last battle is refused for the position itself, so the error must
    // not mention the board engine.
    EXPECT_FALSE(start_board_battle(false, 0, gCampaignIndex.NumOfBattles, 0, &error));
    EXPECT_EQ(error.find("board engine"), std::string::npos) << error;
}

}  // namespace
