// The settings file: none, empty, keys in any case, values that are no
// numbers, lines of no known form, and the folders made absolute.
#include <gtest/gtest.h>

#include <string>

#include "data/vok/vok_support.h"
#include "game_folder.h"
#include "platform/file_locator.h"
#include "rules/combat_state.h"
#include "shell/settings_file.h"

namespace {

// Checks how the settings text is read, looked up and rewritten. Most tests make a TestGameFolder,
// put an ini text in it and call read_ini_settings, then compare the globals it fills and the
// warning it gives. Those globals outlive a test, so a value left by one read is still there when
// the next begins. The parser and the line rewriter are also called on plain strings, with no
// file, to pin their limits and the exact text they return.
std::string folder_of(const TestGameFolder& game, const char* sub = "")
{
    return game.path().string() + "/" + sub;
}

TEST(SettingsFile, WithoutTheFileEveryValueTakesItsDefault)
{
    TestGameFolder game(false);
    // Zeroed first, so the tens expected below can only come from this read and not from an
    // earlier one.
    gSettingsVictoryWeights[0] = gSettingsVictoryWeights[1] = 0;
    std::string warning;
    ASSERT_TRUE(read_ini_settings(&warning));
    EXPECT_EQ(warning, "");
    // The path is filled in even though no such file exists in the folder.
    EXPECT_EQ(std::string(IniFileName), game.path().string() + "/ironvale.ini");
    EXPECT_EQ(gSettingsVictoryWeights[0], 10);
    EXPECT_EQ(gSettingsVictoryWeights[1], 10);
    EXPECT_STREQ(gDiscRootPath, "\\IRONVALE\\");
    EXPECT_STREQ(gLanguageFolder, "");
    EXPECT_EQ(std::string(gGamePath), folder_of(game));
    EXPECT_EQ(std::string(gLocatorGamePath), folder_of(game));
    EXPECT_EQ(std::string(ScenarioPath), folder_of(game, "scenario/"));
    EXPECT_EQ(std::string(SaveGamePath), folder_of(game, "savegame/"));
}

TEST(SettingsFile, AnEmptyFileGivesTheSameDefaultsAsNone)
{
    TestGameFolder game(false);
    game.write("ironvale.ini", "");
    std::string warning;
    ASSERT_TRUE(read_ini_settings(&warning));
    EXPECT_EQ(warning, "");
    EXPECT_EQ(gSettingsVictoryWeights[0], 10);
    EXPECT_EQ(gSettingsVictoryWeights[1], 10);
    // Never a text like "error" as a folder.
    EXPECT_STREQ(gDiscRootPath, "\\IRONVALE\\");
    EXPECT_EQ(std::string(gGamePath), folder_of(game));
}

TEST(SettingsFile, KeysAndTheSectionMatchInAnyCase)
{
    TestGameFolder game(false);
    // The upper-case file name must still be found. The 77 stands under another section and must
    // not count, and the 99 repeats a key already given as 40. Blanks around the equals sign and
    // returns at the line ends must not become part of a value.
    game.write("IRONVALE.INI",
               "; the player's settings\r\n[other]\r\nvictoryweightp1=77\r\n[MAIN]\r\n"
               "VictoryWeightP1 = 40\r\nVICTORYWEIGHTP2=25\r\ncdrootpath=D:\\\r\nGAMEPATH=install\\game\r\n"
               "Language=french\\\r\nINTERLACESMACKER=1\r\nhidewpinstructions=1\r\nscenariopath=/srv/battles\r\n"
               "victoryweightp1=99\r\n");
    std::string warning;
    ASSERT_TRUE(read_ini_settings(&warning));
    EXPECT_EQ(warning, "");
    EXPECT_EQ(gSettingsVictoryWeights[0], 40);  // the first of two equal keys counts
    EXPECT_EQ(gSettingsVictoryWeights[1], 25);
    EXPECT_STREQ(gDiscRootPath, "D:\\IRONVALE\\");
    EXPECT_STREQ(gLanguageFolder, "french\\");
    // A relative folder is joined to the game folder, its backslashes turned into slashes and a
    // closing slash added. The absolute scenario path below only gains the closing slash.
    EXPECT_EQ(std::string(gGamePath), folder_of(game, "install/game/"));
    EXPECT_EQ(std::string(gLocatorGamePath), folder_of(game, "install/game/"));
    EXPECT_EQ(interlaceSmacker, 1);
    EXPECT_EQ(hideWPInstructions, 1);
    EXPECT_STREQ(ScenarioPath, "/srv/battles/");
    char text[8];
    // Eight bytes hold seven characters and the terminator, so "install\game" comes back as
    // "install", and the call still succeeds. The text is the value as written in the file, not
    // the absolute path made from it.
    EXPECT_TRUE(read_main_setting("gamepath", text, sizeof text));
    EXPECT_STREQ(text, "install");  // cut to the buffer
    EXPECT_FALSE(read_main_setting("VP_hold", text, sizeof text));
}

TEST(SettingsFile, AValueThatIsNoNumberTakesTheDefaultAndIsNamed)
{
    TestGameFolder game(false);
    game.write("ironvale.ini", "[main]\nvictoryweightp1=heavy\nvictoryweightp2=5\n");
    std::string warning;
    ASSERT_TRUE(read_ini_settings(&warning));
    EXPECT_EQ(gSettingsVictoryWeights[0], 10);
    // One bad value costs only its own key; the good one beside it is still taken.
    EXPECT_EQ(gSettingsVictoryWeights[1], 5);
    EXPECT_NE(warning.find("ironvale.ini, section \"main\", key \"victoryweightp1\": \"heavy\""), std::string::npos)
        << warning;
}

TEST(SettingsFile, ADamagedFileIsNamedByLineAndNotUsed)
{
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"[main]\nvictoryweightp1=3\njust some words\n", "ironvale.ini, line 3: expected \"key=value\""},
        {"[main\nvictoryweightp1=3\n", "ironvale.ini, line 1: a section line must end with \"]\""},
        {"[main]\n=3\n", "ironvale.ini, line 2: expected \"key=value\""},
    };
    for (const auto& c : cases) {
        TestGameFolder game(false);
        game.write("ironvale.ini", c.text);
        std::string warning;
        // A damaged file still returns true, so the fault can be learned only from the warning.
        ASSERT_TRUE(read_ini_settings(&warning));
        EXPECT_NE(warning.find(c.fault), std::string::npos) << warning;
        EXPECT_EQ(gSettingsVictoryWeights[0], 10) << c.text;
        EXPECT_EQ(gMainSettings.count, 0);
    }
}

TEST(SettingsFile, OverlongValuesAndTooManyKeysAreFaults)
{
    MainSettings read{};
    std::string error;
    // 200 characters is one more than the longest value accepted.
    EXPECT_FALSE(parse_settings_text("[main]\nGamePath=" + std::string(200, 'x') + "\n", "s.ini", &read, &error));
    EXPECT_EQ(error, "s.ini, line 2: the value is longer than 199 characters");
    std::string many = "[main]\n";
    for (int i = 0; i <= MAX_MAIN_SETTINGS; ++i) {
        many += "key" + std::to_string(i) + "=1\n";
    }
    EXPECT_FALSE(parse_settings_text(many, "s.ini", &read, &error));
    EXPECT_EQ(error, "s.ini, line 66: more than 64 keys");
    // The keys accepted before the fault are dropped too.
    EXPECT_EQ(read.count, 0);
}

TEST(SettingsFile, ASettingIsSetInItsLineOrAddedToTheMainSection)
{
    // Each pair is the whole text before and after, so any change outside the one setting fails
    // the comparison. In the second case the last line has no line end, and one must be added
    // before the new section.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[main]\nhideWPInstructions=1\n"},
        {"[other]\nx=2", "[other]\nx=2\n[main]\nhideWPInstructions=1\n"},
        // The first line of the key is rewritten, in any case, with its line end.
        {"[Main]\r\nA=1\r\nHIDEWPINSTRUCTIONS = 0\r\nhidewpinstructions=0\r\n",
         "[Main]\r\nA=1\r\nhideWPInstructions=1\r\nhidewpinstructions=0\r\n"},
        // A new key goes after the section's last line, before the blank ones and the next section.
        {"[main]\nA=1\n\n[other]\nhideWPInstructions=0\n",
         "[main]\nA=1\nhideWPInstructions=1\n\n[other]\nhideWPInstructions=0\n"},
        {"; notes\n[main]\n", "; notes\n[main]\nhideWPInstructions=1\n"},
        // Stray returns before the line end go with the old value; the file holds "\r\n", so that is its kind.
        {"[main]\nhideWPInstructions=0\r\r\nB=2\n", "[main]\nhideWPInstructions=1\r\nB=2\n"},
        // The section's name is read between its brackets, blanks and case aside, as the reader does.
        {"[  Main ]\nhideWPInstructions=0\n", "[  Main ]\nhideWPInstructions=1\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(set_main_setting_in_text(c.before, "hideWPInstructions", "1"), c.after) << c.before;
    }
}

TEST(SettingsFile, AWrittenSettingIsInTheFileAndReadBackAndABadOneChangesNothing)
{
    TestGameFolder game(false);
    game.write("ironvale.ini", "[main]\nvictoryweightp1=40\n");
    std::string warning;
    ASSERT_TRUE(read_ini_settings(&warning));
    std::string error;
    ASSERT_TRUE(write_main_setting("hideWPInstructions", "1", &error)) << error;
    EXPECT_EQ(game.read("ironvale.ini"), "[main]\nvictoryweightp1=40\nhideWPInstructions=1\n");
    // The new value is found without another call to read_ini_settings here, and in a different
    // case from the one written.
    EXPECT_STREQ(find_main_setting("hidewpinstructions"), "1");
    EXPECT_STREQ(find_main_setting("victoryweightp1"), "40");
    // Written out, such keys would not read back as themselves: "a=b" would split at its own
    // equals sign, "[main]" would look like a section line, and a line break would make two lines.
    for (const char* key : {"", "a=b", "[main]", "two\nlines", " padded"}) {
        EXPECT_FALSE(write_main_setting(key, "1", &error)) << key;
        EXPECT_NE(error.find("cannot be written"), std::string::npos) << key;
    }
    // A line break in the value would slip in "next=1" as a setting of its own.
    EXPECT_FALSE(write_main_setting("key", "value\nnext=1", &error));
    // After six refusals the file still holds exactly what the one good write left.
    EXPECT_EQ(game.read("ironvale.ini"), "[main]\nvictoryweightp1=40\nhideWPInstructions=1\n");
}

}  // namespace
