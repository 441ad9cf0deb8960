// The file dialog per command on a game folder of its own: titles, folders,
// filters and the listing, a save that needs no existing file, names kept in
// the game's folders, the path fitting its buffer, Cancel leaving the buffer
// untouched, and the working folder never changed.
#include "view/game_file_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../data/game_path_fixture.h"
#include "data/vok/vok_support.h"
#include "imgui_script.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"

namespace {

class FileDialog : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        use_scripted_file_chooser();
        for (const char* name : {"b.sav", "A.SAV", "notes.txt", "recent.sav"}) {
            std::ofstream(folder(FOLDER_SAVEGAME) / name) << "x";
        }
        for (const char* name : {"demo.nsc", "demo.scf"}) {
            std::ofstream(folder(FOLDER_SCENARIO) / name) << "x";
        }
        std::ofstream(folder(FOLDER_CAMPAIGN) / "war.cmp") << "x";
        (void)folder(FOLDER_NETSAVES);
        // The notices of a refused name are answered at once.
        host_hooks.scripted_answer = [](int, const char*, const char*) { return 1; };
        std::memset(buffer, '#', sizeof buffer);
        buffer[sizeof buffer - 1] = '\0';
    }
    char buffer[FILE_DIALOG_NAME_LEN];
};

TEST_F(FileDialog, EachCommandHasItsTitleFolderAndFilter)
{
    struct Case {
        int command;
        const char* title;
        int save;
        int folder;
        const char* filter;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {CMD_SAVE_GAME, "Save Game", 1, FOLDER_SAVEGAME, "Save Games(*.sav)", {"A.SAV", "b.sav", "recent.sav"}},
        {CMD_LOAD_GAME, "Load Saved Game", 0, FOLDER_SAVEGAME, "Save Games(*.sav)", {"A.SAV", "b.sav", "recent.sav"}},
        {CMD_OPEN_SCENARIO, "Open Scenario", 0, FOLDER_SCENARIO, "New Scenario File(*.nsc)", {"demo.nsc"}},
        {CMD_SAVE_SCENARIO, "Save Scenario", 1, FOLDER_SCENARIO, "New Scenario File(*.nsc)", {"demo.nsc"}},
        {CMD_OPEN_CAMPAIGN, "Open Campaign", 0, FOLDER_CAMPAIGN, "Campaign File(*.cmp)", {"war.cmp"}},
    };
    for (const Case& c : cases) {
        script_file_dialog_answer(nullptr);
        EXPECT_EQ(show_file_dialog(buffer, sizeof buffer, c.command), 0);
        const FileDialogState& shown = scripted_file_dialogs_shown().back();
        ASSERT_NE(shown.spec, nullptr);
        EXPECT_STREQ(shown.spec->title, c.title);
        EXPECT_EQ(shown.spec->save, c.save);
        EXPECT_EQ(shown.spec->must_exist, 1 - c.save) << c.title;
        EXPECT_EQ(shown.folder, c.folder);
        EXPECT_STREQ(shown.spec->filter, c.filter);
        EXPECT_EQ(shown.files, c.files) << c.title;
        EXPECT_EQ(shown.name, std::string("*.") + shown.spec->extension);
    }
    EXPECT_EQ(buffer[0], '#');  // Cancel left the buffer as it was
}

TEST_F(FileDialog, ASaveNeedsNoFileAndALoadDoes)
{
    const std::filesystem::path before = std::filesystem::current_path();
    script_file_dialog_answer("new game");
    ASSERT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_SAVE_GAME), 1);
    EXPECT_EQ(std::filesystem::path(buffer), folder(FOLDER_SAVEGAME) / "new game.sav");
    // A load of a missing file is refused and the dialog asked again.
    script_file_dialog_answer("missing.sav");
    script_file_dialog_answer("b");
    ASSERT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_LOAD_GAME), 1);
    EXPECT_EQ(std::filesystem::path(buffer), folder(FOLDER_SAVEGAME) / "b.sav");
    // Another of the game's folders may be chosen.
    script_file_dialog_answer("war.cmp", FOLDER_CAMPAIGN);
    ASSERT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_LOAD_GAME), 1);
    EXPECT_EQ(std::filesystem::path(buffer), folder(FOLDER_CAMPAIGN) / "war.cmp");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(FileDialog, NamesStayInTheGamesFoldersAndThePathFitsItsBuffer)
{
    for (const char* name : {"../escape.sav", "..\\escape.sav", "/etc/passwd", "..", "", "*.sav"}) {
        std::memset(buffer, '#', sizeof buffer - 1);
        script_file_dialog_answer(name);
        EXPECT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_SAVE_GAME), 0) << name;
        EXPECT_EQ(buffer[0], '#') << name;
    }
    script_file_dialog_answer("game.sav", FOLDER_PICS);
    EXPECT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_SAVE_GAME), 0);
    // A path longer than the caller's buffer is refused; one that fits is taken.
    char small[16];
    std::memset(small, '#', sizeof small);
    script_file_dialog_answer("b.sav");
    EXPECT_EQ(show_file_dialog(small, sizeof small, CMD_LOAD_GAME), 0);
    EXPECT_EQ(small[0], '#');
    const std::string fitting = (folder(FOLDER_SAVEGAME) / "b.sav").string();
    std::vector<char> exact(fitting.size() + 1, '#');
    script_file_dialog_answer("b.sav");
    EXPECT_EQ(show_file_dialog(exact.data(), static_cast<int>(exact.size()), CMD_LOAD_GAME), 1);
    EXPECT_EQ(std::string(exact.data()), fitting);
}

}  // namespace

namespace {

// The drawn dialog on the headless ImGui layer: the player types a name and presses Enter, or Escape.
class DrawnFileDialog : public FileDialog, protected ImguiScript {
protected:
    void SetUp() override
    {
        FileDialog::SetUp();
        open_imgui_headless();
        set_file_chooser(imgui_file_chooser);
        start();
    }
    void TearDown() override
    {
        close_imgui_layer();
        FileDialog::TearDown();
    }
};

TEST_F(DrawnFileDialog, TheTypedNameIsTakenOnEnterAndEscapeCancels)
{
    wait();
    for (int i = 0; i < 6; ++i) {
        press(KEY_BACKSPACE);
    }
    type("b");
    wait();
    press(KEY_RETURN);
    ASSERT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_LOAD_GAME), 1);
    EXPECT_EQ(std::filesystem::path(buffer), folder(FOLDER_SAVEGAME) / "b.sav");

    std::memset(buffer, '#', sizeof buffer - 1);
    start();
    wait();
    press(KEY_ESCAPE);
    EXPECT_EQ(show_file_dialog(buffer, sizeof buffer, CMD_SAVE_GAME), 0);
    EXPECT_EQ(buffer[0], '#');
}

}  // namespace
