// The saved-game file set: the settings file, the staged read of a whole set
// and its putting into play, and the write of the game in play.
#include "data/saved_game.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <memory>
#include <utility>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/keyvalue_file.h"
#include "data/map_files.h"
#include "data/rule_tables.h"
#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/sound_pump.h"
#include "platform/support.h"

namespace {

// The lowest currentunit= that read_saf_file takes, for a game with no current unit. It also
// passes the later check against the set's real unit count in read_saved_game.
constexpr int kNoUnit = -1;
constexpr int kLastSide = 1;
constexpr int kBothSides = 2;  // humanside when a person plays both
constexpr int kLastPlayLevel = 2;
constexpr const char* kCannotCreate = "File can't be opened- It's probably read_only or already in use.";

// The battle statistics by their keys, in the order written.
struct StatsKey {
    const char* key;
    // A pointer to member, so one row serves both ways: read_saf_file binds the key to this pair
    // in its record and write_saf_file writes the same pair out. A new statistic needs one new row
    // and nothing else in this file.
    int (BattleStats::*pair)[2];
};
constexpr StatsKey kStatsKeys[] = {
    {"men_killed=", &BattleStats::men_killed},           {"men_wounded=", &BattleStats::men_wounded},
    {"ldrs_killed=", &BattleStats::ldrs_killed},         {"ldrs_wounded=", &BattleStats::ldrs_wounded},
    {"men_deserted=", &BattleStats::men_deserted},       {"men_surrendered=", &BattleStats::men_surrendered},
    {"supply_captured=", &BattleStats::supply_captured}, {"weapons_captured=", &BattleStats::weapons_captured},
    {"victory_pts=", &BattleStats::victory_pts},         {"pts_from_VPs=", &BattleStats::pts_from_VPs},
};

// The members of a set in the order of the index lines, with their extensions.
struct IndexKey {
    const char* key;
    std::string SavedGameIndex::*member;
    // Used when a set is written, to build the member's file name from the index's base name. A
    // read goes by the names the index lines hold.
    const char* extension;
};
// The row number is also the member's place in the set's paths and in the writers of
// write_saved_game, so a row moved here must be moved there too.
constexpr IndexKey kIndexKeys[] = {
    {"savegame=", &SavedGameIndex::savegame, ".saf"}, {"maphex=", &SavedGameIndex::maphex, ".mhx"},
    {"leader=", &SavedGameIndex::leader, ".ldr"},     {"unitdata=", &SavedGameIndex::unitdata, ".udt"},
    {"org=", &SavedGameIndex::org, ".org"},           {"maplabel=", &SavedGameIndex::maplabel, ".mlb"},
    {"terrmod=", &SavedGameIndex::terrmod, ".tmd"},   {"mapdesc=", &SavedGameIndex::mapdesc, ".mpf"},
    {"campsum=", &SavedGameIndex::campsum, ".cps"},
};
// A campaign game's delta tables follow the members above.
constexpr const char* kDeltaKey = "campdelta=";
constexpr const char* kDeltaExtension = ".dlt";
// The files of the set that no index line names: the overview picture, and
// the e-mail game's turn file.
constexpr const char* kOverviewExtension = ".ovw";
constexpr const char* kTurnFileExtension = ".pbm";

// The set's files' extensions: the members in the order of the index lines,
// then the overview and the turn file.
const std::vector<const char*>& member_extensions()
{
    // Built once, at the first call. The three additions after the loop must stay in this order,
    // because kDeltaPath, kOverviewPath and kTurnFilePath count on it: with nine index keys they
    // are places 9, 10 and 11.
    static const std::vector<const char*> extensions = [] {
        std::vector<const char*> e;
        for (const IndexKey& k : kIndexKeys) {
            e.push_back(k.extension);
        }
        e.push_back(kDeltaExtension);
        e.push_back(kOverviewExtension);
        e.push_back(kTurnFileExtension);
        return e;
    }();
    return extensions;
}
// Their places in the set's paths.
constexpr std::size_t kDeltaPath = std::size(kIndexKeys);
constexpr std::size_t kOverviewPath = kDeltaPath + 1;
constexpr std::size_t kTurnFilePath = kDeltaPath + 2;

// Cuts at the first dot, not the last: "game1.sav" gives "game1" and "a.b.sav" gives "a". A name
// without a dot comes back whole.
std::string base_of(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

// The key is given with its "=", as it stands in the list. The result refers into the vector, so
// nothing may be added to the list while it is in use.
const KeyField& field_of(const std::vector<KeyField>& keys, const char* key)
{
    for (const KeyField& f : keys) {
        if (std::strcmp(f.key, key) == 0) {
            return f;
        }
    }
    VOK_ASSERT(!"a key of the settings file");
    return keys.front();
}

// The host path of a member of the folder, or empty with "File not found".
std::string find_member(const std::string& name, int folder, std::string* error)
{
    const char* path = locate_data_file(name.c_str(), folder);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(folder) + name;
        return "";
    }
    return path;
}

// The error names the index file and the key, since an empty name gives no member file to point
// at.
bool require(const std::string& name, const char* key, const std::string& index, std::string* error)
{
    if (name.empty()) {
        *error = index + ": the saved game names no \"" + key + "\" member";
        return false;
    }
    return true;
}

// A map member that shares the index's base name is the set's own copy; one of
// another base name is the scenario's file. A set saved under its scenario's
// base name may point at the scenario's files by the same names, so the own
// copy is looked for in the scenario folder too.
std::string find_map_member(const std::string& name, const std::string& index, int folder, std::string* error)
{
    // The comparison minds case. With index "game1.sav", a member "game1.mpf" is tried in the save
    // folder first, while "field.mpf" goes straight to the scenario folder.
    if (base_of(name) == base_of(index)) {
        const char* own = locate_data_file(name.c_str(), folder);
        if (own) {
            return own;
        }
    }
    return find_member(name, FOLDER_SCENARIO, error);
}

// The hexes' unit ids as their lists stand, so that the file keeps which unit
// of a hex is on top (a move puts a unit on the list without touching the ids).
void note_hex_unit_ids()
{
    for (auto& column : gWorld) {
        for (WorldHex& h : column) {
            // Bounded by the hex's count and by the size of the array. Id slots past the count
            // keep what they held.
            for (int i = 0; i < h.num_units && i < MAX_UNITS_PER_HEX; ++i) {
                const int unit = h.unit_num[i];
                // The list holds table indexes, the file holds ids; an index outside the unit
                // table is noted as NO_NOTHING.
                h.unit_ids[i] = unit >= 0 && unit < gNumUnits ? gUnitDataTable[unit].id : NO_NOTHING;
            }
        }
    }
}

// The refresh lists a hex's units in table order; where the saved ids name the
// same units the other way round, the saved order comes back. The refresh
// also makes the side of a hex's units its owner; the owner saved with the
// game comes back, as play left it.
void restore_hex_unit_order(const WorldArray& saved)
{
    // The swap below knows only two orders. A larger hex would need a real reordering by id, so a
    // changed limit stops the build here.
    static_assert(MAX_UNITS_PER_HEX == 2);
    for (int x = 0; x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < VOK_MAX_MAP_Y; ++y) {
            WorldHex& h = gWorld[x][y];
            // Done for every hex, also for those with no units or with an unchanged order.
            h.owner = saved[x][y].owner;
            const int* ids = saved[x][y].unit_ids;
            // Saved ids 12, 7 against refreshed ids 7, 12 are swapped back. If the saved ids name
            // other units than the refreshed list, the refreshed order stands. Indexes and ids are
            // swapped together so that slot 0 of both still means the same unit.
            if (h.num_units == 2 && ids[0] == h.unit_ids[1] && ids[1] == h.unit_ids[0] && ids[0] != ids[1]) {
                std::swap(h.unit_num[0], h.unit_num[1]);
                std::swap(h.unit_ids[0], h.unit_ids[1]);
            }
        }
    }
}

}  // namespace

// Gathers the settings that live in globals. The random seed, message sequence, next leader ids,
// victory weights, morale points, battle result and booked flag are not among them and stay zero,
// so a caller that wants them saved must fill them in before write_saved_game. read_saved_game
// uses the same record as the defaults for keys that a file lacks.
SavedGameSettings saved_game_settings_in_play()
{
    SavedGameSettings s{};
    s.scenario = CurrentScenario;
    s.currentturn = currentturn;
    s.currenttime = currenttime;
    s.currentplayer = CurrentPlayer;
    s.currentpart = currentpart;
    s.currentunit = CurrentUnit;
    s.humanside = humanside;
    s.gametype = GameType;
    s.campaigngame = campaigngame;
    s.battlenum = battlenum;
    std::memcpy(s.campaign_name, campaign_name, sizeof s.campaign_name);
    s.play_level = play_level;
    s.FOW = FOW;
    s.LOS = LOS;
    s.LOF = LOF;
    s.time_limit = time_limit;
    for (int side = 0; side < 2; ++side) {
        s.orig_VP[side] = gOrigVictoryPoints[side];
        s.camp_killed[side] = camp_killed[side];
        s.camp_wounded[side] = camp_wounded[side];
        s.camp_VPs[side] = camp_VPs[side];
    }
    s.stats = gBattleStats;
    std::memcpy(s.overview, gOverviewPictureName, sizeof s.overview);
    s.campaign_battle_over = campaign_battle_over;
    return s;
}

// The record comes in holding the defaults: a key missing from the file leaves its field as the
// caller set it. All parsing goes into a copy, which replaces the record only after the last
// check, so a failed read changes nothing in it.
bool read_saf_file(SavedGameSettings* record, const char* path, std::string* error)
{
    KeyValueFile file;
    if (!read_keyvalue_file(path, &file, error)) {
        return false;
    }
    SavedGameSettings r = *record;
    // The key list holds pointers into r, so r has to stay in place until the list has been used.
    std::vector<KeyField> keys = scenario_keys(&r.scenario, false);
    // The numbers after a field are its lowest and highest value. The limit of currenttime comes
    // from the turn-time table, so the rule tables must be loaded before a settings file is read.
    // The limit of currentunit is only the table's capacity; read_saved_game compares it with the
    // units actually in the set.
    for (const KeyField& k : {
             key_int("currentturn=", &r.currentturn, 0),
             key_int("currenttime=", &r.currenttime, 0, gNumTurnTimes - 1),
             key_int("currentplayer=", &r.currentplayer, 0, kLastSide),
             key_int("currentpart=", &r.currentpart, 0, 1),
             key_int("currentunit=", &r.currentunit, kNoUnit, VOK_MAX_UNITS - 1),
             key_int("humanside=", &r.humanside, 0, kBothSides),
             key_int("gametype=", &r.gametype),
             key_int("campaigngame=", &r.campaigngame, 0, 1),
             key_int("battlenum=", &r.battlenum),
             key_text("campaign_name=", r.campaign_name),
             key_int("play_level=", &r.play_level, 0, kLastPlayLevel),
             key_int("FOW=", &r.FOW),
             key_int("LOS=", &r.LOS),
             key_int("LOF=", &r.LOF),
             key_int("time_limit=", &r.time_limit, 0),
             key_pair("orig_VP=", r.orig_VP),
             key_pair("camp_killed=", r.camp_killed),
             key_pair("camp_wounded=", r.camp_wounded),
             key_pair("camp_VPs=", r.camp_VPs),
             key_text("overview=", r.overview),
             key_pair("morale_VP=", r.morale_VP),
             key_int("game_seed=", &r.game_seed),
             key_int("message_sequence=", &r.message_sequence, 0),
             key_pair("next_leader_id=", r.next_leader_id),
             key_pair("victory_weights=", r.victory_weights),
             key_int("battle_result=", &r.battle_result, 0, 5),
             key_int("result_booked=", &r.result_booked, 0, 1),
             key_int("campaign_battle_over=", &r.campaign_battle_over, 0, 1),
         }) {
        keys.push_back(k);
    }
    for (const StatsKey& k : kStatsKeys) {
        keys.push_back(key_pair(k.key, r.stats.*k.pair));
    }
    // The order matters: the date check works on the scenario values that read_keys has just put
    // into r.
    if (!read_keys(file, keys, error) || !check_scenario_dates(file, keys, r.scenario, error) ||
        !check_absent_keys(file, keys, error)) {
        return false;
    }
    const KeyField& overview = field_of(keys, "overview=");
    // Checked only when the file gives the key and a name; a value kept from the defaults is not
    // judged. The fault is reported at the key's last line in the file.
    if (overview.seen && r.overview[0] != '\0' && !is_bare_file_name(r.overview)) {
        *error = key_fault(file.name, overview.last_line, overview.key,
                           "\"" + std::string(r.overview) + "\" is not a bare file name");
        return false;
    }
    // Tells a file that says message_sequence=0 from one without the key, which the number alone
    // could not do. It is worked out at each read and has no key of its own.
    r.has_sequence = field_of(keys, "message_sequence=").seen ? 1 : 0;
    // Without orig_VP= the field would still hold the caller's default, which read_saved_game
    // takes from the game in play. A file with victory points 300 and 250 and no orig_VP=
    // therefore gets 300 and 250 as its original points too.
    if (field_of(keys, "VP=").seen && !field_of(keys, "orig_VP=").seen) {
        r.orig_VP[0] = r.scenario.VP[0];
        r.orig_VP[1] = r.scenario.VP[1];
    }
    *record = r;
    return true;
}

// Every key written here has its counterpart in read_saf_file; a field added to one must be added
// to the other, or a saved value is lost on loading.
bool write_saf_file(const SavedGameSettings& r, const char* path, std::string* error)
{
    KeyValueWriter w(path ? path : "");
    write_scenario_keys(w, r.scenario);
    w.add_int("currentturn=", r.currentturn);
    w.add_int("currenttime=", r.currenttime);
    w.add_int("currentplayer=", r.currentplayer);
    w.add_int("currentpart=", r.currentpart);
    w.add_int("currentunit=", r.currentunit);
    w.add_int("humanside=", r.humanside);
    w.add_int("gametype=", r.gametype);
    w.add_int("campaigngame=", r.campaigngame);
    w.add_int("battlenum=", r.battlenum);
    w.add_field("campaign_name=", r.campaign_name);
    w.add_int("play_level=", r.play_level);
    w.add_int("FOW=", r.FOW);
    w.add_int("LOS=", r.LOS);
    w.add_int("LOF=", r.LOF);
    w.add_int("time_limit=", r.time_limit);
    w.add_pair("orig_VP=", r.orig_VP);
    w.add_pair("camp_killed=", r.camp_killed);
    w.add_pair("camp_wounded=", r.camp_wounded);
    w.add_pair("camp_VPs=", r.camp_VPs);
    for (const StatsKey& k : kStatsKeys) {
        w.add_pair(k.key, r.stats.*k.pair);
    }
    w.add_field("overview=", r.overview);
    w.add_pair("morale_VP=", r.morale_VP);
    w.add_int("game_seed=", r.game_seed);
    w.add_int("message_sequence=", r.message_sequence);
    w.add_pair("next_leader_id=", r.next_leader_id);
    w.add_pair("victory_weights=", r.victory_weights);
    w.add_int("battle_result=", r.battle_result);
    w.add_int("result_booked=", r.result_booked);
    w.add_int("campaign_battle_over=", r.campaign_battle_over);
    // Faults met while the lines were added are collected in the writer and looked at once, before
    // save, so no file is written from a record with a bad field.
    if (!w.ok()) {
        *error = "Unable to create file: " + w.error();
        return false;
    }
    return w.save(path, error);
}

// Two or more machines share the net folder; 1, and anything below it, gives the ordinary one.
int saved_game_folder(int machines)
{
    return machines >= 2 ? FOLDER_NETSAVES : FOLDER_SAVEGAME;
}

namespace {

constexpr std::size_t kMaxSaveBaseLength = 8;
// The e-mail game's turn file is "temp.pbm": a game saved as "temp" would
// have it deleted by the rename at the end of the turn.
constexpr const char* kEmailTurnBase = "temp";

// An empty text is refused, which is how check_saved_game_name catches ".sav" with no base and
// "game1." with nothing after the dot.
bool letters_and_digits(const std::string& text)
{
    for (const char c : text) {
        // isalnum is defined only for unsigned char values and EOF, so a negative char must be
        // converted first. The test for 128 keeps the locale from letting in accented letters.
        const unsigned char ch = static_cast<unsigned char>(c);
        if (ch >= 128 || !std::isalnum(ch)) {
            return false;
        }
    }
    return !text.empty();
}

// Also true for two identical strings, so a caller looking for a difference in case must first
// test that they are not equal.
bool same_but_for_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// The first fault found decides the text, and the folder is searched only for a name that has
// passed every other test. "game1" and "game1.SAV" both pass those tests. The reason may be left
// out by passing null.
bool check_saved_game_name(const char* index_name, int folder, std::string* why)
{
    const std::string name = index_name ? index_name : "";
    const auto refuse = [&](const std::string& reason) {
        if (why) {
            *why = reason;
        }
        return false;
    };
    // True for an empty name as well as for one made of spaces alone.
    if (name.find_first_not_of(' ') == std::string::npos) {
        return refuse("A saved game needs a name.");
    }
    const std::string quoted = "\"" + name + "\"";
    // Splitting at the first dot leaves any second dot in the extension, where the
    // letters-and-digits test refuses it: "a.b.sav" has the extension ".b.sav".
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    if (!letters_and_digits(base) || base.size() > kMaxSaveBaseLength ||
        (!extension.empty() && !letters_and_digits(extension.substr(1)))) {
        return refuse(quoted + " is not the name of a saved game: up to 8 letters and digits, with .sav or nothing "
                               "after them.");
    }
    if (!extension.empty() && strcasecmp(extension.c_str(), ".sav") != 0) {
        // Only the wording depends on this, as the name is refused either way: "game1.ldr" is said
        // to name a file of a set, "game1.txt" just not to end in .sav. The turn file's extension
        // is in the member list too, so it is tested before this flag.
        const bool member = strcasecmp(extension.c_str(), ".ovw") == 0 ||
                            std::any_of(member_extensions().begin(), member_extensions().end(),
                                        [&](const char* e) { return strcasecmp(e, extension.c_str()) == 0; });
        const char* kind = strcasecmp(extension.c_str(), ".pbm") == 0 ? " names an e-mail game's file"
                           : member                                   ? " names a file of a saved game's own set"
                                                                      : " does not end in .sav";
        return refuse(quoted + kind + ": a saved game's name ends in .sav or has nothing after its letters.");
    }
    if (same_but_for_case(base, kEmailTurnBase)) {
        return refuse(quoted + " is kept for the e-mail game's own turn file: choose another name.");
    }
    // A saved game whose name differs only in case would be taken for it.
    const char* made = make_data_file_path(name.c_str(), folder);
    // With the error code the directory walk does not throw. A folder that cannot be opened or
    // read further ends the loop, and the name then passes.
    std::error_code ec;
    const std::filesystem::path dir = made ? std::filesystem::path(made).parent_path() : std::filesystem::path();
    for (std::filesystem::directory_iterator it(dir, ec), end; made && !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::string file_base = base_of(file);
        const std::string file_extension = file.substr(file_base.size());
        // An equal base is let through, so that a game can be saved over itself. "Game1.sav" on
        // the disk stops "game1", whose set would be the same files where the file system ignores
        // case. The settings file counts as well, so a set without its index is still noticed.
        if (file_base != base && same_but_for_case(file_base, base) &&
            (same_but_for_case(file_extension, ".sav") || same_but_for_case(file_extension, ".saf"))) {
            // Hides the parameter of the same name inside this block. The refuse lambda was made
            // outside it and still writes through the parameter.
            std::string why = quoted;
            why += ": the saved game \"";
            why += file;
            why += "\" is there already, its name differing only in case.";
            return refuse(why);
        }
    }
    return true;
}

// An empty string stands for a path that could not be made.
std::string saved_game_host_path(const char* name, int folder)
{
    const char* made = make_data_file_path(name, folder);
    return made ? std::string(made) : std::string();
}

// A name from which no paths can be made has nothing to recover and counts as success; its error
// text is dropped, and read_saved_game reports the name in its own words. Otherwise the result and
// the error are those of recover_file_set.
bool recover_saved_game(const char* index_name, int folder, std::string* error)
{
    std::vector<std::string> paths;
    std::string unused;
    return !set_file_paths(index_name ? index_name : "", folder, member_extensions(), &paths, &unused) ||
           recover_file_set(paths, error);
}

// Gathers the whole set in the image; install_saved_game then puts it into play. NoIndex means
// that the index could not be found, Damaged that the set could not be recovered or that something
// in it is missing or faulty. After either, the image may be half filled and must not be
// installed.
SavedGameRead read_saved_game(const char* index_name, int folder, SavedGameImage* image, std::string* error)
{
    const std::string name = index_name ? index_name : "";
    const std::string where = data_folder_name(folder) + name;
    // A save of the set that was stopped is finished or undone first.
    if (!recover_saved_game(index_name, folder, error)) {
        return SavedGameRead::Damaged;
    }
    // A name with a path in it is never looked up and is answered like a missing file.
    const char* index_path = is_bare_file_name(name) ? locate_data_file(name.c_str(), folder) : nullptr;
    if (!index_path) {
        *error = "File not Found: " + where;
        return SavedGameRead::NoIndex;
    }
    const std::string index_file = index_path;
    SavedGameIndex index;
    std::vector<IndexMember> members;
    for (const IndexKey& k : kIndexKeys) {
        // Each entry points at a field of the index record, which read_index_members fills through
        // it.
        members.push_back({k.key, &(index.*k.member)});
    }
    std::string deltas_name;
    members.push_back({kDeltaKey, &deltas_name});
    if (!read_index_members(index_file.c_str(), members, error)) {
        return SavedGameRead::Damaged;
    }
    for (const IndexKey& k : kIndexKeys) {
        // Map labels, terrain changes and the result list may be left out of an index; the other
        // six must be named. The delta file is not in this table, so its absence is no fault
        // either.
        const bool needed = k.member != &SavedGameIndex::maplabel && k.member != &SavedGameIndex::terrmod &&
                            k.member != &SavedGameIndex::campsum;
        if (needed && !require(index.*k.member, k.key, where, error)) {
            return SavedGameRead::Damaged;
        }
    }

    std::string saf, maphex, leader, unitdata, org, maplabel, terrmod, mapdesc;
    // These five are the set's own and are looked for in its folder alone, unlike the three map
    // members after them.
    for (const auto& [member, path] :
         {std::pair{&index.savegame, &saf}, std::pair{&index.maphex, &maphex}, std::pair{&index.leader, &leader},
          std::pair{&index.unitdata, &unitdata}, std::pair{&index.org, &org}}) {
        if ((*path = find_member(*member, folder, error)).empty()) {
            return SavedGameRead::Damaged;
        }
    }
    for (const auto& [member, path] : {std::pair{&index.maplabel, &maplabel}, std::pair{&index.terrmod, &terrmod},
                                       std::pair{&index.mapdesc, &mapdesc}}) {
        // An unnamed member leaves its path empty, and read_map_image is given the empty path. The
        // map description cannot be empty here, since it was required above.
        if (!member->empty() && (*path = find_map_member(*member, name, folder, error)).empty()) {
            return SavedGameRead::Damaged;
        }
    }

    // Keys the file lacks keep the values of the game in play. The lines after this one replace
    // those that must not be carried over from it.
    image->settings = saved_game_settings_in_play();
    // Without this, a file with no gametype= would take on the type of whatever game was in play.
    image->settings.gametype = 6;
    // A file that does not say so holds a battle whose result is not booked.
    image->settings.next_leader_id[0] = image->settings.next_leader_id[1] = 0;
    // The record starts with 0 here, so -1 keeps a file without the key apart from one that saved
    // weights of 0.
    image->settings.victory_weights[0] = image->settings.victory_weights[1] = -1;
    image->settings.battle_result = image->settings.result_booked = image->settings.campaign_battle_over = 0;
    if (!read_saf_file(&image->settings, saf.c_str(), error)) {
        return SavedGameRead::Damaged;
    }
    service_sound();
    // The map comes first because the army reader needs its description.
    if (!read_map_image(mapdesc, maphex, maplabel, terrmod, &image->map, error) ||
        !read_army_image(org, leader, unitdata, image->map.desc, &image->army, error)) {
        return SavedGameRead::Damaged;
    }
    // Turned into an int so that a current unit of -1 compares as below the count; against an
    // unsigned size it would become a huge number.
    const int units = static_cast<int>(image->army.units.rows.size());
    // With 40 units, -1 to 39 pass. The settings reader could check only against the table's
    // capacity, as the units were not read yet.
    if (image->settings.currentunit >= units) {
        *error = saf + ", key \"currentunit=\": unit " + std::to_string(image->settings.currentunit) +
                 " is not one of the " + std::to_string(units) + " units of " + image->army.units.name;
        return SavedGameRead::Damaged;
    }
    // A result list that is not there reads as empty.
    image->results.count = 0;
    // A list that is named but not found is let pass, while one that is found and cannot be read
    // makes the set damaged.
    const char* results = index.campsum.empty() ? nullptr : locate_data_file(index.campsum.c_str(), folder);
    if (results && !read_battle_results(results, &image->results, error)) {
        return SavedGameRead::Damaged;
    }
    // The image may have been used before; cleared tables are what a set without a delta file
    // installs.
    std::memset(&image->deltas, 0, sizeof image->deltas);
    std::string deltas;
    // Stricter than the result list: once the index names a delta file, it has to be there. The
    // leader and organisation counts are handed over from the army just read, so this must stay
    // after read_army_image.
    if (!deltas_name.empty() &&
        ((deltas = find_member(deltas_name, folder, error)).empty() ||
         !read_delta_file(&image->deltas, static_cast<int>(image->army.leaders.rows.size()),
                          static_cast<int>(image->army.orgs.rows.size()), deltas.c_str(), error))) {
        return SavedGameRead::Damaged;
    }
    return SavedGameRead::Read;
}

// Has no way to fail, so the image must come from a read that returned Read. The seed, message
// sequence, next leader ids, victory weights, morale points, battle result and booked flag are not
// put into play here; they stay in the image's settings for the caller.
void install_saved_game(const SavedGameImage& image)
{
    const SavedGameSettings& s = image.settings;
    CurrentScenario = s.scenario;
    currentturn = s.currentturn;
    currenttime = s.currenttime;
    CurrentPlayer = s.currentplayer;
    currentpart = s.currentpart;
    CurrentUnit = s.currentunit;
    humanside = s.humanside;
    GameType = s.gametype;
    campaigngame = s.campaigngame;
    battlenum = s.battlenum;
    std::memcpy(campaign_name, s.campaign_name, sizeof campaign_name);
    // The campaign file's name is derived, not saved: "first.abc" gives "first.cmp". With an empty
    // campaign name the earlier file name stays.
    if (campaign_name[0] != '\0') {
        (void)std::snprintf(gCampaignFileName, sizeof gCampaignFileName, "%s.cmp", base_of(campaign_name).c_str());
    }
    play_level = s.play_level;
    FOW = s.FOW;
    LOS = s.LOS;
    LOF = s.LOF;
    // Called after FOW, LOS and LOF are set, so that the shell finds the loaded values.
    shell_hooks.option_bytes_loaded();
    time_limit = s.time_limit;
    for (int side = 0; side < 2; ++side) {
        gOrigVictoryPoints[side] = s.orig_VP[side];
        camp_killed[side] = s.camp_killed[side];
        camp_wounded[side] = s.camp_wounded[side];
        camp_VPs[side] = s.camp_VPs[side];
    }
    gBattleStats = s.stats;
    std::memcpy(gOverviewPictureName, s.overview, sizeof gOverviewPictureName);
    campaign_battle_over = s.campaign_battle_over;
    // From here on the order counts: the map and the army must be in place before the hex links
    // are rebuilt from them.
    install_map_image(image.map);
    install_army_image(image.army, false, s.campaigngame != 0);
    gBattleResults = image.results;
    install_delta_tables(image.deltas);
    set_hex_geometry();
    update_all_hex_links();
    // Must follow the rebuilding of the links, as it compares the rebuilt lists with the saved
    // ones. The image still holds the hexes as they were read, whatever the rebuilding did to
    // gWorld.
    restore_hex_unit_order(image.map.world);
    link_table_ids();
}

// The settings come from the caller; the map, army, results and deltas are taken from the game in
// play. The members are only collected here, and nothing is written before write_file_set runs
// their writers. The list of dropped entries reaches the caller only when the whole set is
// written.
bool write_saved_game(const char* index_name, int folder, const SavedGameSettings& settings,
                      std::vector<std::string>* dropped, std::string* error, const std::string& turn_file)
{
    const std::string name = index_name ? index_name : "";
    std::vector<std::string> paths;
    if (!set_file_paths(name, folder, member_extensions(), &paths, error)) {
        *error = std::string(kCannotCreate) + " " + *error;
        return false;
    }
    // The index's own path comes last, after those of the members.
    const std::string index_path = paths.back();
    const std::string base = base_of(name);
    // Changes the ids in gWorld itself and must run before the hex writer, which takes no argument
    // but its path.
    note_hex_unit_ids();

    // A copy, because the overview name has to follow the new set: saving as "game1.sav" puts
    // "game1.ovw" into the settings, whatever the caller's record said.
    SavedGameSettings saf = settings;
    (void)std::snprintf(saf.overview, sizeof saf.overview, "%s.ovw", base.c_str());
    std::vector<std::string> local_dropped;
    using Writer = std::function<bool(const char*, std::string*)>;
    // Paired by position with the index keys, so the first writer makes the .saf file and the last
    // the .cps file.
    const Writer writers[] = {
        [&](const char* p, std::string* e) { return write_saf_file(saf, p, e); },
        write_map_hexes,
        write_ldr_file,
        [&](const char* p, std::string* e) { return write_udt_file(p, &local_dropped, e); },
        write_org_file,
        write_map_labels,
        write_terrain_mods,
        [](const char* p, std::string* e) { return write_map_description(gMapDesc, p, e); },
        [](const char* p, std::string* e) { return write_battle_results(gBattleResults, p, e); },
    };
    // Catches a missing or extra writer, but not two in the wrong order.
    static_assert(std::size(writers) == std::size(kIndexKeys));

    std::vector<SetMember> members;
    // Filled alongside the member list, so that for "game1.sav" the first line names "game1.saf".
    // It is saved only when its own writer runs.
    KeyValueWriter index(index_path);
    for (std::size_t i = 0; i < std::size(kIndexKeys); ++i) {
        members.push_back({paths[i], writers[i]});
        index.add_text(kIndexKeys[i].key, base + kIndexKeys[i].extension);
    }
    // The delta writer refers to these tables, so they must live until write_file_set has
    // returned.
    auto deltas = std::make_unique<DeltaTables>();
    // Outside a campaign the index gets no campdelta= line, and a later read then installs cleared
    // tables.
    if (settings.campaigngame) {
        copy_delta_tables_in_play(deltas.get());
        members.push_back(
            {paths[kDeltaPath], [&](const char* p, std::string* e) { return write_delta_file(*deltas, p, e); }});
        index.add_text(kDeltaKey, base + kDeltaExtension);
    }
    // The picture is no part of the game's state, but a set without its own
    // picture would show another save's: it commits with the set.
    members.push_back({paths[kOverviewPath],
                       [](const char* p, std::string* e) { return battle_view_hooks.write_overview_picture(p, e); }});
    if (!turn_file.empty()) {
        // The finished turn file is copied in as bytes when the set is written, so the source must
        // still exist at that time.
        members.push_back({paths[kTurnFilePath], [&](const char* p, std::string* e) {
                               std::string bytes;
                               return read_whole_file(turn_file.c_str(), &bytes, e) && save_text_file(p, bytes, e);
                           }});
    }
    // Added last, when all index lines are in and every member it names stands before it in the
    // list.
    members.push_back({index_path, [&](const char* p, std::string* e) { return index.save(p, e); }});
    if (!write_file_set(members, error)) {
        return false;
    }
    if (dropped) {
        *dropped = local_dropped;
    }
    return true;
}
