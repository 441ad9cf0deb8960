// A test fixture with the rule tables and the demo battle of the source tree:
// a scratch game path whose "spread" and demo scenario are found through the
// second location, and helpers to copy the demo set and to edit files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "game_path_fixture.h"

class DemoBattleFixture : public GamePathFixture {
protected:
    inline static const std::string kGamedata = std::string(IRONVALE_SOURCE_DIR) + "/gamedata";
    // The demo set's members.
    inline static const char* const kDemoMembers[] = {".nsc", ".scf", ".ftd", ".mlb", ".tmd",
                                                      ".mhx", ".mpf", ".ldr", ".udt", ".org"};

    void SetUp() override
    {
        GamePathFixture::SetUp();
        (void)std::snprintf(saved_second_, sizeof saved_second_, "%s", gSecondLocation);
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", kGamedata.c_str());
        std::string error;
        ASSERT_TRUE(load_rule_tables(&error)) << error;
    }
    void TearDown() override
    {
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", saved_second_);
        GamePathFixture::TearDown();
    }

    static std::string slurp(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void spit(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Loads a demo battle (Ashford unless told) from the source tree, and
    // starts it where the fixture plays it.
    void load_demo(const char* index = "ashford.nsc")
    {
        std::string error;
        ASSERT_TRUE(load_scenario_files(index, &error)) << error;
        start_battle(LOAD_ALL);
    }
    // The data layer only loads; the rules' fixtures start the battle too.
    virtual void start_battle(LoadKind) {}

    // A copy of the demo set in the scratch scenario folder, under another base
    // name (so the source tree's files are never found in its place).
    void copy_demo_as(const std::string& base)
    {
        const std::filesystem::path from = std::filesystem::path(kGamedata) / "scenario";
        const std::string new_prefix = base + ".";
        for (const char* ext : kDemoMembers) {
            std::string text = slurp(from / (std::string("ashford") + ext));
            text = std::regex_replace(text, std::regex("ashford\\."), new_prefix);
            spit(folder(FOLDER_SCENARIO) / (base + ext), text);
        }
    }

    // Changes a file of a data folder in place.
    template <class Change>
    void edit(int data_folder, const std::string& name, Change change)
    {
        const std::filesystem::path path = folder(data_folder) / name;
        spit(path, change(slurp(path)));
    }

private:
    char saved_second_[BASE_PATH_LEN] = "";
};
