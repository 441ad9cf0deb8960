// Saved games and scenario sets stopped at every step of a save, and at random
// moments, by killing the process that saves: the next read sees the whole old
// set or the whole new set, and no temporary is left. Names that would make the
// index one of its own set's files are refused.
#include "platform/file_set.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/map.h"
#include "data/saved_game.h"
#include "data/scenario_info.h"
#include "data/vok_tables.h"
#include "demo_battle_fixture.h"
#include "platform/machine_state.h"

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

int g_steps = 0;
int g_kill_at = INT_MAX;

void count_step(const char*)
{
    if (++g_steps == g_kill_at) {
        (void)::raise(SIGKILL);
    }
}

class KilledSave : public DemoBattleFixture {
protected:
    // A later state, which changes every member of a set but the index and
    // the description.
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

    // Saves in a child process that is killed at the step given (never when
    // INT_MAX); the steps the save took when it was not killed, else -1.
    template <class Save>
    static int save_in_child(Save save, int kill_at)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            g_steps = 0;
            g_kill_at = kill_at;
            gFileSetStepHook = count_step;
            const bool saved = save();
            ::_exit(saved ? g_steps : 255);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same, killed from outside after the delay.
    template <class Save>
    static void save_in_child_killed_after(Save save, std::chrono::microseconds delay)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(save() ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(delay.count()));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    // Kills a save of the new state at each of its steps and at random
    // moments; after each kill the read must succeed and leave the folder as
    // the whole old set or the whole new set.
    template <class Save, class Read>
    void kill_at_every_step(const fs::path& dir, const Snapshot& old_set, Save save, Read read)
    {
        const auto started = std::chrono::steady_clock::now();
        const int steps = save_in_child(save, INT_MAX);
        const auto took = std::chrono::steady_clock::now() - started;
        ASSERT_GT(steps, 0) << "the save failed";
        const Snapshot new_set = snapshot(dir);
        ASSERT_NE(new_set, old_set);
        ASSERT_EQ(new_set.size(), old_set.size());

        const auto check = [&](const std::string& when) {
            SCOPED_TRACE(when);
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
            }
        };
        for (int step = 1; step <= steps; ++step) {
            put_back(dir, old_set);
            EXPECT_EQ(save_in_child(save, step), -1);
            check("killed at step " + std::to_string(step) + " of " + std::to_string(steps));
            if (HasFailure()) {
                return;
            }
        }
        std::mt19937 random(21);
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count() + 1;
        std::uniform_int_distribution<long long> moment(0, span);
        for (int run = 0; run < 20 && !HasFailure(); ++run) {
            put_back(dir, old_set);
            const auto delay = std::chrono::microseconds(moment(random));
            save_in_child_killed_after(save, delay);
            check("killed after " + std::to_string(delay.count()) + " us");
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
    // The full-text file is written on its own before the set; it stays out of the comparison.
    gScenarioFullText.clear();
    put_back(dir, {});
    ASSERT_TRUE(save_scenario_files("killed.nsc", nullptr, &error)) << error;
    const Snapshot old_set = snapshot(dir);

    CurrentScenario.VP[0] += 5;
    change_the_map_and_the_armies();

    const auto save = [] {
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
}

// Two members of one path would share a temporary, and a member outside the
// index's folder would escape its note: both are refused before anything is written.
TEST_F(KilledSave, ASetOfOnePathTwiceOrOfTwoFoldersIsRefused)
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
        {"a member of another folder", {{(other / "a.udt").string(), write}, {(dir / "a.sav").string(), write}},
         "is not in the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(write_file_set(c.members, &error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(fs::is_empty(other));
}

TEST_F(KilledSave, IndexNamesThatAreFilesOfTheirOwnSetAreRefused)
{
    load_demo();
    for (const char* name : {"ashford.udt", "ASHFORD.MHX", "x.saf", "x.cps", "x.ovw", "x.sav.mpf"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(write_saved_game(name, FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error));
        EXPECT_NE(error.find("ends in the extension of a file of its own set"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_empty(folder(FOLDER_SAVEGAME)));
    const fs::path scenarios = folder(FOLDER_SCENARIO);
    for (const char* name : {"ashford.udt", "Ashford.Org", "x.scf", "x.nsc.tmd", "x.ovw"}) {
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
