// Reading and writing the hex, label and terrain-modifier files, and the
// editor's load of a scenario's map members.
#include "data/map_files.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/game_state.h"
#include "data/hex_patterns.h"
#include "data/hooks.h"
#include "data/keyvalue_file.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/paths.h"
#include "platform/types.h"

// Moves hexes, labels and terrain modifiers between text tables and the global map. A read splits
// the file into rows, and a parse function checks them against column ranges and fills the storage
// it is given. The readers of the map in play give it a scratch copy or keep one inside the parse,
// and copy to gWorld, gLabels or gTerrMods after the last row has passed. Writers build the whole
// text in memory and hand it to save_table. load_map_files runs the same parsers over one combined
// image, replaces the globals together, and then refreshes derived hex data and the screen.
const TextRowRule MAP_HEX_ROWS{1, 9999, "0"};
const TextRowRule MAP_LABEL_ROWS{1, 9999};

namespace {

// Every line of the modifier file is a row: every line begins with the empty text.
const TextRowRule kEveryLine{0, 0, ""};

constexpr int kAnyInt = INT_MIN;
constexpr int kMaxInt = INT_MAX;
constexpr int kAllFeatureBits = 0xfffff;
// 99 * 100 + 99 = 9999, the largest number whose column (hex / 100) and row (hex % 100) both stay
// within 0..99.
constexpr int kMaxHexNumber = (VOK_MAX_MAP_X - 1) * 100 + VOK_MAX_MAP_Y - 1;
// Heights and modifier values far beyond any the editor sets, which keep the
// sums of the terrain effects and the climb of a step within range.
constexpr int kValueLimit = 9999;
constexpr int kMaxVictoryPoints = 9999;
// Counts column 0, the hex number, which is read and written apart; hex_columns therefore returns
// 21 entries.
constexpr int kHexColumns = 22;
constexpr int kModifierColumns = 5;

// One column of the hex file and the field it fills: one number or a list.
struct HexColumn {
    // Zero-based position in the row. The reader looks the column up by this number, while the
    // writer simply emits the entries in array order, so the two must agree.
    int column;
    // Points into the hex record or at one of the caller's ints, so a HexColumn must not outlive
    // either. With a count above 1 it is the first element of an array.
    int* field;
    int count;
    int min;
    int max;
};

// The columns 1..21 of a hex row, in file order. The variant, the terrain
// modifier and the overlay value pass through the ints given. Column 21, the
// overlay value, follows the 21 columns of the older files, which lack it.
std::array<HexColumn, kHexColumns - 1> hex_columns(WorldHex& h, int& variant, int& modifier, int& overlay_value)
{
    // Reader and writer both walk this table, so a change here alters the file format in both
    // directions. The three ints passed in stand for fields that are int8_t or need a further
    // check, and the caller copies them back after a read.
    return {{
        {1, &h.tile_id, 1, kAnyInt, kMaxInt},
        {2, &h.features, 1, 0, kAllFeatureBits},
        {3, h.overlay_ids, MAX_OVERLAYS, kAnyInt, kMaxInt},
        {4, &h.base_code, 1, 0, MAX_PATTERN_CODE},
        {5, &variant, 1, INT8_MIN, INT8_MAX},
        {6, &h.elevation, 1, -kValueLimit, kValueLimit},
        {7, &h.owner, 1, 0, 2},
        {8, h.victory_points, 2, 0, kMaxVictoryPoints},
        {9, &h.label_id, 1, kAnyInt, kMaxInt},
        {10, h.unit_ids, MAX_UNITS_PER_HEX, kAnyInt, kMaxInt},
        {11, &h.base_pattern, 1, 0, MAX_PATTERN_CODE},
        {12, &h.side_codes[0], 1, 0, MAX_PATTERN_CODE},
        {13, &h.side_codes[1], 1, 0, MAX_PATTERN_CODE},
        {14, &h.side_codes[2], 1, 0, MAX_PATTERN_CODE},
        {15, &h.side_codes[3], 1, 0, MAX_PATTERN_CODE},
        {16, &modifier, 1, 0, NO_NOTHING},
        {17, &h.side_code5, 1, 0, MAX_PATTERN_CODE},
        {18, h.supply_source, 2, 0, 1},
        {19, &h.unit_marker, 1, kAnyInt, kMaxInt},
        {20, &h.attack_counter, 1, 0, kMaxInt},
        {21, &overlay_value, 1, 0, INT8_MAX},
    }};
}

// Cuts a header longer than 499 characters to fit and always ends it with a null; an empty header
// empties the buffer.
void keep_header(char (&buffer)[MAP_FILE_LINE_LEN], const std::string& header)
{
    (void)std::snprintf(buffer, sizeof buffer, "%s", header.c_str());
}

// Lays the rows over what the world already holds and stops at the first bad row, with the earlier
// rows already stored. When a hex number occurs twice, the later row wins in the columns it has.
bool parse_hexes(const TextTable& text, WorldArray& world, std::string* error)
{
    for (const TextRow& row : text.rows) {
        RowReader r(text, row);
        int hex = 0;
        r.read_int(0, hex, 0, kMaxHexNumber);
        // Must come before the indexing below, since a hex number that failed its range check
        // could point outside the array. Hex 1205 gives column 12, row 5.
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        // Read in place: the storage is the load's own, dropped when a row fails.
        WorldHex& h = world[hex / 100][hex % 100];
        h.hex_num = hex;
        // The three ints start from the present values, so that a column the row lacks writes the
        // old value back unchanged.
        int variant = h.variant;  // NOLINT(bugprone-signed-char-misuse): a small signed number, not a character
        int modifier = h.terrain_modifier;
        int overlay_value = h.overlay_value;  // NOLINT(bugprone-signed-char-misuse): a small signed number, not a character
        for (const HexColumn& c : hex_columns(h, variant, modifier, overlay_value)) {
            if (!r.has(c.column)) {
                continue;
            }
            if (c.count == 1) {
                r.read_int(c.column, *c.field, c.min, c.max);
            } else {
                r.read_list(c.column, c.field, c.count, c.min, c.max);
            }
        }
        // The column's range has to reach up to NO_NOTHING to let "none" through, which leaves a
        // gap to close here: 71 and 99999 pass, 72 and 99998 are refused.
        if (modifier >= NUM_TERR_MODS && modifier != NO_NOTHING) {
            r.fail(16, "terrain modifier " + std::to_string(modifier) + " is outside 0.." +
                           std::to_string(NUM_TERR_MODS - 1) + " (or 99999 for none)");
        }
        // One check covers all the column reads of the row and the modifier test above.
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        // The narrowing loses nothing, because the column ranges held both values within int8_t.
        // These three fields change only once the row is good.
        h.variant = static_cast<std::int8_t>(variant);
        h.overlay_value = static_cast<std::int8_t>(overlay_value);
        h.terrain_modifier = modifier;
    }
    return true;
}

// Wraps the array so that make_unique can hold it as one object: 10,000 records of 168 bytes are
// 1,680,000 bytes, too much to put on the stack lightly.
struct WorldImage {
    WorldArray world;
};

struct LabelImage {
    // Only the first count entries are labels of the file; what follows is whatever the image held
    // before.
    MapLabel labels[MAX_MAP_LABELS];
    int count;
};

bool parse_labels(const TextTable& text, LabelImage* image, std::string* error)
{
    // Checked before any label is stored, so the fill below cannot run past the array. The fault
    // names the line of the first row too many, the 1001st.
    if (text.rows.size() > MAX_MAP_LABELS) {
        *error = table_fault(text.name, text.rows[MAX_MAP_LABELS].line, 0,
                             "more than " + std::to_string(MAX_MAP_LABELS) + " labels");
        return false;
    }
    // load_map_files passes an image already filled with the current labels; starting from 0 makes
    // the file replace that list instead of adding to it.
    image->count = 0;
    for (const TextRow& row : text.rows) {
        RowReader r(text, row);
        MapLabel label{};
        r.require_columns(2);
        r.read_int(0, label.number, MAP_LABEL_ROWS.min_id, MAP_LABEL_ROWS.max_id);
        r.read_text(1, label.text);
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        // Labels are stored in file order with no test for a repeated number, so two rows with the
        // same number give two labels.
        image->labels[image->count++] = label;
    }
    return true;
}

bool parse_terrain_mods(const TextTable& text, TerrModEntry (&mods)[NUM_TERR_MODS], std::string* error)
{
    if (text.rows.size() < NUM_TERR_MODS) {
        *error = "Not enough entries: " + text.name + " has " + std::to_string(text.rows.size()) + " lines, " +
                 std::to_string(NUM_TERR_MODS) + " are needed";
        return false;
    }
    // Rows collect here first, so a fault in row 50 leaves the caller's table as it was.
    // read_terrain_mods relies on this when it passes gTerrMods directly.
    TerrModEntry read[NUM_TERR_MODS];
    for (int i = 0; i < NUM_TERR_MODS; ++i) {
        RowReader r(text, text.rows[static_cast<std::size_t>(i)]);
        TerrModEntry& m = read[i];
        r.require_columns(kModifierColumns);
        // The order is the file's column order and must match the list in write_terrain_mods.
        int* const values[kModifierColumns] = {&m.morale, &m.movement, &m.attack_cost, &m.natural_cover,
                                               &m.prepared_cover};
        for (int c = 0; c < kModifierColumns; ++c) {
            r.read_int(c, *values[c], -kValueLimit, kValueLimit);
        }
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
    }
    std::memcpy(mods, read, sizeof read);
    return true;
}

// Writes the writer's text in place of the file; the fault text names what
// the caller shows when that fails.
bool save_table(const TextTableWriter& w, const char* path, const char* fault_text, std::string* error)
{
    // A fault met while building the text is reported before the file is touched, so the old file
    // stays.
    if (!w.ok()) {
        *error = w.error();
        return false;
    }
    std::string reason;
    // A null path skips the write and leaves the reason empty, which gives "File problems: (no
    // file name) ()".
    if (!path || !write_file_atomically(path, w.text().data(), w.text().size(), &reason)) {
        *error = std::string(fault_text) + ": " + (path ? path : "(no file name)") + " (" + reason + ")";
        return false;
    }
    return true;
}

// The host path of a member file in the scenario folder.
const char* scenario_member(const char* name, std::string* error)
{
    // Returns null with the error set when the file is not found, so callers can chain it with the
    // read in one condition.
    const char* path = locate_data_file(name, FOLDER_SCENARIO);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_SCENARIO) + name;
    }
    return path;
}

// Everything a load of the map members replaces, read and checked before the
// map in play is touched.
struct MapMembers {
    MapDesc desc;
    WorldArray world;
    LabelImage labels;
    TerrModEntry mods[NUM_TERR_MODS];
    char hex_header[MAP_FILE_LINE_LEN];
    char label_header[MAP_FILE_LINE_LEN];
};

}  // namespace

bool read_map_hexes(const char* path, std::string* error)
{
    TextTable text;
    if (!read_text_table(path, MAP_HEX_ROWS, &text, error)) {
        return false;
    }
    auto image = std::make_unique<WorldImage>();
    // Starting from the map in play is what lets hexes without a row, and the derived fields, keep
    // their values when the image is copied back.
    std::memcpy(image->world, gWorld, sizeof gWorld);
    if (!parse_hexes(text, image->world, error)) {
        return false;
    }
    std::memcpy(gWorld, image->world, sizeof gWorld);
    keep_header(gMapHexHeader, text.header);
    return true;
}

bool write_map_hexes(const char* path, std::string* error)
{
    TextTableWriter w(path ? path : "");
    // The clamp keeps the loops inside the array whatever size gMapDesc holds; a size of 0 or less
    // writes no rows.
    const int columns = std::clamp(gMapDesc.xsize, 0, VOK_MAX_MAP_X);
    const int rows = std::clamp(gMapDesc.ysize, 0, VOK_MAX_MAP_Y);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            // A copy, because hex_columns hands out writable pointers into the record it is given.
            WorldHex h = gWorld[x][y];
            int variant = h.variant;  // NOLINT(bugprone-signed-char-misuse): a small signed number, not a character
            int modifier = h.terrain_modifier;
            int overlay_value = h.overlay_value;  // NOLINT(bugprone-signed-char-misuse): a small signed number, not a character
            // The number comes from the hex's position, not from its hex_num field.
            w.add_int(make_hex_num(x, y));
            for (const HexColumn& c : hex_columns(h, variant, modifier, overlay_value)) {
                if (c.count == 1) {
                    w.add_int(*c.field);
                } else {
                    w.add_list(c.field, c.count);
                }
            }
            w.end_row();
        }
    }
    return save_table(w, path, "File problems", error);
}

bool read_map_labels(const char* path, std::string* error)
{
    TextTable text;
    if (!read_text_table(path, MAP_LABEL_ROWS, &text, error)) {
        return false;
    }
    auto image = std::make_unique<LabelImage>();
    if (!parse_labels(text, image.get(), error)) {
        return false;
    }
    // Copies the whole array, so entries past the new count become zero: the image was zeroed when
    // made.
    std::memcpy(gLabels, image->labels, sizeof gLabels);
    gNumLabels = image->count;
    keep_header(gMapLabelHeader, text.header);
    return true;
}

bool write_map_labels(const char* path, std::string* error)
{
    TextTableWriter w(path ? path : "");
    w.write_header(gMapLabelHeader);
    for (int i = 0; i < gNumLabels && i < MAX_MAP_LABELS; ++i) {
        w.add_int(gLabels[i].number);
        w.add_text(gLabels[i].text);
        w.end_row();
    }
    return save_table(w, path, "File problems", error);
}

bool read_terrain_mods(const char* path, std::string* error)
{
    TextTable text;
    note_terrain_tables_changed();
    return read_text_table(path, kEveryLine, &text, error) && parse_terrain_mods(text, gTerrMods, error);
}

bool write_terrain_mods(const char* path, std::string* error)
{
    TextTableWriter w(path ? path : "");
    for (const TerrModEntry& m : gTerrMods) {
        for (const int v : {m.morale, m.movement, m.attack_cost, m.natural_cover, m.prepared_cover}) {
            w.add_int(v);
        }
        w.end_row();
    }
    return save_table(w, path, "File write problems", error);
}

bool read_map_hexes_into(const char* path, WorldArray& world, char (&header)[MAP_FILE_LINE_LEN], std::string* error)
{
    TextTable text;
    // Parses straight into the caller's storage, so after a fault that storage may hold some of
    // the file's rows and should be dropped.
    if (!read_text_table(path, MAP_HEX_ROWS, &text, error) || !parse_hexes(text, world, error)) {
        return false;
    }
    // A map needs its hexes: a file without rows would give a blank map.
    if (text.rows.empty()) {
        *error = text.name + ": the file has no hex rows";
        return false;
    }
    keep_header(header, text.header);
    return true;
}

bool read_map_labels_into(const char* path, MapLabel (&labels)[MAX_MAP_LABELS], int* count,
                          char (&header)[MAP_FILE_LINE_LEN], std::string* error)
{
    TextTable text;
    auto image = std::make_unique<LabelImage>();
    if (!read_text_table(path, MAP_LABEL_ROWS, &text, error) || !parse_labels(text, image.get(), error)) {
        return false;
    }
    // Labels, count and header are handed over together, only after the whole file has passed.
    std::memcpy(labels, image->labels, sizeof labels);
    *count = image->count;
    keep_header(header, text.header);
    return true;
}

bool read_terrain_mods_into(const char* path, TerrModEntry (&mods)[NUM_TERR_MODS], std::string* error)
{
    TextTable text;
    // Does not call note_terrain_tables_changed, so a caller that moves the result into gTerrMods
    // has to do so itself, as load_map_files does.
    return read_text_table(path, kEveryLine, &text, error) && parse_terrain_mods(text, mods, error);
}

bool load_map_files(const char* index_name, std::string* error)
{
    // Has to run before the index is opened, since finishing or undoing a stopped save can change
    // the files read below.
    if (!recover_scenario_set(index_name ? index_name : "", error)) {
        return false;
    }
    const char* index_path = scenario_member(index_name, error);
    KeyValueFile index;
    if (!index_path || !read_keyvalue_file(index_path, &index, error)) {
        return false;
    }
    char desc_name[MAP_FILE_LINE_LEN] = "";
    char hex_name[MAP_FILE_LINE_LEN] = "";
    char label_name[MAP_FILE_LINE_LEN] = "";
    char mods_name[MAP_FILE_LINE_LEN] = "";
    // The positions matter: the steps below test keys[0] to keys[3] for description, hexes, labels
    // and modifiers. A member whose line is absent is skipped without a fault.
    KeyField keys[] = {key_text("mapdesc=", desc_name), key_text("maphex=", hex_name),
                       key_text("maplabel=", label_name), key_text("terrmod=", mods_name)};
    if (!read_keys(index, keys, error)) {
        return false;
    }

    // The cleared world, with what the members give read over it.
    auto image = std::make_unique<MapMembers>();
    image->desc = gMapDesc;
    std::memcpy(image->world, gWorld, sizeof gWorld);
    for (auto& column : image->world) {
        for (WorldHex& h : column) {
            h.num_units = 0;
        }
    }
    blank_world_hexes(image->world);
    // Labels, headers and the description start from the current ones, so they survive when the
    // index does not name their member. The hexes do not: they start blank.
    std::memcpy(image->labels.labels, gLabels, sizeof gLabels);
    image->labels.count = gNumLabels;
    std::memcpy(image->hex_header, gMapHexHeader, sizeof gMapHexHeader);
    std::memcpy(image->label_header, gMapLabelHeader, sizeof gMapLabelHeader);

    const char* path = nullptr;
    TextTable text;
    if (keys[0].seen) {
        if (!(path = scenario_member(desc_name, error)) ||
            !read_map_description(&image->desc, path, error)) {
            return false;
        }
        const MapDesc& d = image->desc;
        // Tested before anything is replaced, because later code uses the size to walk the 100 x
        // 100 array. 100 x 100 passes, 101 x 50 is refused.
        if (d.xsize < 1 || d.xsize > VOK_MAX_MAP_X || d.ysize < 1 || d.ysize > VOK_MAX_MAP_Y) {
            *error = std::string(path) + ": the map size " + std::to_string(d.xsize) + " x " + std::to_string(d.ysize) +
                     " is outside 1 x 1 .. 100 x 100";
            return false;
        }
    }
    if (keys[1].seen) {
        if (!(path = scenario_member(hex_name, error)) || !read_text_table(path, MAP_HEX_ROWS, &text, error) ||
            !parse_hexes(text, image->world, error)) {
            return false;
        }
        keep_header(image->hex_header, text.header);
    }
    if (keys[2].seen) {
        if (!(path = scenario_member(label_name, error)) || !read_text_table(path, MAP_LABEL_ROWS, &text, error) ||
            !parse_labels(text, &image->labels, error)) {
            return false;
        }
        keep_header(image->label_header, text.header);
    }
    // Without a "terrmod=" line the image's modifiers stay zero, as make_unique zeroes the struct,
    // and the copy below then zeroes gTerrMods.
    if (keys[3].seen &&
        (!(path = scenario_member(mods_name, error)) || !read_text_table(path, kEveryLine, &text, error) ||
         !parse_terrain_mods(text, image->mods, error))) {
        return false;
    }

    // From here on nothing returns false: each check has passed, and the globals are replaced as
    // one set.
    gMapDesc = image->desc;
    std::memcpy(gWorld, image->world, sizeof gWorld);
    std::memcpy(gLabels, image->labels.labels, sizeof gLabels);
    gNumLabels = image->labels.count;
    std::memcpy(gTerrMods, image->mods, sizeof gTerrMods);
    note_terrain_tables_changed();
    std::memcpy(gMapHexHeader, image->hex_header, sizeof gMapHexHeader);
    std::memcpy(gMapLabelHeader, image->label_header, sizeof gMapLabelHeader);
    set_hex_geometry();
    // Needs the new gWorld in place, since it derives tile indexes, feature bits, units and label
    // indexes from the ids just copied. The feature bits read from the file are thus replaced by
    // those of the tile table.
    update_all_hex_links();

    battle_view_hooks.VOK_load_hex_sprite_pages(1);
    centre_on_current_unit();
    rebuild_map_screen();
    battle_view_hooks.refresh_map_window(1);
    return true;
}
