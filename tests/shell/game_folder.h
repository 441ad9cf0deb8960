// A game folder of a test: a fresh temporary folder made the working folder,
// with the demo data's folders linked in (or the resources copied, to be
// damaged); the working folder and the folder are put back afterwards.
#pragma once

#include <filesystem>
#include <string>

class TestGameFolder {
public:
    // with_data: the rule tables, the pictures and the resources are there.
    explicit TestGameFolder(bool with_data = true);
    ~TestGameFolder();
    TestGameFolder(const TestGameFolder&) = delete;
    TestGameFolder& operator=(const TestGameFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Makes it the game's folder and its data folders' only place, whatever an
    // earlier test set; false with the reason.
    bool make_game_folder(std::string* error) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
