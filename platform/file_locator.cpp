// The file locator's path builds and search strategies.
#include "platform/file_locator.h"

#include <cstdio>

#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "platform/types.h"

// Finds an existing file from its name, kind and strategy. locate_game_file lists up to four pairs
// of kind and search code, and build_game_file_path builds and tests one path for each until one
// exists. The folder globals below must be set first; their text is joined as it stands, so each
// needs its own closing separator. The result buffer and the folders of the last build are shared
// by all calls.
char gLocatorGamePath[LOCATOR_PATH_LEN] = "";
char gDiscRootPath[LOCATOR_PATH_LEN] = "IRONVALE\\";
char gLanguageFolder[LOCATOR_PATH_LEN] = "";
const char* gBattleFolder = nullptr;

namespace {

constexpr int kPathBufferLen = 1024;

struct KindRow {
    const char* folder;
    bool disc;
};
// Indexed by FileKind, so the rows keep the enum's order; row 0 only fills the gap, as kinds start
// at 1. The flag picks the root: disc root plus language folder, or the game path.
constexpr KindRow kKinds[14] = {
    {"", false},         {"pics\\", false},   {"data\\", false},   {"savegame\\", false}, {"sound\\", false},
    {"speech\\", false}, {"cdpics\\", true},  {"cdsound\\", true}, {"cdspeech\\", true},  {"video\\", false},
    {"cdvideo\\", true}, {"cdmusic\\", true}, {"music\\", false},  {"cddata\\", true},
};

// The second folder: always empty.
const char* const kSecondFolder = "";

char g_path[kPathBufferLen];
// Of the last build, for the failure message; the kind folder also stands in
// for the next build's when that build's kind is unknown.
const char* g_last_folder = "";
const char* g_last_kind_folder = "";
bool g_last_kind_disc = false;

}  // namespace

// The outputs are written only on success. locate_game_file relies on this: it presets both to the
// kind asked for, so a kind without a pair is still tried as itself.
bool get_file_kind_pair(int kind, int* hard_disk_kind, int* disc_kind)
{
    int hd = -1;
    int cd = -1;
    switch (kind) {
    case KIND_PICS:
    case KIND_CD_PICS:
        hd = KIND_PICS;
        cd = KIND_CD_PICS;
        break;
    case KIND_DATA:
        hd = KIND_DATA;
        cd = KIND_CD_DATA;
        break;
    case KIND_SAVEGAME:
        hd = KIND_SAVEGAME;
        cd = KIND_SAVEGAME;
        break;
    case KIND_SOUND:
    case KIND_CD_SOUND:
        hd = KIND_SOUND;
        cd = KIND_CD_SOUND;
        break;
    case KIND_SPEECH:
    case KIND_CD_SPEECH:
        hd = KIND_SPEECH;
        cd = KIND_CD_SPEECH;
        break;
    case KIND_VIDEO:
    case KIND_CD_VIDEO:
        hd = KIND_VIDEO;
        cd = KIND_CD_VIDEO;
        break;
    case KIND_CD_MUSIC:
    case KIND_MUSIC:
        hd = KIND_MUSIC;
        cd = KIND_CD_MUSIC;
        break;
    default:
        warning_message("unknown file type");
        return false;
    }
    *hard_disk_kind = hd;
    *disc_kind = cd;
    return true;
}

const char* build_game_file_path(const char* file_name, int kind, int search_code)
{
    // Codes 1, 2 and 7 look in the battle's folder, other codes directly under the root. While
    // gBattleFolder is null it adds nothing, so code 2 then builds the same path as code 3.
    const bool battle_code = search_code == 1 || search_code == 2 || search_code == 7;
    const char* folder = battle_code ? gBattleFolder : kSecondFolder;
    if (kind >= 1 && kind <= 13) {
        g_last_kind_folder = kKinds[kind].folder;
        g_last_kind_disc = kKinds[kind].disc;
    } else {
        warning_message("Unknown file type of %d", kind);
        assert_failed(0, "1 > 44", __FILE__, __LINE__);
    }
    g_last_folder = folder ? folder : "";

    std::string path;
    if (g_last_kind_disc) {
        path = std::string(gDiscRootPath) + gLanguageFolder;
    } else {
        path = gLocatorGamePath;
    }
    if (folder) {
        path += folder;
    }
    path += g_last_kind_folder;
    if (file_name) {
        path += file_name;
    }
    const std::string found = find_existing_path(path);
    // The terminator needs a byte too, so 1023 characters is the longest path that fits; a longer
    // one counts as not found instead of being cut short.
    if (found.empty() || found.size() >= kPathBufferLen) {
        g_path[0] = '\0';
        return nullptr;
    }
    (void)std::snprintf(g_path, sizeof g_path, "%s", found.c_str());
    return g_path;
}

std::string locate_game_file(const char* file_name, int kind, int strategy)
{
    int hd = kind;
    int cd = kind;
    struct Step {
        int kind;
        int code;
    };
    Step steps[4];
    int count = 0;
    switch (strategy) {
    case 2:
        steps[count++] = {kind, 2};
        steps[count++] = {kind, 3};
        break;
    case 5:
        get_file_kind_pair(kind, &hd, &cd);
        steps[count++] = {hd, 2};
        steps[count++] = {cd, 2};
        steps[count++] = {hd, 4};
        steps[count++] = {cd, 3};
        break;
    case 6:
        get_file_kind_pair(kind, &hd, &cd);
        steps[count++] = {hd, 4};
        steps[count++] = {cd, 3};
        break;
    case 7:
    case 8:
        get_file_kind_pair(kind, &hd, &cd);
        steps[count++] = {hd, strategy};
        steps[count++] = {cd, strategy};
        break;
    // Any other strategy serves directly as the search code of a single candidate.
    default:
        steps[count++] = {kind, strategy};
        break;
    }
    for (int i = 0; i < count; ++i) {
        if (const char* path = build_game_file_path(file_name, steps[i].kind, steps[i].code)) {
            // The return copies the shared buffer into a string, so later builds can't change the
            // caller's path.
            return path;
        }
    }
    const char* name = file_name ? file_name : "";
    tarni_log(12348, "Unable to find file %s with file_type=%d, and search=%d", name, kind, strategy);
    warning_message("Unable to find file %s with file_type=%d, and search=%d\nroot_dir=%s\nextended_dir=%s\n"
                    "Fullly Qualified=%s%s%s",
                    name, kind, strategy, g_last_folder, g_last_kind_folder, g_last_folder, g_last_kind_folder, name);
    return "";
}

void reset_file_locator()
{
    gLocatorGamePath[0] = '\0';
    (void)std::snprintf(gDiscRootPath, sizeof gDiscRootPath, "%s", "IRONVALE\\");
    gLanguageFolder[0] = '\0';
    gBattleFolder = nullptr;
    g_last_folder = "";
    g_last_kind_folder = "";
    g_last_kind_disc = false;
    // A pointer kept from an earlier build now reads as an empty string.
    g_path[0] = '\0';
}

RESET_ENTRY(reset_file_locator);
