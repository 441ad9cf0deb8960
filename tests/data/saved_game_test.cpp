// The saved-game file set: the settings file's keys, order and value rules,
// the campaign's result list, and the layout of a written set: its own copies
// of the map members in the save folder, and older sets that point at their
// scenario's files.
#include "data/saved_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/map.h"
#include "demo_battle_fixture.h"
#include "data/game_state.h"

namespace {

namespace fs = std::filesystem;

class SavedGameFiles : public DemoBattleFixture {
protected:
    fs::path saves(const std::string& name) { return folder(FOLDER_SAVEGAME) / name; }

    // A settings record unlike the demo's start in every value.
    static SavedGameSettings sample_settings()
    {
        // Starts from the settings in play, so fields not set below keep values that the reader
        // accepts. Call it after the demo is loaded, since it copies whatever is in force at that
        // moment.
        SavedGameSettings s = saved_game_settings_in_play();
        (void)std::snprintf(s.scenario.description, sizeof s.scenario.description, "%s", std::string(70, 'd').c_str());
        s.scenario.VP[0] = 11;
        s.scenario.VP[1] = 12;
        s.currentturn = 5;
        s.currenttime = 3;
        s.currentplayer = 1;
        s.currentpart = 1;
        s.currentunit = 7;
        s.humanside = 1;
        s.gametype = 3;
        s.campaigngame = 1;
        s.battlenum = 2;
        (void)std::snprintf(s.campaign_name, sizeof s.campaign_name, "valley.btl");
        s.play_level = 2;
        s.FOW = 1;
        s.LOS = 99;
        s.LOF = 1;
        s.time_limit = 5;
        // A running number gives every pair its own values, so two keys written or read in each
        // other's place would show. These five pairs run from 100,-101 to 108,-109, the second
        // value negative to show that signs are kept.
        int v = 100;
        for (int* pair : {s.orig_VP, s.camp_killed, s.camp_wounded, s.camp_VPs, s.morale_VP}) {
            pair[0] = v++;
            pair[1] = -(v++);
        }
        // Carries on from 110 with positive values, since v was not reset after the loop above.
        for (int* pair : {s.stats.men_killed, s.stats.men_wounded, s.stats.ldrs_killed, s.stats.ldrs_wounded,
                          s.stats.men_deserted, s.stats.men_surrendered, s.stats.supply_captured,
                          s.stats.weapons_captured, s.stats.victory_pts, s.stats.pts_from_VPs}) {
            pair[0] = v++;
            pair[1] = v++;
        }
        (void)std::snprintf(s.overview, sizeof s.overview, "game.ovw");
        s.game_seed = -123456789;
        s.message_sequence = 417;
        s.next_leader_id[0] = 40017;
        s.next_leader_id[1] = 80033;
        s.victory_weights[0] = 40;
        s.victory_weights[1] = 25;
        s.battle_result = 4;
        s.result_booked = 1;
        s.campaign_battle_over = 1;
        return s;
    }

    // Collects each line's text up to and including the "=". It relies on every line holding an
    // "=" and ending in a newline; that newline is what moves start past the end of the text and
    // stops the loop.
    static std::vector<std::string> keys_of(const std::string& text)
    {
        std::vector<std::string> keys;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            keys.push_back(text.substr(start, text.find('=', start) + 1 - start));
            start = end + 1;
        }
        return keys;
    }
};

TEST_F(SavedGameFiles, SettingsFileWritesItsKeysInOrderAndReadsThemBack)
{
    load_demo();
    const SavedGameSettings written = sample_settings();
    const fs::path path = saves("game.saf");
    std::string error;
    ASSERT_TRUE(write_saf_file(written, path.c_str(), &error)) << error;
    const std::string text = slurp(path);
    const std::vector<std::string> expected = {
        "filename=",      "full_filename=", "description=",     "description=",     "first_player=",
        "level=",         "f_historical=",  "supply=",          "morale=",          "VP=",
        "fmonth=",        "fday=",          "fyear=",           "ftime=",           "lmonth=",
        "lday=",          "lyear=",         "ltime=",           "currentturn=",     "currenttime=",
        "currentplayer=", "currentpart=",   "currentunit=",     "humanside=",       "gametype=",
        "campaigngame=",  "battlenum=",     "campaign_name=",   "play_level=",      "FOW=",
        "LOS=",           "LOF=",           "time_limit=",      "orig_VP=",         "camp_killed=",
        "camp_wounded=",  "camp_VPs=",      "men_killed=",      "men_wounded=",     "ldrs_killed=",
        "ldrs_wounded=",  "men_deserted=",  "men_surrendered=", "supply_captured=", "weapons_captured=",
        "victory_pts=",   "pts_from_VPs=",  "overview=",        "morale_VP=",       "game_seed=",
        "message_sequence=", "next_leader_id=", "victory_weights=", "battle_result=", "result_booked=",
        "campaign_battle_over=",
    };
    // The lists are compared whole, so an added, dropped or moved key fails here. A new setting
    // needs its place in the expected list.
    EXPECT_EQ(keys_of(text), expected);
    // The newline in front ties the match to the start of a line, since a short key such as "VP="
    // is also the end of "orig_VP=". The one behind keeps 7 from matching 70.
    EXPECT_NE(text.find("\ncurrentunit=7\n"), std::string::npos);
    EXPECT_NE(text.find("\norig_VP=100,-101\n"), std::string::npos);
    EXPECT_NE(text.find("\nmorale_VP=108,-109\n"), std::string::npos);
    EXPECT_NE(text.find("\nnext_leader_id=40017,80033\nvictory_weights=40,25\nbattle_result=4\nresult_booked=1\n"
                        "campaign_battle_over=1\n"),
              std::string::npos);
    EXPECT_EQ(text.find("r_leader_name="), std::string::npos);  // the commanders stay out

    // Read over other values, every key comes back: written again, the text is the same.
    SavedGameSettings read = saved_game_settings_in_play();
    ASSERT_TRUE(read_saf_file(&read, path.c_str(), &error)) << error;
    EXPECT_EQ(read.currentunit, 7);
    EXPECT_EQ(read.stats.pts_from_VPs[1], written.stats.pts_from_VPs[1]);
    EXPECT_EQ(read.game_seed, -123456789);
    EXPECT_EQ(read.message_sequence, 417);
    // This flag has no key of its own in the file; the reader sets it from what it finds there.
    EXPECT_EQ(read.has_sequence, 1);
    const fs::path again = saves("again.saf");
    ASSERT_TRUE(write_saf_file(read, again.c_str(), &error)) << error;
    EXPECT_EQ(slurp(again), text);

    // "VP=" sets the start-of-battle points too when "orig_VP=" is absent; a
    // missing key keeps the value.
    spit(path, "VP=5,6\ncurrentpart=0\n");
    ASSERT_TRUE(read_saf_file(&read, path.c_str(), &error)) << error;
    EXPECT_EQ(read.scenario.VP[1], 6);
    EXPECT_EQ(read.orig_VP[0], 5);
    EXPECT_EQ(read.orig_VP[1], 6);
    // The record still holds the values of the first read, so a turn of 5 comes from there and not
    // from the two-line file.
    EXPECT_EQ(read.currentturn, 5);
    EXPECT_EQ(read.currentpart, 0);
    EXPECT_EQ(read.has_sequence, 0) << "a file from before the game's sequence was kept";
}

TEST_F(SavedGameFiles, DamagedSettingsAreRefusedNamingLineAndKey)
{
    load_demo();
    struct Case {
        std::string line;
        const char* key;
    };
    // "men_killed=5" gives one value where a pair is needed, and the overview case has folders in
    // what must be a plain file name. Days count from 0, so "fday=30" is the 31st. The others are
    // outside their range, too long or not a number.
    const Case cases[] = {
        {"currentpart=2", "currentpart="},
        {"currentplayer=-1", "currentplayer="},
        {"currenttime=99", "currenttime="},
        {"currentunit=many", "currentunit="},
        {"humanside=3", "humanside="},
        {"play_level=3", "play_level="},
        {"men_killed=5", "men_killed="},
        {"overview=..\\spread\\x.ovw", "overview="},
        {"fday=30", "fday="},  // the demo's month is June: no 31st
        {"campaign_name=" + std::string(60, 'c'), "campaign_name="},
        {"battle_result=6", "battle_result="},
        {"result_booked=2", "result_booked="},
        {"campaign_battle_over=-1", "campaign_battle_over="},
        {"next_leader_id=40017", "next_leader_id="},
    };
    const fs::path path = saves("bad.saf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        spit(path, "currentturn=4\n" + c.line + "\n");
        SavedGameSettings record = sample_settings();
        const SavedGameSettings before = record;
        std::string error;
        EXPECT_FALSE(read_saf_file(&record, path.c_str(), &error));
        // The message has to name the file, the line and the key, in any order.
        for (const std::string& piece : {std::string("bad.saf"), std::string("line 2"), std::string(c.key)}) {
            EXPECT_NE(error.find(piece), std::string::npos) << error << " lacks " << piece;
        }
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

TEST_F(SavedGameFiles, ResultListReadsBackAndRefusesDamagedLines)
{
    BattleResultList list{};
    list.count = 2;
    (void)std::snprintf(list.entries[0].name, BATTLE_RESULT_NAME_LEN, "Ashford Crossing, June 18, 1863");
    list.entries[0].result = 3;
    (void)std::snprintf(list.entries[1].name, BATTLE_RESULT_NAME_LEN, "Caldwell Ridge");
    list.entries[1].result = -1;
    const fs::path path = saves("c.cps");
    std::string error;
    ASSERT_TRUE(write_battle_results(list, path.c_str(), &error)) << error;
    // Fields are separated by tabs, so the commas in a battle's name are plain text. A result of
    // -1 is written and read like any other.
    EXPECT_EQ(slurp(path), "battle=\tAshford Crossing, June 18, 1863\t3\nbattle=\tCaldwell Ridge\t-1\n");
    BattleResultList read{};
    ASSERT_TRUE(read_battle_results(path.c_str(), &read, &error)) << error;
    ASSERT_EQ(read.count, 2);
    EXPECT_STREQ(read.entries[1].name, "Caldwell Ridge");
    EXPECT_EQ(read.entries[1].result, -1);

    // A list that is not there is empty; a damaged one changes nothing.
    ASSERT_TRUE(read_battle_results(saves("none.cps").c_str(), &read, &error)) << error;
    EXPECT_EQ(read.count, 0);
    // Gives the record a known content, so the refused read below can be seen to have left it
    // alone.
    read.count = 1;
    spit(path, "title\nbattle=\tAshford\tmany\n");
    EXPECT_FALSE(read_battle_results(path.c_str(), &read, &error));
    EXPECT_NE(error.find("c.cps, line 2"), std::string::npos) << error;
    EXPECT_EQ(read.count, 1);
    std::string many;
    for (int i = 0; i <= MAX_BATTLE_RESULTS; ++i) {
        many += "battle=\tB" + std::to_string(i) + "\t1\n";
    }
    spit(path, many);
    EXPECT_FALSE(read_battle_results(path.c_str(), &read, &error));
    EXPECT_NE(error.find("line 101"), std::string::npos) << error;

    // A tab inside a name would be read back as the end of the field, so the writer refuses the
    // list.
    list.entries[1].name[3] = '\t';
    EXPECT_FALSE(write_battle_results(list, path.c_str(), &error));
}

TEST_F(SavedGameFiles, SetKeepsItsOwnMapCopiesAndReadsOlderSetsFromTheScenario)
{
    copy_demo_as("battle");
    std::string error;
    ASSERT_TRUE(load_scenario_files("battle.nsc", &error)) << error;
    folder(FOLDER_SAVEGAME);
    std::vector<std::string> dropped;
    ASSERT_TRUE(write_saved_game("game.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), &dropped, &error))
        << error;
    EXPECT_TRUE(dropped.empty());
    // The index names one file for each kind of member, all with the stem of the saved game. This
    // game is not a campaign, so there is no "campdelta=" line.
    EXPECT_EQ(slurp(saves("game.sav")),
              "savegame=game.saf\nmaphex=game.mhx\nleader=game.ldr\nunitdata=game.udt\norg=game.org\n"
              "maplabel=game.mlb\nterrmod=game.tmd\nmapdesc=game.mpf\ncampsum=game.cps\n");
    // Members may not be left behind under a ".saving" name once the set is complete.
    for (const auto& entry : fs::directory_iterator(folder(FOLDER_SAVEGAME))) {
        EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();
    }
    // The map members are copies of the scenario's, in the same formats.
    for (const char* ext : {".mlb", ".tmd", ".mpf", ".mhx"}) {
        // Compared by content, so the copies must match the scenario's files byte for byte.
        EXPECT_EQ(slurp(saves(std::string("game") + ext)),
                  slurp(folder(FOLDER_SCENARIO) / ("battle" + std::string(ext))))
            << ext;
    }
    EXPECT_NE(slurp(saves("game.saf")).find("\noverview=game.ovw\n"), std::string::npos);

    // Editing the scenario afterwards leaves the saved game as it was.
    edit(FOLDER_SCENARIO, "battle.mlb", [](std::string t) { return t.replace(t.find("Ashford"), 7, "Elsewhere"); });
    // Held on the heap, since it takes in a whole saved game. The reads below reuse it.
    auto image = std::make_unique<SavedGameImage>();
    ASSERT_EQ(read_saved_game("game.sav", FOLDER_SAVEGAME, image.get(), &error), SavedGameRead::Read) << error;
    // The scenario's label now says "Elsewhere", so "Ashford" can only have come from the copy in
    // the save folder.
    EXPECT_STREQ(image->map.labels[0].text, "Ashford");

    // An older set that names its scenario's labels, modifiers and map
    // description reads them from the scenario folder.
    edit(FOLDER_SAVEGAME, "game.sav", [](std::string t) {
        for (const char* ext : {".mlb", ".tmd", ".mpf"}) {
            // Replaces the four letters of "game" and keeps the extension, so "maplabel=game.mlb"
            // becomes "maplabel=battle.mlb". The map's .mhx entry keeps pointing at the save
            // folder.
            t.replace(t.find(std::string("game") + ext), 4, "battle");
        }
        return t;
    });
    // With the copy gone, the labels cannot be taken from the save folder by mistake.
    fs::remove(saves("game.mlb"));
    ASSERT_EQ(read_saved_game("game.sav", FOLDER_SAVEGAME, image.get(), &error), SavedGameRead::Read) << error;
    // The edited label tells the two sources apart: this text stands in the scenario's file and
    // was never in the saved copy.
    EXPECT_STREQ(image->map.labels[0].text, "Elsewhere");

    // Two machines keep their saves apart; a set looked for in the wrong folder is not there.
    EXPECT_EQ(saved_game_folder(1), FOLDER_SAVEGAME);
    EXPECT_EQ(saved_game_folder(2), FOLDER_NETSAVES);
    EXPECT_EQ(read_saved_game("game.sav", FOLDER_NETSAVES, image.get(), &error), SavedGameRead::NoIndex);
    EXPECT_NE(error.find("netsaves"), std::string::npos) << error;
    // The set does exist under savegame, but a folder given as part of the name does not lead the
    // reader out of the folder it was asked to search.
    EXPECT_EQ(read_saved_game("..\\savegame\\game.sav", FOLDER_NETSAVES, image.get(), &error), SavedGameRead::NoIndex);
}

}  // namespace

// A description, settings or map description file that lacks a key whose
// start-up value its reader would refuse is refused naming the file and the
// key; with that key given, what the reader accepts its writer writes back in
// a form the reader accepts again.
TEST_F(SavedGameFiles, KeysWithoutAnAcceptableValueInForceAreRequiredAndWhatIsReadWritesBackReadable)
{
    struct Format {
        const char* name;
        const char* required;  // the least the file must give over the start-up values
        const char* key;
        std::function<bool(const char*, std::string*)> read_and_write_back;
    };
    // Reads over the start-up record, writes what was read, and reads that back.
    const auto round_trip = [](auto read, auto start, auto write) {
        // Captures by value, because the function is kept in the table below and called after
        // round_trip has returned.
        return [=](const char* path, std::string* error) {
            // A new copy of the start record for each call, so a refused read does not affect the
            // next one.
            auto record = start;
            if (!read(&record, path, error)) {
                return false;
            }
            const std::string again = std::string(path) + ".again";
            // The second read also starts from the start-up values. A key that the writer left out
            // would be missed here as it was in the empty file, and not be covered by the first
            // read's record.
            auto back = start;
            return write(record, again.c_str(), error) && read(&back, again.c_str(), error);
        };
    };
    // Adapts the description reader, which also returns a text, to the three arguments that
    // round_trip passes; the text is dropped.
    const auto scf = [](ScenarioInfo* r, const char* p, std::string* e) {
        std::string text;
        return read_scenario_description(r, &text, p, e);
    };
    // The levels 2 and 3 are the two ends of the accepted range. For the settings file the start
    // record is what is in play, and no demo is loaded in this test, so its level is 0 like that
    // of an empty ScenarioInfo.
    const Format formats[] = {
        {"start.scf", "level=2\n", "level=",
         round_trip(scf, ScenarioInfo{},
                    [](const ScenarioInfo& r, const char* p, std::string* e) {
                        return write_scenario_description(r, "", p, e);
                    })},
        {"start.saf", "level=3\n", "level=",
         round_trip(read_saf_file, saved_game_settings_in_play(), write_saf_file)},
        {"start.mpf", "xsize=5\nysize=4\n", "xsize=",
         round_trip(read_map_description, MapDesc{}, write_map_description)},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const fs::path path = saves(f.name);
        std::string error;
        // An empty file damages no key, so the refusal has to come from the check on values that
        // were not given. The map description lacks both sizes, and "xsize=" is the one named.
        spit(path, "");
        EXPECT_FALSE(f.read_and_write_back(path.c_str(), &error));
        EXPECT_EQ(error, path.string() + ", key \"" + f.key + "\": the file lacks the key, and the value in force (0) " +
                             "is outside " + (f.key == std::string("level=") ? "2..3" : "1..100"));
        spit(path, f.required);
        // Cleared so that a failure below does not print the message of the refusal that was
        // expected.
        error.clear();
        EXPECT_TRUE(f.read_and_write_back(path.c_str(), &error)) << error;
    }
}

TEST_F(SavedGameFiles, CampaignGameCarriesTheDeltaTablesAndRefusesDamagedRows)
{
    copy_demo_as("battle");
    std::string error;
    ASSERT_TRUE(load_scenario_files("battle.nsc", &error)) << error;
    folder(FOLDER_SAVEGAME);
    alloc_delta_tables();
    // The first leader, the last leader and the last organisation are set, so both ends of the
    // index range are written and read. Negative values check that the sign is kept.
    gLeaderDeltaTable[0] = {-12, 1, 2, -3, 1};
    gLeaderDeltaTable[gNumLeaders - 1].loyalty = 4;
    gOrgDeltaTable[gNumOrgs - 1] = {3, -5, 0};
    SavedGameSettings settings = saved_game_settings_in_play();
    // This setting makes the writer add the delta file and its line in the index.
    settings.campaigngame = 1;
    ASSERT_TRUE(write_saved_game("camp.sav", FOLDER_SAVEGAME, settings, nullptr, &error)) << error;
    EXPECT_NE(slurp(saves("camp.sav")).find("campsum=camp.cps\ncampdelta=camp.dlt\n"), std::string::npos);
    // A copy to compare with later, since the tables themselves are replaced when the saved game
    // is installed.
    auto written = std::make_unique<DeltaTables>();
    copy_delta_tables_in_play(written.get());

    // Allocates the tables again between saving and loading, before the comparison with the copy
    // taken above.
    alloc_delta_tables();
    auto image = std::make_unique<SavedGameImage>();
    ASSERT_EQ(read_saved_game("camp.sav", FOLDER_SAVEGAME, image.get(), &error), SavedGameRead::Read) << error;
    // Reading fills the image only; this step puts it into play. The comparison with the tables in
    // play has to come after it.
    install_saved_game(*image);
    EXPECT_EQ(std::memcmp(gLeaderDeltaTable, written->leaders, sizeof gLeaderDeltaTable), 0);
    EXPECT_EQ(std::memcmp(gOrgDeltaTable, written->orgs, sizeof gOrgDeltaTable), 0);
    EXPECT_EQ(gOrgDeltaTable[gNumOrgs - 1].quality, -5);

    // Rows that name no leader or organisation of the game, or lack values.
    const std::string good = slurp(saves("camp.dlt"));
    // A row starts with 1 for a leader or 2 for an organisation, then the index, then five or
    // three values. Indexes run from 0, so the counts themselves are one past the last row. The
    // third case has two values of three, and the fourth has a letter for a number.
    const std::string cases[] = {
        good + "1\t" + std::to_string(gNumLeaders) + "\t1\t0\t0\t0\t0\n",
        good + "2\t" + std::to_string(gNumOrgs) + "\t1\t0\t0\n",
        good + "2\t0\t1\t0\n",
        good + "1\t0\t1\tx\t0\t0\t0\n",
    };
    for (const std::string& text : cases) {
        // The bad row comes after the good text, so the rows before it are accepted and the fault
        // lies in the added line.
        spit(saves("camp.dlt"), text);
        std::string fault;
        EXPECT_EQ(read_saved_game("camp.sav", FOLDER_SAVEGAME, image.get(), &fault), SavedGameRead::Damaged) << text;
        EXPECT_NE(fault.find("camp.dlt, line "), std::string::npos) << fault;
    }
    // A plain game writes none.
    settings.campaigngame = 0;
    ASSERT_TRUE(write_saved_game("plain.sav", FOLDER_SAVEGAME, settings, nullptr, &error)) << error;
    EXPECT_EQ(slurp(saves("plain.sav")).find("campdelta="), std::string::npos);
    EXPECT_FALSE(fs::exists(saves("plain.dlt")));
}
