// The test game folder.
#include "game_folder.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "data/vok/vok_support.h"
#include "shell/settings_file.h"

namespace fs = std::filesystem;

// The current folder is remembered before anything changes it, so that the destructor can go back
// there.
TestGameFolder::TestGameFolder(bool with_data) : previous_(fs::current_path())
{
    // mkdtemp writes the name it chose over the X's, so the pattern must be a writable string and
    // afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "ironvale-shell-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("no temporary folder");
    }
    path_ = pattern;
    if (with_data) {
        const fs::path source = fs::path(IRONVALE_SOURCE_DIR) / "gamedata";
        // Copies, not links: what a test writes there stays out of the source tree.
        fs::copy(source / "spread", path_ / "spread", fs::copy_options::recursive);
        fs::copy(source / "scenario", path_ / "scenario", fs::copy_options::recursive);
        // The pictures are linked, not copied, so tests should only read there.
        fs::create_directory_symlink(IRONVALE_DEMO_PICS, path_ / "pics");
        fs::copy(source / "resources", path_ / "resources");
    }
    fs::current_path(path_);
}

TestGameFolder::~TestGameFolder()
{
    std::error_code ignored;
    // Leaves the folder before deleting it. Errors go into the ignored code because a destructor
    // must not throw, and remove_all deletes the pics link without following it.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void TestGameFolder::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TestGameFolder::read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string; use exists() to tell the two apart.
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestGameFolder::exists(const std::string& name) const
{
    return fs::exists(path_ / name);
}

bool TestGameFolder::make_game_folder(std::string* error) const
{
    // Clears paths left by an earlier test before the folder is set anew.
    gGamePath[0] = 0;
    gSecondLocation[0] = 0;
    return set_game_folder(error);
}
