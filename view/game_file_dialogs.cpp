// The game's open and save dialogs: the table of commands and the data folders they look in.
#include "view/game_file_dialogs.h"

#include <iterator>

#include "data/vok/vok_support.h"
#include "data/wait_message.h"
#include "platform/support.h"

namespace {

// Each command's own title and filter; a save does not ask for an existing file.
constexpr FileDialogSpec kSpecs[] = {
    {CMD_SAVE_GAME, 1, FOLDER_SAVEGAME, 0, "Save Game", "Save Games(*.sav)", "*.sav", "*.sav", "sav"},
    {CMD_LOAD_GAME, 0, FOLDER_SAVEGAME, 1, "Load Saved Game", "Save Games(*.sav)", "*.sav", "*.sav", "sav"},
    {CMD_OPEN_SCENARIO, 0, FOLDER_SCENARIO, 1, "Open Scenario", "New Scenario File(*.nsc)", "*.nsc", "*.nsc", "nsc"},
    {CMD_SAVE_SCENARIO, 1, FOLDER_SCENARIO, 0, "Save Scenario", "New Scenario File(*.nsc)", "*.nsc", "*.nsc", "nsc"},
    {CMD_OPEN_CAMPAIGN, 0, FOLDER_CAMPAIGN, 1, "Open Campaign", "Campaign File(*.cmp)", "*.cmp", "*.cmp", "cmp"},
};
// The folders a player may look in: those the game keeps its files in.
constexpr int kAllowedFolders[] = {FOLDER_SCENARIO, FOLDER_SAVEGAME, FOLDER_CAMPAIGN, FOLDER_NETSAVES};

FileDialogFolders game_folders()
{
    FileDialogFolders where;
    where.allowed = kAllowedFolders;
    where.allowed_count = static_cast<int>(std::size(kAllowedFolders));
    where.file_path = make_data_file_path;
    where.folder_name = data_folder_name;
    where.refuse = [](const char* reason) { (void)wait_message(1, "%s", reason); };
    return where;
}

}  // namespace

const FileDialogSpec* file_dialog_spec(int command)
{
    for (const FileDialogSpec& s : kSpecs) {
        if (s.command == command) {
            return &s;
        }
    }
    return nullptr;
}

int show_file_dialog(char* path_out, int size, int command)
{
    const FileDialogSpec* spec = file_dialog_spec(command);
    // The commands are the program's own.
    VOK_ASSERT(spec != nullptr);
    if (!spec) {
        return 0;
    }
    const FileDialogFolders where = game_folders();
    return run_file_dialog(path_out, size, *spec, where);
}
