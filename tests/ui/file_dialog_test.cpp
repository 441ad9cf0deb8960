// The file dialog over folders its caller gives: the listing and the path
// come from the caller's folders, a folder not given is refused, and each
// refusal's reason reaches the caller's notice before the dialog asks again.
#include "ui/file_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path g_root;
std::vector<std::string> g_refusals;

class CallersFolders : public testing::Test {
protected:
    void SetUp() override
    {
        g_root = fs::temp_directory_path() / ("ui-file-dialog-" + std::to_string(::getpid()));
        fs::remove_all(g_root);
        fs::create_directories(g_root / "7");
        fs::create_directories(g_root / "9");
        for (const char* name : {"b.dat", "A.DAT", "notes.txt"}) {
            std::ofstream(g_root / "7" / name) << "x";
        }
        g_refusals.clear();
        where.allowed = kAllowed;
        where.allowed_count = 1;
        where.file_path = [](const char* name, int folder) -> const char* {
            static std::string path;
            path = (g_root / std::to_string(folder) / name).string();
            return path.c_str();
        };
        where.folder_name = [](int folder) -> const char* { return folder == 7 ? "Seven\\" : "?"; };
        where.refuse = [](const char* reason) { g_refusals.emplace_back(reason); };
        use_scripted_file_chooser();
    }
    void TearDown() override { fs::remove_all(g_root); }

    static constexpr int kAllowed[] = {7};
    static constexpr FileDialogSpec kSpec = {1, 0, 7, 1, "Open", "Data(*.dat)", "*.dat", "*.dat", "dat"};
    FileDialogFolders where;
    char buffer[FILE_DIALOG_NAME_LEN] = {};
};

TEST_F(CallersFolders, TheCallersFoldersAreListedAndARefusalIsToldBeforeTheNextAsk)
{
    script_file_dialog_answer("b", 9);        // a folder the caller did not give
    script_file_dialog_answer("missing", 7);  // the dialog keeps the folder last chosen
    script_file_dialog_answer("b");
    ASSERT_EQ(run_file_dialog(buffer, sizeof buffer, kSpec, where), 1);
    EXPECT_EQ(fs::path(buffer), g_root / "7" / "b.dat");
    EXPECT_EQ(g_refusals,
              (std::vector<std::string>{"That folder is not one of the game's.", "There is no file of that name."}));
    const std::vector<FileDialogState>& shown = scripted_file_dialogs_shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].folders, std::vector<int>{7});
    EXPECT_EQ(shown[0].files, (std::vector<std::string>{"A.DAT", "b.dat"}));

    // Cancel leaves the buffer as it was and tells nothing.
    g_refusals.clear();
    buffer[0] = '#';
    script_file_dialog_answer(nullptr);
    EXPECT_EQ(run_file_dialog(buffer, sizeof buffer, kSpec, where), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_TRUE(g_refusals.empty());
}

}  // namespace
