// A scratch game path for the board's tests, set up apart from the board's
// headers (the vok support's map limits share names with the board's): a
// fresh folder as the game path for one test, with its data folders.
#pragma once

#include <filesystem>

class ScratchGamePath {
public:
    ScratchGamePath();
    ~ScratchGamePath();
    ScratchGamePath(const ScratchGamePath&) = delete;
    ScratchGamePath& operator=(const ScratchGamePath&) = delete;

    // The host folder of the saved games when this many machines play,
    // created when missing.
    std::filesystem::path saved_games_folder(int machines) const;

private:
    std::filesystem::path root_;
    char saved_[256] = "";
};
