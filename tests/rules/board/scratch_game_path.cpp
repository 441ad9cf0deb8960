// The board tests' scratch game path.
#include "tests/rules/board/scratch_game_path.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/saved_game_names.h"
#include "data/vok/vok_support.h"

// Holds gGamePath on an empty temporary folder while the object lives; the destructor restores the
// saved path before it deletes the folder. Nested objects must end in reverse order, or the wrong
// path would be left in place.
ScratchGamePath::ScratchGamePath()
{
    static int counter = 0;
    // The process id keeps parallel test runs apart, the counter the objects within one process.
    root_ = std::filesystem::temp_directory_path() /
            ("ironvale-board-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    (void)std::snprintf(saved_, sizeof saved_, "%s", gGamePath);
    (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", root_.c_str());
}

ScratchGamePath::~ScratchGamePath()
{
    (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_);
    std::filesystem::remove_all(root_);
}

std::filesystem::path ScratchGamePath::saved_games_folder(int machines) const
{
    std::string name = data_folder_name(saved_game_folder(machines));
    name.pop_back();  // the trailing backslash
    std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path);
    return path;
}
