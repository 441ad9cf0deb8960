// Saved games and scenario sets stopped at every step of a save, as a kill
// stops them: the next read sees the whole old set or the whole new set, its
// full text and overview picture with it, and no temporary is left. A commit
// note renames only files of its own set; the renames are made durable before
// the note goes; a missing folder is made. Names that would make the index
// one of its own set's files are refused.
#include "platform/file_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/saved_game.h"
#include "data/scenario_info.h"
#include "data/text_file.h"
#include "data/vok/vok_tables.h"
#include "demo_battle_fixture.h"
#include "killed_save.h"
#include "platform/machine_state.h"

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

class KilledSave : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        // The overview picture as the view draws it: it follows the map.
        battle_view_hooks.write_overview_picture = [](const char* path, std::string* error) {
            return save_text_file(path, std::string("picture of ") + gMapDesc.description, error);
        };
    }
    void TearDown() override
    {
        battle_view_hooks.write_overview_picture = BattleViewHooks{}.write_overview_picture;
        DemoBattleFixture::TearDown();
    }

    // A later state, which changes every member of a set but the index and
    // the description, and the overview picture with the map.
    static void change_the_map_and_the_armies()
    {
        gUnitDataTable[0].morale = 1;
        gOrgTable[0].experience = 2;
        gLeaderTable[0].loyalty = 3;
        (void)std::snprintf(gMapDesc.description, sizeof gMapDesc.description, "Later");
        gWorld[0][0].owner = gWorld[0][0].owner == 0 ? 1 : 0;
        gNumLabels = 0;
        gTerrMods[0].morale = 7;
    }

    Snapshot snapshot(const fs::path& dir)
    {
        Snapshot files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            files[entry.path().filename().string()] = slurp(entry.path());
        }
        return files;
    }
    void put_back(const fs::path& dir, const Snapshot& files)
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, bytes] : files) {
            spit(dir / name, bytes);
        }
    }

    // Kills a save of the new state at each of its steps; after each kill the
    // read must succeed and leave the folder as the whole old set or the
    // whole new set, with no temporary beside it.
    template <class Save, class Read>
    void kill_at_every_step(const fs::path& dir, const Snapshot& old_set, Save save, Read read)
    {
        const int steps = run_save_killed_at(0, save);
        ASSERT_GT(steps, 0) << "the save failed";
        const Snapshot new_set = snapshot(dir);
        ASSERT_NE(new_set, old_set);
        ASSERT_EQ(new_set.size(), old_set.size());
        // The overview picture changes with the map, and is looked at with the rest.
        for (const auto& [name, bytes] : new_set) {
            if (name.ends_with(".ovw")) {
                EXPECT_NE(old_set.at(name), bytes) << name;
            }
        }

        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(steps));
            put_back(dir, old_set);
            ASSERT_EQ(run_save_killed_at(step, save), -1);
            std::string error;
            ASSERT_TRUE(read(&error)) << error;
            const Snapshot now = snapshot(dir);
            EXPECT_TRUE(now == old_set || now == new_set) << "a mixed set";
            if (now != old_set && now != new_set) {
                for (const auto& [name, bytes] : now) {
                    const bool as_old = old_set.count(name) && old_set.at(name) == bytes;
                    const bool as_new = new_set.count(name) && new_set.at(name) == bytes;
                    ADD_FAILURE() << name << (as_old ? " old" : "") << (as_new ? " new" : "");
                }
                return;
            }
        }
    }
};

TEST_F(KilledSave, SavedGameReadsWholeOldOrWholeNewAfterAKillAtAnyStep)
{
    load_demo();
    const fs::path dir = folder(FOLDER_SAVEGAME);
    std::string error;
    ASSERT_TRUE(write_saved_game("killed.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error))
        << error;
    const Snapshot old_set = snapshot(dir);
    ASSERT_EQ(old_set.count("killed.ovw"), 1u) << "the overview picture is a file of the set";

    change_the_map_and_the_armies();
    SavedGameSettings later = saved_game_settings_in_play();
    later.currentturn = 6;

    const auto save = [&] {
        std::string e;
        return write_saved_game("killed.sav", FOLDER_SAVEGAME, later, nullptr, &e);
    };
    const auto read = [](std::string* e) {
        auto image = std::make_unique<SavedGameImage>();
        return read_saved_game("killed.sav", FOLDER_SAVEGAME, image.get(), e) == SavedGameRead::Read;
    };
    kill_at_every_step(dir, old_set, save, read);
}

TEST_F(KilledSave, ScenarioSetLoadsWholeOldOrWholeNewAfterAKillAtAnyStep)
{
    load_demo();
    const fs::path dir = folder(FOLDER_SCENARIO);
    std::string error;
    ASSERT_TRUE(save_scenario_files("killed.nsc", nullptr, &error)) << error;
    const Snapshot old_set = snapshot(dir);
    // The full text and the picture are the set's own, beside its members.
    ASSERT_EQ(old_set.count("killed.ftd"), 1u);
    ASSERT_EQ(old_set.count("killed.ovw"), 1u);
    EXPECT_NE(old_set.at("killed.scf").find("\ntext=killed.ftd\n"), std::string::npos);

    CurrentScenario.VP[0] += 5;
    const std::string later_text = gScenarioFullText + "\nA later page of the story.";
    change_the_map_and_the_armies();

    // The text is held apart from the tables that a read puts back.
    const auto save = [&] {
        gScenarioFullText = later_text;
        std::string e;
        return save_scenario_files("killed.nsc", nullptr, &e);
    };
    // The whole load, with the state in play put back afterwards.
    const auto read = [](std::string* e) {
        const MachineStateImage before = capture_machine_state();
        const bool loaded = load_scenario_files("killed.nsc", e);
        restore_machine_state(before);
        return loaded;
    };
    kill_at_every_step(dir, old_set, save, read);
    EXPECT_NE(slurp(dir / "killed.ftd"), old_set.at("killed.ftd")) << "the full text is looked at with the rest";
}

// A note and a temporary planted beside a set, naming files of another set
// or outside the folder, change nothing but the set the note belongs to.
TEST_F(KilledSave, ACommitNoteRenamesOnlyTheFilesOfItsOwnSet)
{
    load_demo();
    const fs::path dir = folder(FOLDER_SAVEGAME);
    std::string error;
    for (const char* name : {"mine.sav", "other.sav"}) {
        ASSERT_TRUE(write_saved_game(name, FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error)) << error;
    }
    const Snapshot before = snapshot(dir);
    spit(dir / "other.udt.saving", "planted units");
    spit(dir / "other.sav.saving", "planted index");
    spit(dir / "mine.sav.commit", "other.udt\n../savegame/other.sav\nother.sav\nmine.sav.commit\n\n..\n");
    auto image = std::make_unique<SavedGameImage>();
    ASSERT_EQ(read_saved_game("mine.sav", FOLDER_SAVEGAME, image.get(), &error), SavedGameRead::Read) << error;
    Snapshot after = snapshot(dir);
    EXPECT_EQ(after.count("mine.sav.commit"), 0u) << "the note is done with";
    after.erase("other.udt.saving");
    after.erase("other.sav.saving");
    EXPECT_EQ(after, before) << "the other set's files are as they were";
}

// After the last rename the folder is synced, so that a power cut cannot undo
// the renames, and only then does the note go.
TEST_F(KilledSave, TheFolderIsSyncedAfterTheLastRenameBeforeTheNoteGoes)
{
    load_demo();
    static std::vector<std::string> steps;
    steps.clear();
    gFileSetStepHook = [](const char* step) { steps.emplace_back(step); };
    std::string error;
    const bool saved = write_saved_game("synced.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error);
    gFileSetStepHook = nullptr;
    ASSERT_TRUE(saved) << error;
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
              (std::vector<std::string>{"rename", "sync the folder", "remove the commit note"}));
}

// A save folder that is not there (removed, or never made) is made by the save.
TEST_F(KilledSave, SavingIntoAMissingFolderMakesIt)
{
    load_demo();
    const fs::path dir = folder(FOLDER_SAVEGAME);
    fs::remove_all(dir);
    std::string error;
    ASSERT_TRUE(write_saved_game("fresh.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error))
        << error;
    auto image = std::make_unique<SavedGameImage>();
    EXPECT_EQ(read_saved_game("fresh.sav", FOLDER_SAVEGAME, image.get(), &error), SavedGameRead::Read) << error;
}

TEST_F(KilledSave, ASetOfOnePathTwiceOfTwoFoldersOrOverAFolderIsRefused)
{
    const fs::path dir = folder(FOLDER_SAVEGAME);
    const fs::path other = folder(FOLDER_SCENARIO);
    int writes = 0;
    const auto write = [&](const char* path, std::string*) {
        ++writes;
        spit(path, "x");
        return true;
    };
    const struct {
        const char* what;
        std::vector<SetMember> members;
        const char* fault;
    } cases[] = {
        {"one path twice", {{(dir / "a.udt").string(), write}, {(dir / "a.udt").string(), write}}, "named twice"},
        {"a member of another folder",
         {{(other / "a.udt").string(), write}, {(dir / "a.sav").string(), write}},
         "is not in the folder"},
        // Its rename would fail after the commit point, with part of the set in place.
        {"a folder in a member's place",
         {{(dir / "b.udt").string(), write}, {(dir / "b.sav").string(), write}},
         "is not a file that can be replaced"},
    };
    fs::create_directory(dir / "b.udt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(write_file_set(c.members, &error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    EXPECT_EQ(writes, 0);
    fs::remove(dir / "b.udt");
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(fs::is_empty(other));
}

TEST_F(KilledSave, IndexNamesThatAreFilesOfTheirOwnSetAreRefused)
{
    load_demo();
    for (const char* name : {"ashford.udt", "ASHFORD.MHX", "x.saf", "x.cps", "x.ovw", "x.sav.mpf", "x.pbm"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(write_saved_game(name, FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error));
        EXPECT_NE(error.find("ends in the extension of a file of its own set"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_empty(folder(FOLDER_SAVEGAME)));
    const fs::path scenarios = folder(FOLDER_SCENARIO);
    for (const char* name : {"ashford.udt", "Ashford.Org", "x.scf", "x.nsc.tmd", "x.ovw", "x.ftd"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(save_scenario_files(name, nullptr, &error));
        EXPECT_NE(error.find("ends in the extension of a file of its own set"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_empty(scenarios));
    // A name with no extension, or another, saves.
    std::string error;
    EXPECT_TRUE(write_saved_game("plain", FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error)) << error;
    EXPECT_TRUE(write_saved_game("x.udt.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error))
        << error;
}

}  // namespace
