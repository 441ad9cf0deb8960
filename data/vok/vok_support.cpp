// The vok support library.
#include "data/vok/vok_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/paths.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/types.h"

// Turns data file names into paths under two base folders, ends the program when a needed file is
// missing, and supplies the small text, number, flag and unit helpers used around the records.
// Path lookups clean the name, check it, join it to a base and folder, and copy the result into a
// static buffer. The word helpers likewise share one static buffer. Returned pointers are
// therefore short-lived and must be copied before later calls reuse the storage. Both base paths
// start empty, which makes the paths relative until they are set.
char gGamePath[BASE_PATH_LEN] = "";
char gSecondLocation[BASE_PATH_LEN] = "";

namespace {

// Indexed by folder number, so the order is fixed by the callers' constants. The closing backslash
// lets join append the name directly. A NUM_DATA_FOLDERS larger than this list would leave null
// entries.
constexpr const char* kFolders[NUM_DATA_FOLDERS] = {
    "spread\\", "scenario\\", "savegame\\", "campaign\\", "pics\\", "music\\", "sound\\", "video\\", "netsaves\\",
};

// One buffer for make_data_file_path: a second successful call overwrites the path returned by the
// first.
char g_made_path[RESOLVED_PATH_LEN];
// Used in rotation by locate_data_file, so a returned path survives the next three lookups; the
// fourth may overwrite it.
char g_found_paths[4][RESOLVED_PATH_LEN];
int g_next_found = 0;

// The stored name of a file under a base path: base, folder and name joined.
std::string join(const char* base, int folder, const std::string& name)
{
    std::string path = base ? base : "";
    // An empty base gets no separator, as a leading backslash would turn the relative path into
    // one from the drive's root. "C:\game" with folder 0 and "a.txt" gives "C:\game\spread\a.txt".
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    return path + data_folder_name(folder) + name;
}

std::string without_newlines(const char* name)
{
    std::string clean;
    for (const char* p = name; *p; ++p) {
        // Line ends are dropped wherever they stand, so a name taken straight from a text line
        // still matches its file.
        if (*p != '\n' && *p != '\r') {
            clean += *p;
        }
    }
    return clean;
}

const char* keep(char* buffer, const std::string& path)
{
    // The buffer must hold RESOLVED_PATH_LEN bytes; a longer path is cut to fit.
    static_cast<void>(std::snprintf(buffer, RESOLVED_PATH_LEN, "%s", path.c_str()));
    return buffer;
}

}  // namespace

const char* data_folder_name(int folder)
{
    VOK_ASSERT(folder >= 0 && folder < NUM_DATA_FOLDERS);
    // Repeats the asserted condition so that an index out of range yields an empty folder name,
    // not a read past the table, if execution continues.
    if (folder < 0 || folder >= NUM_DATA_FOLDERS) {
        return "";
    }
    return kFolders[folder];
}

const char* make_data_file_path(const char* name, int folder)
{
    const std::string clean = without_newlines(name ? name : "");
    // The check runs on the cleaned name, the same text that is joined. A refused name gives null,
    // which callers must test for.
    if (!is_contained_name(clean.c_str())) {
        return nullptr;
    }
    // Uses the game path alone and does not look whether the file exists, so the result also suits
    // a file yet to be created.
    return keep(g_made_path, native_path(join(gGamePath, folder, clean).c_str()));
}

const char* locate_data_file(const char* name, int folder)
{
    const std::string clean = without_newlines(name ? name : "");
    if (!is_contained_name(clean.c_str())) {
        return nullptr;
    }
    char* buffer = g_found_paths[g_next_found];
    // The slot is taken before the search, so a lookup that finds nothing also moves the rotation
    // on.
    g_next_found = (g_next_found + 1) % 4;
    // The game path comes first: a file there hides one of the same name in the second location.
    for (const char* base : {static_cast<const char*>(gGamePath), static_cast<const char*>(gSecondLocation)}) {
        const std::string found = find_existing_path(join(base, folder, clean));
        if (!found.empty()) {
            return keep(buffer, found);
        }
    }
    return nullptr;
}

const char* find_data_file_path(const char* name, int folder)
{
    // Null covers both a missing file and a refused name, and both end in the same message below.
    // A caller of this function thus gets a path or does not get control back.
    const char* found = locate_data_file(name, folder);
    if (found) {
        return found;
    }
    const std::string clean = without_newlines(name ? name : "");
    char text[TXT_LEN];
    static_cast<void>(std::snprintf(
        text, sizeof text,
        "Unable to find the file \"%s\".\n\nIt is in neither data folder:\n%s\n%s\n\nThe game will end now.",
        clean.c_str(), native_path(join(gGamePath, folder, "").c_str()).c_str(),
        native_path(join(gSecondLocation, folder, "").c_str()).c_str()));
    tarni_log(TRACE_WARNING, "%s", text);
    show_system_box("ERROR", text, SystemBoxButtons::Ok);
    host_hooks.exit_program();
    // Reached if the hook returns, so that the function cannot run off its end without a result.
    std::exit(1);
}

namespace {

// The formula debug log, restarted by the text "99999", else appended to; null
// while the combat-log switch is off.
std::FILE* open_debug_log(const char* text)
{
    if (!command_line_combat_log) {
        return nullptr;
    }
    // atoi reads just the leading number, so a text that begins with 99999 and goes on with words
    // also restarts the log.
    const bool restart = std::atoi(text) == NO_NOTHING;
    // A bare file name: the log lands in the current directory, not under gGamePath.
    std::FILE* f = std::fopen("ulto.log", restart ? "wt" : "at");
    if (!f) {
        fatal_error(FATAL_DATA_FILE, "File not found", "ulto.log", 0);
    }
    return f;
}

}  // namespace

void VOK_log_int(const char* text, int number)
{
    std::FILE* f = open_debug_log(text);
    if (!f) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    char when[32];
    std::tm local{};
    localtime_r(&now, &local);
    // The format supplies the entry's line break. On a result of 0 the array's contents are
    // unspecified, so it is emptied before printing.
    if (std::strftime(when, sizeof when, "%a %b %d %H:%M:%S %Y\n", &local) == 0) {
        when[0] = '\0';
    }
    // A debug log: a write that fails has no one to tell.
    static_cast<void>(std::fprintf(f, "%s,%d      %s", text, number, when));
    static_cast<void>(std::fclose(f));
}

void VOK_log_float(const char* text, double number)
{
    std::FILE* f = open_debug_log(text);
    if (!f) {
        return;
    }
    static_cast<void>(std::fprintf(f, "%s,%f\n", text, number));
    static_cast<void>(std::fclose(f));
}

// ---- Names ----

void make_org_chain_name(char* out, int corps, int division, int brigade, int level)
{
    // out must hold ORG_CHAIN_NAME_LEN bytes. With corps "II Corps", division "3rd Division" and
    // brigade "Iron Brigade", levels 0 and 1 give "II Corps", level 2 "II/3rd Division" and level
    // 3 "II/3rd/Iron Brigade".
    out[0] = '\0';
    std::string chain;
    auto valid = [](int index) { return index >= 0 && index < gNumOrgs; };
    if (valid(corps)) {
        if (level == 0 || level == 1) {
            static_cast<void>(std::snprintf(out, ORG_CHAIN_NAME_LEN, "%s", gOrgTable[corps].display_name));
            return;
        }
        // get_first_word returns the shared word buffer; appending copies it before the division's
        // word replaces it.
        chain += get_first_word(gOrgTable[corps].display_name);
    }
    // A brigade index at or above gNumOrgs ends the chain after the corps, even for level 2. A
    // negative one passes, and at level 3 leaves the chain ending in a slash.
    if (brigade >= gNumOrgs || !valid(division)) {
        static_cast<void>(std::snprintf(out, ORG_CHAIN_NAME_LEN, "%s", chain.c_str()));
        return;
    }
    chain += "/";
    if (level == 2) {
        chain += gOrgTable[division].name;
        static_cast<void>(std::snprintf(out, ORG_CHAIN_NAME_LEN, "%s", chain.c_str()));
        return;
    }
    chain += get_first_word(gOrgTable[division].name);
    chain += "/";
    if (level == 3 && valid(brigade)) {
        chain += gOrgTable[brigade].name;
    }
    static_cast<void>(std::snprintf(out, ORG_CHAIN_NAME_LEN, "%s", chain.c_str()));
}

namespace {

// Shared by the word getters and reverse_string. A result must be copied before the next such
// call, and must not be passed back in as their source text, because source and target would
// overlap.
char g_word[TXT_LEN];

bool is_blank(char c)
{
    // Tabs and line ends count as part of a word.
    return c == ' ';
}

// The start and length of the n-th non-empty blank-separated word (from 1).
bool find_word(const char* text, int n, const char** start, int* length)
{
    // For " Army of  X" and n = 2 the runs of blanks are skipped and the result is "of", length 2.
    // The outputs are set just on success.
    int count = 0;
    const char* p = text;
    while (*p) {
        while (*p && is_blank(*p)) {
            ++p;
        }
        if (!*p) {
            break;
        }
        const char* begin = p;
        while (*p && !is_blank(*p)) {
            ++p;
        }
        if (++count == n) {
            *start = begin;
            *length = static_cast<int>(p - begin);
            return true;
        }
    }
    return false;
}

const char* word_copy(const char* start, int length)
{
    static_cast<void>(std::snprintf(g_word, sizeof g_word, "%.*s", length, start));
    return g_word;
}

}  // namespace

int count_words(const char* text)
{
    int n = 0;
    const char* start = nullptr;
    int length = 0;
    // Asks for word 1, 2, 3 and so on until one is missing. The scan restarts at the beginning
    // each time, which suits names but not long texts.
    while (find_word(text, n + 1, &start, &length)) {
        ++n;
    }
    return n;
}

const char* get_nth_word(const char* text, int n)
{
    const char* start = nullptr;
    int length = 0;
    // Words count from 1; a number below that or past the last word gives null.
    if (n < 1 || !find_word(text, n, &start, &length)) {
        return nullptr;
    }
    return word_copy(start, length);
}

const char* get_first_word(const char* text)
{
    // Takes what stands before the first blank, so " Iron" gives an empty word, whereas
    // get_nth_word with n = 1 would give "Iron".
    const char* blank = std::strchr(text, ' ');
    return word_copy(text, blank ? static_cast<int>(blank - text) : static_cast<int>(std::strlen(text)));
}

const char* get_last_word(const char* text)
{
    const int n = count_words(text);
    if (n == 0) {
        // A text without words gives an empty string instead of null, which lets
        // make_leader_title_name print the result unchecked.
        return word_copy(text, 0);
    }
    return get_nth_word(text, n);
}

const char* reverse_string(const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    // A text too long for the buffer loses its beginning, because copying starts from its end.
    const int kept = length < TXT_LEN - 1 ? length : TXT_LEN - 1;
    for (int i = 0; i < kept; ++i) {
        g_word[i] = text[length - 1 - i];
    }
    g_word[kept] = '\0';
    return g_word;
}

void make_last_name_first(char* out, const char* name)
{
    const int n = count_words(name);
    // "Old Iron Hand" becomes "Hand,Old Iron ", with no blank after the comma and one at the end.
    // A single word is copied as it stands.
    if (n <= 1) {
        static_cast<void>(std::snprintf(out, ORG_CHAIN_NAME_LEN, "%s", name));
        return;
    }
    std::string result = get_nth_word(name, n);
    result += ",";
    for (int i = 1; i < n; ++i) {
        result += get_nth_word(name, i);
        result += " ";
    }
    static_cast<void>(std::snprintf(out, ORG_CHAIN_NAME_LEN, "%s", result.c_str()));
}

int replace_char(char* text, char a, char b)
{
    // The count returned is the text's length, not the number of replacements. With b as '\0' the
    // loop still runs to the original end, so one call can cut a line into separate strings.
    int length = 0;
    for (char* p = text; *p; ++p, ++length) {
        if (*p == a) {
            *p = b;
        }
    }
    return length;
}

int count_fields(const char* text, char c)
{
    // Fields are one more than separators: an empty text has 1, and "a,b," has 3.
    int n = 1;
    for (const char* p = text; *p; ++p) {
        if (*p == c) {
            ++n;
        }
    }
    return n;
}

// ---- Bit sets ----

bool is_flag_set(int set, int flag)
{
    // Guards the division below against zero.
    if (flag == 0) {
        return false;
    }
    // Dividing shifts the wanted bit to the lowest place: 13 / 4 is 3, which is odd, so 4 is set
    // in 13. This holds for a single power of two and a set that is not negative, not for a mask
    // of several bits.
    return (set / flag) % 2 != 0;
}

int add_flag(int set, int flag)
{
    // Adding a bit already present would carry into the next one: 4 + 4 is 8.
    if (is_flag_set(set, flag)) {
        return set;
    }
    // The order matters: 128 is refused once 4 is there, but 4 can still join a set that has 128.
    // The rule applies to whatever set is passed, not just to hexes.
    if (flag == 128 && is_flag_set(set, 4)) {
        return set;  // a hex with feature 4 never takes 128
    }
    return set + flag;
}

int remove_flag(int set, int flag)
{
    // Subtracting an absent bit would borrow from a higher one: 8 - 4 leaves 4.
    return is_flag_set(set, flag) ? set - flag : set;
}

// ---- A unit's column and row ----

void set_unit_xy_from_hex(int unit)
{
    VOK_ASSERT(unit >= 0 && unit < gNumUnits);
    UnitData& u = gUnitDataTable[unit];
    // Hex 2507 gives column 25 and row 7.
    u.arrx = u.hex / 100;
    u.arry = u.hex % 100;
}

// ---- Unit queries ----

int get_unit_effective_strength(int unit)
{
    VOK_ASSERT(unit >= 0);
    VOK_ASSERT(unit < gNumUnits);
    const UnitData& u = gUnitDataTable[unit];
    // Lost organization and health each cost three quarters of their share. With 1000 men,
    // organization 60 gives 0.70 and health 80 gives 850, so the strength is 595. With both at 0,
    // a sixteenth of the men still counts.
    const double org = (u.organization + (100 - u.organization) * 0.25) * 0.01;
    const double health = (u.health + (100 - u.health) * 0.25) * 0.01 * u.men;
    const int strength = round_nearest(org * health);
    // A unit with men left keeps a strength of at least 1 after rounding; one without men may give
    // 0.
    return u.men >= 1 && strength < 1 ? 1 : strength;
}

int get_hex_occupant_side(int side, int hex, int arrx, int arry)
{
    // The place is given either as hex or as arrx and arry, with -1 in the unused arguments.
    if (hex != -1) {
        VOK_ASSERT(arrx == -1 && arry == -1);
        split_hex_num(hex, &arrx, &arry);
    } else {
        VOK_ASSERT(arrx != -1 && arry != -1);
    }
    VOK_ASSERT(arrx >= 0);
    VOK_ASSERT(arry >= 0);
    if (arrx < 0 || arry < 0 || arrx >= VOK_MAX_MAP_X || arry >= VOK_MAX_MAP_Y) {
        return 0;
    }
    const WorldHex& h = gWorld[arrx][arry];
    if (h.num_units == 0) {
        return 0;
    }
    VOK_ASSERT(gWorld[arrx][arry].unit_num[0] >= 0);
    VOK_ASSERT(gWorld[arrx][arry].unit_num[0] < gNumUnits);
    const int first = h.unit_num[0];
    if (first < 0 || first >= gNumUnits) {
        return 0;
    }
    // 1 means the given side, 2 another side, and 0 above stands for empty or off the map. The
    // first unit speaks for the whole hex, which relies on a hex holding units of one side.
    return gUnitDataTable[first].side == side ? 1 : 2;
}

bool side_has_units(int side)
{
    for (int i = 0; i < gNumUnits; ++i) {
        // The unit's state is not looked at, so routed or killed units still in the table count
        // too.
        if (gUnitDataTable[i].side == side) {
            return true;
        }
    }
    return false;
}

bool VOK_is_ai_turn()
{
    return modem_game == 0 && AutoPlay != 0;
}

bool VOK_is_ai_unit(int unit)
{
    const int side = gUnitDataTable[unit].side;
    // With AutoPlay on, the computer has the current player's units; with it off, those of the
    // other side. Unlike VOK_is_ai_turn, this does not consult modem_game.
    return (side == CurrentPlayer && AutoPlay) || (side != CurrentPlayer && !AutoPlay);
}

// ---- Text and numbers ----

void split_path(const char* path, char* drive, char* folder, char* name)
{
    // "C:\game\a.txt" splits into "C:", "\game\" and "a.txt". Without a colon, drive is left
    // untouched and folder stays empty even if the path has folders, so the caller should set
    // drive beforehand. folder and name need TXT_LEN bytes.
    const char* colon = std::strchr(path, ':');
    const char* rest = path;
    folder[0] = '\0';
    if (colon) {
        if (colon > path) {
            drive[0] = colon[-1];
            drive[1] = ':';
            drive[2] = '\0';
        }
        rest = colon + 1;
        const char* last = std::strrchr(rest, '\\');
        if (last) {
            static_cast<void>(std::snprintf(folder, TXT_LEN, "%.*s", static_cast<int>(last - rest + 1), rest));
        }
    }
    const char* last = std::strrchr(path, '\\');
    static_cast<void>(std::snprintf(name, TXT_LEN, "%s", last ? last + 1 : rest));
}

void split_extension(const char* name, char* base, char* extension)
{
    // Splits at the first dot and keeps it in the extension: "a.b.txt" gives "a" and ".b.txt".
    const char* dot = std::strchr(name, '.');
    if (!dot) {
        static_cast<void>(std::snprintf(base, TXT_LEN, "%s", name));
        extension[0] = '\0';
        return;
    }
    static_cast<void>(std::snprintf(base, TXT_LEN, "%.*s", static_cast<int>(dot - name), name));
    static_cast<void>(std::snprintf(extension, TXT_LEN, "%s", dot));
}

int find_last_backslash(const char* path)
{
    const char* last = std::strrchr(path, '\\');
    // 0 means either no backslash or one at the very start.
    return last ? static_cast<int>(last - path) : 0;
}

void string_to_upper(char* text)
{
    for (char* p = text; *p; ++p) {
        // Changes plain a to z; accented letters stay as they are.
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
}

void strip_char(char* text, char c)
{
    // Works in place: out cannot overtake p, so no character is overwritten before it is read.
    char* out = text;
    for (const char* p = text; *p; ++p) {
        if (*p != c) {
            *out++ = *p;
        }
    }
    *out = '\0';
}

void keep_digits_only(char* text)
{
    // A minus sign is dropped as well, so "-12" becomes "12".
    char* out = text;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            *out++ = *p;
        }
    }
    *out = '\0';
    // With no digits left the result is "0", so text needs room for two bytes even when it arrives
    // empty.
    if (text[0] == '\0') {
        text[0] = '0';
        text[1] = '\0';
    }
}

int get_nth_number(const char* text, char separator, int n)
{
    // Fields count from 0, unlike words: "12,-5,7" with n = 1 gives -5. Other characters are
    // skipped, so "a1b2" reads as 12, and a field that is missing or has no digits gives 0.
    int field = 0;
    std::string digits;
    for (const char* p = text;; ++p) {
        // The end of the text closes the last field just as a separator does.
        if (*p == separator || *p == '\0') {
            if (field == n) {
                return std::atoi(digits.c_str());
            }
            if (*p == '\0') {
                return 0;
            }
            ++field;
            digits.clear();
        } else if (field == n && ((*p >= '0' && *p <= '9') || *p == '-')) {
            digits += *p;
        }
    }
}

int round_nearest(double x)
{
    return static_cast<int>(std::round(x));  // halves away from zero
}

int round_away_from_zero(double x)
{
    // The cast cuts towards zero after the shift: 2.1 becomes 3, -2.1 becomes -3 and 2.0 stays 2.
    // An excess smaller than about a billionth is ignored.
    return static_cast<int>(x < 0 ? x - 0.999999999 : x + 0.999999999);
}

int get_sign(int n)
{
    // Zero counts as positive.
    return n < 0 ? -1 : 1;
}

// ---- Leader titles ----

const char* make_leader_title_name(const char* name, int branch, int echelon)
{
    // Separate from the word buffer that get_last_word fills, so both can be used in one print.
    // The next call overwrites the title.
    static char title_name[TXT_LEN];
    const int branches = static_cast<int>(gBranchTable.size());
    VOK_ASSERT(branch >= 0 && branch < branches);
    // A branch or echelon outside the table leaves the title part empty, so "Old Hand" gives
    // "Hand's " with its closing blank.
    const bool has_title = branch >= 0 && branch < branches && echelon >= 0 && echelon < 4;
    static_cast<void>(std::snprintf(title_name, sizeof title_name, "%s's %s", get_last_word(name),
                                    has_title ? gBranchTable[static_cast<std::size_t>(branch)].title[echelon] : ""));
    return title_name;
}
