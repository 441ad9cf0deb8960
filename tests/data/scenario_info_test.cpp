// The scenario description file and its full text.
#include "data/scenario_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/rule_tables.h"
#include "game_path_fixture.h"

namespace {

// Checks how a scenario record goes to its key=value description file and its separate full text,
// and back again. The expected bytes come from stored golden files, and gettysburg() builds the
// record that most tests write, damage or use as the starting content of a read. ScenarioFiles
// supplies the game folders and a turn-time table, against which the times of day are checked.
// Successful cases compare files or fields after a round trip, while refused ones compare the
// message and confirm that the caller's data or the folder was left alone.
std::string fixture(const char* name)
{
    // Binary mode keeps the stored line ends, so the golden comparisons are byte for byte. A file
    // that cannot be opened yields an empty string here, not a test failure.
    std::ifstream in(std::string(IRONVALE_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The second day at Gettysburg, as the fixture file gburg.scf describes it.
ScenarioInfo gettysburg()
{
    // The empty braces clear what is not set below, including the text field and the bytes behind
    // each string's end, which the memcmp checks also compare.
    ScenarioInfo s{};
    std::strcpy(s.filename, "gburg.scf");
    std::strcpy(s.full_filename, "Gettysburg: The Second Day");
    std::strcpy(s.description, "Longstreet attacks the Union left while Ewell demonstrates against Culp's Hill.");
    s.first_player = 0;
    s.level = 2;
    s.f_historical = 1;
    s.supply[0] = 300;
    s.supply[1] = 450;
    s.morale[0] = 20;
    s.morale[1] = 25;
    s.VP[0] = 0;
    s.VP[1] = 10;
    // Month, day and year count from zero, the year from 1861: 6, 1 and 2 stand for July 2, 1863.
    s.first.month = 6;
    s.first.day = 1;
    s.first.year = 2;
    s.first.time = 1;
    s.last = s.first;
    // Only the time differs from the first turn. 8 is the last index of the nine-entry table made
    // in SetUp.
    s.last.time = 8;
    std::strcpy(s.r_leader_name, "Robert E. Lee");
    std::strcpy(s.u_leader_name, "George G. Meade");
    s.r_leader_gfx_id = 3;
    s.u_leader_gfx_id = 5;
    return s;
}

class ScenarioFiles : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        // Nine entries make 0..8 the valid times of day. The fault case for ftime=9 depends on
        // this size, and the count below has to agree with it.
        gTurnTimes.assign(9, TimePeriod{});
        gNumTurnTimes = 9;
    }

    std::string scenario_path(const char* name) const { return (folder(FOLDER_SCENARIO) / name).string(); }

    // Reads a description file of the given text into the record.
    bool read_text(const std::string& text, ScenarioInfo* record, std::string* full_text, std::string* error)
    {
        // The name is the same on each call, so a new case replaces the previous content and the
        // expected faults can share one path.
        write_file(FOLDER_SCENARIO, "test.scf", text);
        return read_scenario_description(record, full_text, scenario_path("test.scf").c_str(), error);
    }
};

TEST_F(ScenarioFiles, WritesTheDescriptionAndItsFullTextAsTheGoldenFiles)
{
    std::string error;
    // The second argument is the full text. It lands in gburg.ftd beside the description, a name
    // derived from the record's filename field.
    ASSERT_TRUE(
        write_scenario_description(gettysburg(), fixture("gburg.ftd"), scenario_path("gburg.scf").c_str(), &error))
        << error;
    EXPECT_EQ(read_file(FOLDER_SCENARIO, "gburg.scf"), fixture("gburg.scf"));
    EXPECT_EQ(read_file(FOLDER_SCENARIO, "gburg.ftd"), fixture("gburg.ftd"));

    ScenarioInfo back{};
    std::string text;
    ASSERT_TRUE(read_scenario_description(&back, &text, scenario_path("gburg.scf").c_str(), &error)) << error;
    ScenarioInfo expected = gettysburg();
    // The record that was written names no full text; the reader fills this field from the file's
    // text= key, so the expected record needs it too.
    std::strcpy(expected.text, "gburg.ftd");
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
    EXPECT_EQ(text, fixture("gburg.ftd"));  // line ends as stored
}

TEST_F(ScenarioFiles, ADescriptionOfSixtyCharactersTakesTwoLines)
{
    ScenarioInfo s = gettysburg();
    // Exactly 60 characters is the edge case: the full line is followed by an empty description=
    // line, and reading must join both into the same 60 characters.
    const std::string sixty(60, 'x');
    (void)std::snprintf(s.description, sizeof s.description, "%s", sixty.c_str());
    s.r_leader_name[0] = '\0';
    std::string error;
    ASSERT_TRUE(write_scenario_description(s, "", scenario_path("sixty.scf").c_str(), &error)) << error;
    const std::string written = read_file(FOLDER_SCENARIO, "sixty.scf");
    EXPECT_NE(written.find("description=" + sixty + "\ndescription=\nfirst_player="), std::string::npos);
    EXPECT_EQ(written.find("r_leader_name="), std::string::npos);  // an empty name is not written
    EXPECT_EQ(written.find("text="), std::string::npos);           // nor a text the record does not hold

    // Starting from a filled record and an old text shows that the reader empties what the file
    // does not mention; a zeroed record would hide that.
    ScenarioInfo back = gettysburg();
    std::string text = "old text";
    ASSERT_TRUE(read_scenario_description(&back, &text, scenario_path("sixty.scf").c_str(), &error)) << error;
    EXPECT_STREQ(back.description, sixty.c_str());
    EXPECT_STREQ(back.r_leader_name, "");  // cleared before the read
    EXPECT_STREQ(back.u_leader_name, "George G. Meade");
    EXPECT_EQ(text, "");
}

// A beaten army's Army morale points and victory points run below zero (the
// combat scoring books its losses with no floor): a save keeps the debt and
// reads it back, so the army must still win it back after a load.
TEST_F(ScenarioFiles, ABeatenArmysDebtOfMoraleAndVictoryPointsIsKept)
{
    ScenarioInfo s = gettysburg();
    s.morale[0] = -597;
    s.VP[0] = -60;
    std::string error;
    ASSERT_TRUE(write_scenario_description(s, "", scenario_path("beaten.scf").c_str(), &error)) << error;
    // Side 0 comes first in each pair, and the VP line must directly follow the morale line.
    EXPECT_NE(read_file(FOLDER_SCENARIO, "beaten.scf").find("morale=-597,25\nVP=-60,10\n"), std::string::npos);
    ScenarioInfo back{};
    std::string text;
    ASSERT_TRUE(read_scenario_description(&back, &text, scenario_path("beaten.scf").c_str(), &error)) << error;
    EXPECT_EQ(back.morale[0], -597);
    EXPECT_EQ(back.morale[1], 25);
    EXPECT_EQ(back.VP[0], -60);
}

TEST_F(ScenarioFiles, AbsentKeysKeepTheRecordsValues)
{
    ScenarioInfo s = gettysburg();
    std::string text;
    std::string error;
    // The carriage returns must be dropped with the line ends, or the file name would read back
    // with one attached.
    ASSERT_TRUE(read_text("level=3\r\nfilename=other.scf\r\n", &s, &text, &error)) << error;
    EXPECT_EQ(s.level, 3);
    EXPECT_STREQ(s.filename, "other.scf");
    EXPECT_EQ(s.VP[1], 10);
    EXPECT_EQ(s.supply[0], 300);
    EXPECT_EQ(s.last.time, 8);
    EXPECT_STREQ(s.description, "");  // cleared before the read
    // The leader's picture is cleared like the description, from 3 to 0, whereas supply, victory
    // points and dates keep their old values.
    EXPECT_EQ(s.r_leader_gfx_id, 0);
}

TEST_F(ScenarioFiles, AFaultNamesTheKeyAndChangesNothing)
{
    const std::string path = scenario_path("test.scf");
    const struct {
        const char* what;
        const char* content;
        // A std::string because each message is put together at run time from the path. Lines in
        // it count from 1, and days are shown as people write them, so fday=30 is reported as day
        // 31.
        std::string fault;
    } cases[] = {
        {"a unit scale that does not exist", "level=2\nlevel=4\n",
         path + ", line 2, key \"level=\": 4 is outside 2..3"},
        {"a time of day beyond the table", "ftime=9\n", path + ", line 1, key \"ftime=\": 9 is outside 0..8"},
        {"a war year after 1865", "lyear=5\n", path + ", line 1, key \"lyear=\": 5 is outside 0..4"},
        {"the 31st of February", "fmonth=1\nfday=30\n",
         path + ", line 2, key \"fday=\": day 31 is not in February, which has 28 days"},
        {"a side value that is not a number", "morale=20,lots\n",
         path + ", line 1, key \"morale=\": \"20,lots\" is not two whole numbers \"side 0,side 1\""},
        {"a file name too long", "filename=a_very_long_name_1.scf\n",
         path + ", line 1, key \"filename=\": the text is longer than 19 characters"},
        {"a full text that is missing", "level=3\ntext=missing.ftd\n",
         path + ", line 2, key \"text=\": File not found: scenario\\missing.ftd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioInfo s = gettysburg();
        std::string text = "kept";
        std::string error;
        EXPECT_FALSE(read_text(c.content, &s, &text, &error));
        EXPECT_EQ(error, c.fault);
        const ScenarioInfo untouched = gettysburg();
        EXPECT_EQ(std::memcmp(&s, &untouched, sizeof s), 0);
        EXPECT_EQ(text, "kept");
    }
    ScenarioInfo s = gettysburg();
    std::string text;
    std::string error;
    EXPECT_FALSE(read_scenario_description(&s, &text, scenario_path("nowhere.scf").c_str(), &error));
    // With no file to read there is no line or key to name, so the message holds just the path.
    EXPECT_EQ(error, "File not found: " + scenario_path("nowhere.scf"));
}

TEST_F(ScenarioFiles, TheWriterRefusesWhatWouldNotReadBack)
{
    // Each entry spoils one field of a good record. The 19 characters of the last name fit the
    // filename field, but adding ".ftd" makes 23, over the limit of 21 for the full-text name.
    const struct {
        const char* what;
        void (*damage)(ScenarioInfo&);
        std::string text;
        const char* fault;
    } cases[] = {
        {"a line end in the description",
         [](ScenarioInfo& s) { std::strcpy(s.description, "First line.\nSecond line."); }, "",
         "line 3, key \"description=\": the text holds a line end, which would cut it short when read back"},
        {"a name without its end", [](ScenarioInfo& s) { std::memset(s.u_leader_name, 'x', sizeof s.u_leader_name); },
         "", "line 20, key \"u_leader_name=\": the text fills its whole field of 40 characters and has no end"},
        {"a full-text name too long for its field",
         [](ScenarioInfo& s) { std::strcpy(s.filename, "nineteen_characters"); }, "Some text.",
         "Unable to create file: the full-text name \"nineteen_characters.ftd\" is longer than 21 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioInfo s = gettysburg();
        c.damage(s);
        std::string error;
        EXPECT_FALSE(write_scenario_description(s, c.text, scenario_path("bad.scf").c_str(), &error));
        // Only a part of the message is compared, so wording around it, such as a path, does not
        // matter.
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // A refusal must leave neither file behind, so a fault in the full-text name also has to
        // prevent the description from appearing.
        EXPECT_FALSE(std::filesystem::exists(folder(FOLDER_SCENARIO) / "bad.scf"));
        EXPECT_FALSE(std::filesystem::exists(folder(FOLDER_SCENARIO) / "nineteen_characters.ftd"));
    }
}

TEST_F(ScenarioFiles, AListEntryReadsTheShownKeysWithoutTheFullText)
{
    // Only the description is put in the folder. A full read would fail on the absent gburg.ftd,
    // but a list entry takes just its name.
    write_file(FOLDER_SCENARIO, "gburg.scf", fixture("gburg.scf"));
    ScenarioInfo entry{};
    entry.level = 7;  // not a key of the list: kept
    std::string error;
    ASSERT_TRUE(read_scenario_list_entry(&entry, scenario_path("gburg.scf").c_str(), &error)) << error;
    EXPECT_STREQ(entry.full_filename, "Gettysburg: The Second Day");
    EXPECT_STREQ(entry.text, "gburg.ftd");  // named, though the file is not there
    EXPECT_EQ(entry.f_historical, 1);
    EXPECT_STREQ(entry.u_leader_name, "George G. Meade");
    EXPECT_EQ(entry.u_leader_gfx_id, 5);
    EXPECT_EQ(entry.level, 7);
    // The file does hold a supply of 300 for side 0; the zero shows that the list reader passes
    // over that key.
    EXPECT_EQ(entry.supply[0], 0);
}

TEST_F(ScenarioFiles, FullTextNamesAndFolders)
{
    EXPECT_EQ(full_text_file_name("gburg.scf"), "gburg.ftd");
    EXPECT_EQ(full_text_file_name("gburg"), "gburg.ftd");
    // Only the part from the last dot is replaced; cutting at the first would give "first.ftd".
    EXPECT_EQ(full_text_file_name("first.day.scf"), "first.day.ftd");

    write_file(FOLDER_CAMPAIGN, "intro.txt", "Spring, 1862.\r\nThe army moves.\r\n");
    std::string text;
    std::string error;
    // The upper-case name must find intro.txt, so the lookup ignores case. Line ends come back as
    // plain newlines here, unlike a scenario's full text, which is kept as stored.
    ASSERT_TRUE(read_campaign_full_text(&text, "INTRO.TXT", &error)) << error;
    EXPECT_EQ(text, "Spring, 1862.\nThe army moves.\n");
    EXPECT_FALSE(read_campaign_full_text(&text, "..\\spread\\rank.txt", &error));
    EXPECT_EQ(error, "File not found: campaign\\..\\spread\\rank.txt");
}

}  // namespace
