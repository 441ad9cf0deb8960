// The readers' fuzz targets: every table, rule table and key=value file alone,
// and every member of a scenario set and of a saved game in place in a whole
// set, whose load, when it accepts, must save back to a set it accepts again.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/campaign_deltas.h"
#include "data/campaign_results.h"
#include "data/hex_math.h"
#include "data/joined_features.h"
#include "data/keyvalue_file.h"
#include "data/map.h"
#include "data/map_files.h"
#include "data/media_tables.h"
#include "data/rule_tables.h"
#include "data/saved_game.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/text_table.h"
#include "data/vok/vok_support.h"
#include "platform/machine_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so a missing source file shows up
    // only later, as an empty seed or member.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // reader opens the path. What the file held before is cut away.
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path data_folder(int folder)
{
    // The backslash has to go because a POSIX path would keep it as part of the folder's name. The
    // name must not be empty, as pop_back on an empty string is undefined.
    std::string name = data_folder_name(folder);
    name.pop_back();  // the trailing backslash
    fs::path path = fs::path(fuzz_game_path()) / name;
    // Does nothing when the folder is already there, so callers may use this function both to
    // create a folder and to find it.
    fs::create_directories(path);
    return path;
}

fs::path source_file(const char* folder, const std::string& name)
{
    return fs::path(IRONVALE_SOURCE_DIR) / "gamedata" / folder / name;
}

// ---- tables and key=value files alone ----

void fuzz_text_table(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz_input_file("input.txt", data, size);
    TextTable text;
    std::string error;
    // A table that reads is then taken apart column by column. The results are ignored: what is
    // tested is that no cell, however long or odd, makes a reader write past its target.
    if (read_text_table(path.c_str(), ARMY_FILE_ROWS, &text, &error)) {
        for (const TextRow& row : text.rows) {
            RowReader r(text, row);
            int value = 0;
            r.read_int(1, value, 0, 99);
            // Deliberately small targets, eight bytes here and four integers below, so that a
            // modest input already reaches their limits.
            char field[8];
            r.read_text(2, field);
            int list[4];
            r.read_list(3, list, 4, 0, 9);
        }
    }
}

void fuzz_keyvalue(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz_input_file("input.kv", data, size);
    KeyValueFile file;
    std::string error;
    // A refused file ends the run here, so the scenario list's reader below sees only files that
    // the plain key=value reader accepts.
    if (!read_keyvalue_file(path.c_str(), &file, &error)) {
        return;
    }
    int level = 2;
    int pair[2] = {0, 0};
    char name[8] = "";
    char joined[16] = "";
    // One key of each kind, bound to the locals above: an integer from 2 to 3, a pair from 0 to
    // 999, a short text and a joined text.
    KeyField keys[] = {key_int("level=", &level, 2, 3), key_pair("VP=", pair, 0, 999), key_text("name=", name),
                       key_joined_text("description=", joined)};
    // Absent keys are checked only once the keys present have been read without error.
    if (read_keys(file, keys, &error)) {
        check_absent_keys(file, keys, &error);
    }
    // The scenario list's reader of a description file.
    ScenarioInfo entry{};
    read_scenario_list_entry(&entry, path.c_str(), &error);
}

// A rule table read alone and, when it reads, loaded with the other tables
// of the source tree.
template <class Read>
void fuzz_rule_table(const char* name, const TextRowRule& rule, Read read, const std::uint8_t* data, std::size_t size,
                     bool (*load)(std::string*) = load_rule_tables)
{
    const std::string path = fuzz_input_file(name, data, size);
    TextTable text;
    std::string error;
    // The generic reader checks the rows against the rule first, then the table's own reader
    // checks their values. Either refusal ends the run before the file reaches the spread folder.
    if (!read_text_table(path.c_str(), rule, &text, &error) || !read(text, &error)) {
        return;
    }
    const fs::path in_place = data_folder(FOLDER_SPREAD) / name;
    // A rename cannot cross filesystems, so the input file and the game path must lie on the same
    // one; otherwise this throws.
    fs::rename(path, in_place);
    // The result is dropped because a table may read well alone and still be refused beside the
    // others; that is a proper answer, not a failure.
    load(&error);
    // Without this the input's table would still lie in the spread folder at the next load.
    fs::remove(in_place);
}

// Turns a reader that fills a vector of rows into the form fuzz_rule_table calls. Row is deduced
// from the function passed in, the pointer is captured by value so the lambda may outlive this
// call, and the rows are thrown away after each read.
template <class Row>
auto table_reader(bool (*read)(std::vector<Row>*, const TextTable&, std::string*))
{
    return [read](const TextTable& text, std::string* error) {
        std::vector<Row> rows;
        return read(&rows, text, error);
    };
}

// The id names the functions and the file names the table: id rank with "rank.txt" gives
// fuzz_table_rank and seeds_table_rank, the names that TABLE(rank) looks for further down.
#define RULE_TABLE_TARGET(id, file, rule, reader)                                                                      \
    void fuzz_table_##id(const std::uint8_t* data, std::size_t size) { fuzz_rule_table(file, rule, reader, data, size); } \
    std::vector<std::string> seeds_table_##id() { return {slurp(source_file("spread", file))}; }

const auto kTerrfxReader = [](const TextTable& text, std::string* error) {
    // Static, so one table is reused from input to input and is not cleared here between them.
    static TerrFXTable table;
    return read_terrfx_table(table, text, error);
};
RULE_TABLE_TARGET(terrfx, "terrfx.txt", TERRFX_ROWS, kTerrfxReader)
RULE_TABLE_TARGET(transfx, "transfx.txt", TRANSFX_ROWS, table_reader(read_transfx_table))
RULE_TABLE_TARGET(tileinfo, "tileinfo.txt", RULE_TABLE_ROWS, table_reader(read_tileinfo_table))
RULE_TABLE_TARGET(rank, "rank.txt", RULE_TABLE_ROWS, table_reader(read_rank_table))
RULE_TABLE_TARGET(branch, "branch.txt", RULE_TABLE_ROWS, table_reader(read_branch_table))
RULE_TABLE_TARGET(unittype, "unittype.txt", RULE_TABLE_ROWS, table_reader(read_unittype_table))
RULE_TABLE_TARGET(weapon, "weapon.txt", RULE_TABLE_ROWS, table_reader(read_weapon_table))
RULE_TABLE_TARGET(turntime, "turntime.txt", RULE_TABLE_ROWS, table_reader(read_turn_time_table))

// The sound, tune and clip tables are loaded by their own loader.
#define MEDIA_TABLE_TARGET(id, file, reader)                                                                           \
    void fuzz_table_##id(const std::uint8_t* data, std::size_t size)                                                  \
    {                                                                                                                  \
        fuzz_rule_table(file, MEDIA_TABLE_ROWS, reader, data, size, load_media_tables);                                \
    }                                                                                                                  \
    std::vector<std::string> seeds_table_##id() { return {slurp(source_file("spread", file))}; }
MEDIA_TABLE_TARGET(soundfx, "soundfx.txt", table_reader(read_soundfx_table))
MEDIA_TABLE_TARGET(music, "music.txt", table_reader(read_music_table))
MEDIA_TABLE_TARGET(video, "video.txt", table_reader(read_video_clip_table))

void init_plain()
{
    // Loads no rule tables, as the targets using it read their file alone or call a table loader
    // themselves.
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
}

// ---- members in place in a whole set ----

// A whole set in the game path, its members' bytes, and the state before any load.
struct FuzzSet {
    int folder = 0;
    std::vector<std::pair<std::string, std::string>> members;  // name, bytes
    // For the scenario set this holds the rule tables alone; for the saved sets the demo battle is
    // loaded in it too.
    MachineStateImage start;
};
// Filled by one of the set inits and then read by both the runs and the seeds, so an init has to
// run before a seeds function is called: before that the seed list is empty.
FuzzSet g_set;

void init_with_rules()
{
    // The failure boxes and the game path are set before the first load, so that the load already
    // runs under both.
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    std::string error;
    if (!load_rule_tables(&error)) {
        fuzz_failure("the rule tables did not load: " + error);
    }
}

// The demo scenario copied under the base name "fuzz" into the game path.
void copy_demo_scenario()
{
    for (const char* ext : {".nsc", ".scf", ".ftd", ".mlb", ".tmd", ".mhx", ".mpf", ".ldr", ".udt", ".org"}) {
        // The members' text is rewritten along with their names: "ashford.mhx" inside a file
        // becomes "fuzz.mhx", so that a copied file points at the other copies. The escaped dot
        // limits this to file names; the bare word "ashford" stays.
        const std::string text =
            std::regex_replace(slurp(source_file("scenario", std::string("ashford") + ext)), std::regex("ashford\\."),
                               "fuzz.");
        spit(data_folder(FOLDER_SCENARIO) / (std::string("fuzz") + ext), text);
    }
}

void keep_set(int folder)
{
    g_set.folder = folder;
    for (const auto& entry : fs::directory_iterator(data_folder(folder))) {
        const std::string name = entry.path().filename().string();
        // Searching from position 0 makes this a test of the prefix: "fuzz.mhx" is kept,
        // "again.mhx" is not. The directory's order is not defined, so members are looked up by
        // name and not by place.
        if (name.rfind("fuzz.", 0) == 0) {
            g_set.members.emplace_back(name, slurp(entry.path()));
        }
    }
}

void init_scenario_set()
{
    init_with_rules();
    copy_demo_scenario();
    keep_set(FOLDER_SCENARIO);
    // Taken without loading the copied scenario, so each run's load starts from a state with no
    // battle in play from this set.
    g_set.start = capture_machine_state();
}

void init_saved_set()
{
    init_with_rules();
    copy_demo_scenario();
    // Called only to create the folder before the save writes into it.
    data_folder(FOLDER_SAVEGAME);
    std::string error;
    if (!load_scenario_files("fuzz.nsc", &error) ||
        !write_saved_game("fuzz.sav", FOLDER_SAVEGAME, saved_game_settings_in_play(), nullptr, &error)) {
        fuzz_failure("the demo game was not saved: " + error);
    }
    // The members come from what the save wrote, not from a list, so the set holds exactly the
    // files that a saved game of this kind has.
    keep_set(FOLDER_SAVEGAME);
    g_set.start = capture_machine_state();
}

// The same as a campaign game, whose set carries its delta tables.
void init_campaign_saved_set()
{
    init_with_rules();
    copy_demo_scenario();
    data_folder(FOLDER_SAVEGAME);
    std::string error;
    if (!load_scenario_files("fuzz.nsc", &error)) {
        fuzz_failure("the demo battle did not load: " + error);
    }
    // The tables are allocated after the load, and the last row used below is taken from gNumOrgs,
    // which therefore has to be at least 1.
    alloc_delta_tables();
    // Values other than zero in the first leader row and the last organisation row, so that the
    // seed carries changes at both ends of its tables.
    gLeaderDeltaTable[0] = {-20, 1, 2, 3, 1};
    gOrgDeltaTable[gNumOrgs - 1] = {2, -4, 0};
    SavedGameSettings settings = saved_game_settings_in_play();
    // Set on the copy that goes to the save; the settings in play are not touched by this line.
    settings.campaigngame = 1;
    if (!write_saved_game("fuzz.sav", FOLDER_SAVEGAME, settings, nullptr, &error)) {
        fuzz_failure("the demo game was not saved: " + error);
    }
    keep_set(FOLDER_SAVEGAME);
    g_set.start = capture_machine_state();
}

// Every member as kept but the one the input stands in for.
void put_set_with(const std::string& member, const std::uint8_t* data, std::size_t size)
{
    // Undoes whatever the previous input loaded or changed, so that a finding can be repeated from
    // its one input.
    restore_machine_state(g_set.start);
    const fs::path folder = data_folder(g_set.folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Clears out the "again" set of the previous run. Otherwise a save that left out a member
        // could go unnoticed, the reload finding the old file in its place.
        if (entry.path().filename().string().rfind("fuzz.", 0) != 0) {
            fs::remove_all(entry.path());
        }
    }
    for (const auto& [name, bytes] : g_set.members) {
        // Each member is written anew on every run, which also puts the right bytes back over
        // anything a former run left under that name.
        spit(folder / name, name == member ? std::string(reinterpret_cast<const char*>(data), size) : bytes);
    }
}

std::vector<std::string> set_member_seed(const std::string& member)
{
    for (const auto& [name, bytes] : g_set.members) {
        if (name == member) {
            return {bytes};
        }
    }
    // A member that the set does not have gives no seed, rather than an empty one.
    return {};
}

template <class Record>
bool army_file_reads(bool (*read)(ArmyFile<Record>*, const char*, std::string*), const std::string& path,
                     std::string* error)
{
    // Held on the heap and dropped on return; the caller gets only the verdict and the error text.
    auto file = std::make_unique<ArmyFile<Record>>();
    return read(file.get(), path.c_str(), error);
}

// The member's own reader on the member in place, so that most inputs are
// refused before the whole set is read; true for a member without one.
bool member_reads_alone(const std::string& member, std::string* error)
{
    const std::string path = (data_folder(g_set.folder) / member).string();
    const std::string ext = fs::path(member).extension().string();
    // Static, to keep a whole map off the stack. It is shared by all calls and separate from
    // gWorld, so this trial read leaves the map in play alone.
    static WorldArray world;
    char header[MAP_FILE_LINE_LEN];
    if (ext == ".mhx") {
        return read_map_hexes_into(path.c_str(), world, header, error);
    }
    if (ext == ".mlb") {
        static MapLabel labels[MAX_MAP_LABELS];
        int count = 0;
        return read_map_labels_into(path.c_str(), labels, &count, header, error);
    }
    if (ext == ".tmd") {
        TerrModEntry mods[NUM_TERR_MODS];
        return read_terrain_mods_into(path.c_str(), mods, error);
    }
    if (ext == ".mpf") {
        // Starts from a copy of the description in play, so the reader has sensible values to
        // begin with and the global stays as it was. The .scf and .saf cases below do the same.
        MapDesc desc = gMapDesc;
        return read_map_description(&desc, path.c_str(), error);
    }
    if (ext == ".udt") {
        return army_file_reads(read_udt_file, path, error);
    }
    if (ext == ".org") {
        return army_file_reads(read_org_file, path, error);
    }
    if (ext == ".ldr") {
        return army_file_reads(read_ldr_file, path, error);
    }
    if (ext == ".scf") {
        ScenarioInfo info = CurrentScenario;
        std::string text;
        return read_scenario_description(&info, &text, path.c_str(), error);
    }
    if (ext == ".saf") {
        SavedGameSettings settings = saved_game_settings_in_play();
        return read_saf_file(&settings, path.c_str(), error);
    }
    if (ext == ".cps") {
        auto list = std::make_unique<BattleResultList>();
        return read_battle_results(path.c_str(), list.get(), error);
    }
    if (ext == ".dlt") {
        auto tables = std::make_unique<DeltaTables>();
        return read_delta_file(tables.get(), LEADER_DELTA_ROWS, ORG_DELTA_ROWS, path.c_str(), error);
    }
    // Reached by .nsc, .ftd and .sav, which are judged only by the load of the whole set.
    return true;
}

// The tile changes of play on a loaded map's hexes with works, bridges or
// abatis and on a few others: a trial never writes the map, and neither a
// trial, a work nor a fight's change boxes on what the hexes hold.
void change_joined_features()
{
    int tried = 0;
    // Both loops test the count, so at most 40 hexes are tried on the whole map, however large it
    // is; each costs two digests of the map.
    for (int x = 0; x < gMapDesc.xsize && tried < 40; ++x) {
        for (int y = 0; y < gMapDesc.ysize && tried < 40; ++y) {
            const int features = gWorld[x][y].features;
            // A hex with none of these bits is still tried when x + y divides by 17: (3, 14) has
            // the sum 17 and is taken, (3, 15) has 18 and is skipped.
            if ((features & (16 | 64 | 8192 | 131072 | 524288)) == 0 && (x + y) % 17 != 0) {
                continue;
            }
            ++tried;
            // Taken afresh for every hex, because the work and the fight applied to the hexes
            // before may have changed the map.
            const std::uint64_t before = digest_map();
            (void)try_engineer_work(x, y);
            // Checked before the work is applied, as only the trial has to leave the map alone.
            if (digest_map() != before) {
                fuzz_failure("an engineers' trial changed the map");
            }
            (void)apply_engineer_work(x, y);
            (void)repattern_hex_after_combat(make_hex_num(x, y));
        }
    }
}

void fuzz_scenario_member(const std::string& member, const std::uint8_t* data, std::size_t size)
{
    put_set_with(member, data, size);
    std::string error;
    // The member's own reader comes first, being the cheaper test. A refusal by either is a normal
    // end of the run.
    if (!member_reads_alone(member, &error) || !load_scenario_files("fuzz.nsc", &error)) {
        return;
    }
    // What a load accepts, a save writes back in a form the load accepts.
    if (!save_scenario_files("again.nsc", nullptr, &error)) {
        fuzz_failure("a loaded set did not save: " + error);
    }
    // Tests that the saved set is accepted, not that it equals the first one; no contents are
    // compared.
    if (!load_scenario_files("again.nsc", &error)) {
        fuzz_failure("a set saved from a loaded one did not load: " + error);
    }
    // Only the hex file's target goes on to this, working on the map as the second load left it.
    if (member == "fuzz.mhx") {
        change_joined_features();
    }
}

void fuzz_saved_member(const std::string& member, const std::uint8_t* data, std::size_t size)
{
    put_set_with(member, data, size);
    std::string error;
    if (!member_reads_alone(member, &error)) {
        return;
    }
    auto image = std::make_unique<SavedGameImage>();
    // Reading fills only the image here; the game in play is changed by the install below, and so
    // only for a set that was read whole.
    if (read_saved_game("fuzz.sav", FOLDER_SAVEGAME, image.get(), &error) != SavedGameRead::Read) {
        return;
    }
    // Has to come before the save, which is given the settings but no image and so writes the game
    // in play.
    install_saved_game(*image);
    // What a load accepts, a save writes back in a form the load accepts.
    if (!write_saved_game("again.sav", FOLDER_SAVEGAME, image->settings, nullptr, &error)) {
        fuzz_failure("a loaded game did not save: " + error);
    }
    // Reuses the same image, whose settings the save no longer needs. The second read is not
    // installed.
    if (read_saved_game("again.sav", FOLDER_SAVEGAME, image.get(), &error) != SavedGameRead::Read) {
        fuzz_failure("a game saved from a loaded one did not load: " + error);
    }
}

// Both arguments become parts of names: SET_MEMBER_TARGET(saved, dlt) makes fuzz_saved_dlt, which
// calls fuzz_saved_member with "fuzz.dlt", and seeds_saved_dlt. A new kind therefore needs a
// function named in the same pattern.
#define SET_MEMBER_TARGET(kind, ext)                                                                                   \
    void fuzz_##kind##_##ext(const std::uint8_t* data, std::size_t size)                                             \
    {                                                                                                                  \
        fuzz_##kind##_member("fuzz." #ext, data, size);                                                                \
    }                                                                                                                  \
    std::vector<std::string> seeds_##kind##_##ext() { return set_member_seed("fuzz." #ext); }

// Members such as .mhx and .org appear under both kinds, since a scenario and a saved game each
// carry them but load them by different paths.
SET_MEMBER_TARGET(scenario, nsc)
SET_MEMBER_TARGET(scenario, scf)
SET_MEMBER_TARGET(scenario, ftd)
SET_MEMBER_TARGET(scenario, mlb)
SET_MEMBER_TARGET(scenario, tmd)
SET_MEMBER_TARGET(scenario, mhx)
SET_MEMBER_TARGET(scenario, mpf)
SET_MEMBER_TARGET(scenario, ldr)
SET_MEMBER_TARGET(scenario, udt)
SET_MEMBER_TARGET(scenario, org)
SET_MEMBER_TARGET(saved, sav)
SET_MEMBER_TARGET(saved, saf)
SET_MEMBER_TARGET(saved, mhx)
SET_MEMBER_TARGET(saved, mlb)
SET_MEMBER_TARGET(saved, tmd)
SET_MEMBER_TARGET(saved, mpf)
SET_MEMBER_TARGET(saved, ldr)
SET_MEMBER_TARGET(saved, udt)
SET_MEMBER_TARGET(saved, org)
SET_MEMBER_TARGET(saved, cps)
SET_MEMBER_TARGET(saved, dlt)

std::vector<std::string> text_table_seeds()
{
    // The map's hex file goes in as well, although the target reads every input by the army files'
    // row rule.
    return {slurp(source_file("scenario", "ashford.udt")), slurp(source_file("scenario", "ashford.mhx"))};
}

std::vector<std::string> keyvalue_seeds()
{
    // Two different sets of keys, to give the fuzzer more than one shape of file to start from.
    return {slurp(source_file("scenario", "ashford.nsc")), slurp(source_file("scenario", "ashford.scf"))};
}

}  // namespace

// The id serves as both text and name: TABLE(rank) is the target "table_rank" with fuzz_table_rank
// and seeds_table_rank.
#define TABLE(id) {"table_" #id, init_plain, fuzz_table_##id, seeds_table_##id}
#define SCENARIO(ext) {"scenario_" #ext, init_scenario_set, fuzz_scenario_##ext, seeds_scenario_##ext}
// Always pairs a member with init_saved_set, which is why the .dlt target is written out by hand
// below: it needs the campaign set.
#define SAVED(ext) {"savegame_" #ext, init_saved_set, fuzz_saved_##ext, seeds_saved_##ext}

std::span<const FuzzTarget> reader_fuzz_targets()
{
    // Static, so that the span returned still points at live entries after the call.
    static const FuzzTarget targets[] = {
    {"text_table", init_plain, fuzz_text_table, text_table_seeds},
    {"keyvalue", init_plain, fuzz_keyvalue, keyvalue_seeds},
    TABLE(terrfx), TABLE(transfx), TABLE(tileinfo), TABLE(rank), TABLE(branch), TABLE(unittype), TABLE(weapon),
    TABLE(turntime),
    TABLE(soundfx), TABLE(music), TABLE(video),
    SCENARIO(nsc), SCENARIO(scf), SCENARIO(ftd), SCENARIO(mlb), SCENARIO(tmd), SCENARIO(mhx), SCENARIO(mpf),
    SCENARIO(ldr), SCENARIO(udt), SCENARIO(org),
    SAVED(sav), SAVED(saf), SAVED(mhx), SAVED(mlb), SAVED(tmd), SAVED(mpf), SAVED(ldr), SAVED(udt), SAVED(org),
    SAVED(cps),
    {"savegame_dlt", init_campaign_saved_set, fuzz_saved_dlt, seeds_saved_dlt},
    };
    return targets;
}
