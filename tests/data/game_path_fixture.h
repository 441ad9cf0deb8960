// A test fixture whose game path is a fresh, empty folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/vok/vok_support.h"

class GamePathFixture : public testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("ironvale-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        (void)std::snprintf(saved_game_path_, sizeof saved_game_path_, "%s", gGamePath);
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", root_.c_str());
    }

    void TearDown() override
    {
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_game_path_);
        std::filesystem::remove_all(root_);
    }

    // The host folder of a data folder, created when missing.
    std::filesystem::path folder(int data_folder) const
    {
        std::string name = data_folder_name(data_folder);
        name.pop_back();  // the trailing backslash
        std::filesystem::path path = root_ / name;
        std::filesystem::create_directories(path);
        return path;
    }

    void write_file(int data_folder, const std::string& name, const std::string& text) const
    {
        std::ofstream(folder(data_folder) / name, std::ios::binary) << text;
    }

    std::string read_file(int data_folder, const std::string& name) const
    {
        std::ifstream in(folder(data_folder) / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path root_;

private:
    char saved_game_path_[BASE_PATH_LEN] = "";
};
