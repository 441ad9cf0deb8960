// The scenario list: loading it when needed, the faults and the cut it logs,
// the historical and alternate lists in their order, and the lookups by name.
#include "shell/scenario_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/vok/vok_support.h"
#include "game_folder.h"
#include "platform/trace_log.h"

namespace fs = std::filesystem;

namespace {

// A scenario description file with the keys a list shows.
std::string scf(const std::string& file, const std::string& full_name, int historical)
{
    // The flag is written as given, so a caller can pass a value outside 0 and 1, and the
    // description is derived from the full name.
    return "filename=" + file + "\nfull_filename=" + full_name + "\ndescription=About " + full_name +
           "\nf_historical=" + std::to_string(historical) + "\nr_leader_name=Grey\nu_leader_name=Blue\n";
}

// Runs each test on its own scenario folder. The list and both search paths are globals, so the
// fixture saves the paths, clears them, and puts them back afterwards.
class ScenarioListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(folder_.path() / "scenario");
        saved_game_path_ = gGamePath;
        saved_second_ = gSecondLocation;
        gGamePath[0] = '\0';
        gSecondLocation[0] = '\0';
        // A list left by an earlier test would be kept by ensure_scenario_list(), and the counts
        // below would then be those of other files.
        free_scenario_list();
    }
    void TearDown() override
    {
        free_scenario_list();
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_game_path_.c_str());
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", saved_second_.c_str());
    }
    void add(const std::string& file, const std::string& full_name, int historical) const
    {
        folder_.write("scenario/" + file, scf(file, full_name, historical));
    }
    // Turns indexes into names so that a failure shows titles. The indexes must come from the list
    // now in place, as there is no range check.
    static std::vector<std::string> full_names(const std::vector<int>& indexes)
    {
        std::vector<std::string> names;
        names.reserve(indexes.size());
        for (int i : indexes) {
            names.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
        }
        return names;
    }
    // Looks for a substring in each backlog slot, so whatever else stands on the logged line does
    // not matter.
    static bool logged(const std::string& text)
    {
        for (int slot = 0; slot < TRACE_BACKLOG_SLOTS; ++slot) {
            if (std::string(trace_backlog_slot(false, slot)).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TestGameFolder folder_{false};
    std::string saved_game_path_;
    std::string saved_second_;
};

TEST_F(ScenarioListTest, SplitsByTheHistoricalFlagAndSortsEachListWithoutRegardToCase)
{
    add("b.scf", "bull Run", 1);
    add("a.scf", "Antietam", 1);
    add("c.scf", "Cold Harbor", 0);
    add("d.scf", "antietam", 1);  // equal to "Antietam" but for case: keeps its place behind it
    add("e.scf", "Brandy Station", 0);
    // The content is a valid description, so only the extension can keep it out: six files
    // written, five listed.
    add("notes.txt", "Not a scenario", 1);
    ASSERT_EQ(ensure_scenario_list(), 5);
    std::vector<int> historical;
    std::vector<int> alternate;
    split_scenario_list(&historical, &alternate);
    EXPECT_EQ(full_names(historical), (std::vector<std::string>{"Antietam", "antietam", "bull Run"}));
    // Brandy Station is in e.scf and Cold Harbor in c.scf, so this order can only come from the
    // full names, not the file names.
    EXPECT_EQ(full_names(alternate), (std::vector<std::string>{"Brandy Station", "Cold Harbor"}));
}

TEST_F(ScenarioListTest, LoadsOnlyWhenEmptyAndAgainAfterItIsFreed)
{
    add("a.scf", "First", 0);
    ASSERT_EQ(ensure_scenario_list(), 1);
    chosen_scenario = 0;
    // Written after the first load: a count still at 1 shows that the folder was not read again.
    add("b.scf", "Second", 0);
    EXPECT_EQ(ensure_scenario_list(), 1) << "a list in place is kept";
    EXPECT_EQ(chosen_scenario, 0);
    free_scenario_list();
    EXPECT_EQ(chosen_scenario, -1);
    EXPECT_EQ(ensure_scenario_list(), 2);
}

TEST_F(ScenarioListTest, ADamagedFileIsLeftOutAndLoggedWithItsLineAndTheRestIsListed)
{
    command_line_trace_log = 1;
    add("a.scf", "Good", 0);
    folder_.write("scenario/bad.scf", "filename=bad.scf\nf_historical=7\n");
    ASSERT_EQ(ensure_scenario_list(), 1);
    EXPECT_STREQ(ScenarioList[0].full_filename, "Good");
    EXPECT_TRUE(logged("bad.scf, line 2, key \"f_historical=\"")) << "the fault names the file, line and key";
}

TEST_F(ScenarioListTest, MoreThanTheLimitAreCutAndTheLogSaysHowMany)
{
    command_line_trace_log = 1;
    // With the limit at 640 this writes s0000 to s0641. The padding makes name order equal number
    // order, so s0640 and s0641 are the two cut.
    for (int i = 0; i < MAX_SCENARIO_LIST + 2; ++i) {
        char name[16];
        (void)std::snprintf(name, sizeof name, "s%04d.scf", i);
        // The flag alternates, so the limit is seen to count historical and alternate scenarios
        // together.
        add(name, name, i % 2);
    }
    EXPECT_EQ(ensure_scenario_list(), MAX_SCENARIO_LIST);
    EXPECT_STREQ(ScenarioList.back().filename, "s0639.scf") << "the first 640 by name are kept";
    EXPECT_TRUE(logged("2 more scenario files are left out, from s0640.scf on"));
}

TEST_F(ScenarioListTest, TheSecondLocationAddsTheNamesTheGamePathLacks)
{
    add("a.scf", "Game path's A", 0);
    const fs::path second = folder_.path() / "disc";
    fs::create_directories(second / "scenario");
    // Differs from the game path's a.scf only in case, which counts as the same name: three files
    // give two entries, and the game path's copy wins.
    std::ofstream(second / "scenario" / "A.SCF") << scf("a.scf", "Disc's A", 0);
    std::ofstream(second / "scenario" / "z.scf") << scf("z.scf", "Disc's Z", 0);
    (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", second.string().c_str());
    ASSERT_EQ(ensure_scenario_list(), 2);
    EXPECT_STREQ(ScenarioList[0].full_filename, "Game path's A");
    EXPECT_STREQ(ScenarioList[1].full_filename, "Disc's Z");
}

TEST_F(ScenarioListTest, FindsByFileNameUpToItsExtensionWithoutRegardToCase)
{
    add("ashford.scf", "Ashford", 0);
    add("wren.scf", "Wren", 1);
    ASSERT_EQ(ensure_scenario_list(), 2);
    // Any extension or line end after the name is ignored, but the rest must match in full:
    // neither "ash" nor "ashfords" finds ashford, and an empty stem finds nothing.
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"ashford.scf", 0}, {"ASHFORD.SCF", 0}, {"ashford", 0}, {"Wren.sav", 1}, {"wren\r\n", 1},
        {"ash", -1},        {"ashfords", -1},   {"", -1},       {".scf", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_scenario_by_file_name(c.name), c.index) << c.name;
    }
    EXPECT_EQ(find_scenario_by_file_name(nullptr), -1);
}

TEST_F(ScenarioListTest, NamedScenariosReplaceTheListInTheirOrderOrNotAtAll)
{
    add("a.scf", "A", 0);
    add("b.scf", "B", 0);
    add("c.scf", "C", 0);
    ASSERT_EQ(ensure_scenario_list(), 3);
    chosen_scenario = 2;
    std::string error;
    // "c" can be found before "missing" fails, so the list may only be replaced once all names are
    // resolved. The error shows the bare name with .scf added.
    EXPECT_FALSE(load_named_scenarios({"c", "missing", "a"}, &error));
    EXPECT_NE(error.find("missing.scf"), std::string::npos) << error;
    EXPECT_EQ(ScenarioList.size(), 3U) << "a refused load keeps the list";
    EXPECT_EQ(chosen_scenario, 2);

    // The extension given is replaced and case ignored, so "A.btl" finds a.scf. The result keeps
    // the caller's order, C before A, unsorted.
    ASSERT_TRUE(load_named_scenarios({"c", "A.btl"}, &error)) << error;
    ASSERT_EQ(ScenarioList.size(), 2U);
    EXPECT_STREQ(ScenarioList[0].full_filename, "C");
    EXPECT_STREQ(ScenarioList[1].full_filename, "A");
    // The old choice, 2, would lie past the end of the new two-entry list, so a successful load
    // clears it.
    EXPECT_EQ(chosen_scenario, -1);
}

}  // namespace
