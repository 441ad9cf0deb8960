// The option table, the option bytes' storage and the flags file.
#include "shell/option_bytes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "platform/machine_state.h"
#include "view/map_view.h"
#include "platform/message_strings.h"
#include "platform/paths.h"
#include "shell/settings_file.h"
#include "shell/string_table.h"

// Keeps the player's options as separate variables, some of them owned by other modules, and maps
// them to a fixed row of bytes through one table indexed by offset. Loading, saving, defaults and
// clamping all walk that table, so a variable's place in it is also its place in the flags file.
// load_option_flags has to run before save_option_flags can write, because flags_file_state
// records whether the file was read, missing or unreadable, and saving depends on it.
std::uint8_t eot_resupply[2] = {1, 1};
std::uint8_t MoveSpeed = 0;
std::uint8_t turn_separators = 0;
std::uint8_t anim_flag = 1;
std::uint8_t MusicOn = 1;
std::uint8_t SoundFxOn = 1;
std::uint8_t MusicKind = 0;
std::uint8_t AutoCenter = 1;
std::uint8_t anim_step = 0;
std::uint8_t SpeechOn = 0;
std::uint8_t ShowMoveArea = 1;
std::uint8_t VideoOn = 1;
std::uint8_t auto_resolution = 0;
std::uint8_t ShowGrid = 0;
std::uint8_t board_labels_flag = 0;
// Indexed by the full table offset, so only the elements at reserved offsets are used by the
// table.
std::uint8_t option_reserved[NUM_OPTION_BYTES] = {};
int flags_file_state = FLAGS_NOT_READ;

LOCAL_STATE(eot_resupply);
LOCAL_STATE(MoveSpeed);
LOCAL_STATE(turn_separators);
LOCAL_STATE(anim_flag);
LOCAL_STATE(MusicOn);
LOCAL_STATE(SoundFxOn);
LOCAL_STATE(MusicKind);
LOCAL_STATE(AutoCenter);
LOCAL_STATE(anim_step);
LOCAL_STATE(SpeechOn);
LOCAL_STATE(ShowMoveArea);
LOCAL_STATE(VideoOn);
LOCAL_STATE(auto_resolution);
LOCAL_STATE(ShowGrid);
LOCAL_STATE(board_labels_flag);
LOCAL_STATE(option_reserved);
LOCAL_STATE(flags_file_state);

namespace {

// One option byte: where it is kept (an int or a byte), its range and its default.
struct OptionByte {
    // Exactly one of the two pointers is set in each entry; as_int is tested first when reading
    // and writing.
    int* as_int;
    std::uint8_t* as_byte;
    int min;
    int max;
    int fallback;
};

// Accepts the full byte range, so a value read from the file at this offset is written back
// unchanged.
OptionByte reserved(int offset)
{
    return {nullptr, &option_reserved[offset], 0, 255, 0};
}

// The table by offset. A value out of range is pulled to its nearer end,
// except line of sight, whose few values mean different things: an unknown
// one goes back to off.
const OptionByte* option_table()
{
    // The position of an entry is its byte offset in the file. Inserting or moving one would make
    // existing files load into the wrong options.
    static const OptionByte table[NUM_OPTION_BYTES] = {
        {nullptr, &eot_resupply[0], 0, 1, 1},
        {nullptr, &eot_resupply[1], 0, 1, 1},
        {&ScrollSpeed, nullptr, 0, 255, 0},
        {nullptr, &MoveSpeed, 0, 255, 0},
        reserved(4),
        reserved(5),
        reserved(6),
        reserved(7),
        {&play_level, nullptr, 0, 2, 0},
        {&LOF, nullptr, 0, 1, 0},
        {&LOS, nullptr, 0, 99, 0},
        {&FOW, nullptr, 0, 1, 1},
        {nullptr, &ShowCombatReport, REPORT_NEVER, REPORT_WHEN_I_DEFEND, REPORT_NEVER},
        reserved(13),
        reserved(14),
        {nullptr, &turn_separators, 0, 1, 0},
        reserved(16),
        {nullptr, &anim_flag, 0, 1, 1},
        {nullptr, &MusicOn, 0, 3, 1},
        {nullptr, &SoundFxOn, 0, 1, 1},
        {nullptr, &MusicKind, 0, 2, 0},
        {nullptr, &AutoCenter, 0, 1, 1},
        {nullptr, &anim_step, 0, 255, 0},
        {nullptr, &SpeechOn, 0, 1, 0},
        {nullptr, &ShowMoveArea, 0, 1, 1},
        {nullptr, &VideoOn, 0, 1, 1},
        reserved(26),
        reserved(27),
        {nullptr, &auto_resolution, 0, 1, 0},
        {nullptr, &ShowGrid, 0, 1, 0},
        {nullptr, &board_labels_flag, 0, 1, 0},
    };
    return table;
}

// Must match the position of the LOS entry in the table.
constexpr int kLineOfSightOffset = 10;

int option_value(const OptionByte& o)
{
    return o.as_int ? *o.as_int : *o.as_byte;
}

// Does not check the range: a value over 255 would wrap in a byte option, so callers pass values
// already clamped or taken from the table.
void store_option(const OptionByte& o, int value)
{
    if (o.as_int) {
        *o.as_int = value;
    } else {
        *o.as_byte = static_cast<std::uint8_t>(value);
    }
}

// For example, 7 for MusicOn becomes 3, its maximum, while 50 for line of sight becomes 0 although
// it lies within the table's 0 to 99.
int clamped(int offset, int value)
{
    const OptionByte& o = option_table()[offset];
    if (offset == kLineOfSightOffset) {
        return value == 0 || value == 1 || value == 2 || value == 99 ? value : 0;
    }
    return std::clamp(value, o.min, o.max);
}

void console_line(int slot)
{
    (void)std::fprintf(stdout, "%s\r\n", message_string(slot));
    (void)std::fflush(stdout);
}

}  // namespace

void set_option_defaults()
{
    for (int i = 0; i < NUM_OPTION_BYTES; ++i) {
        store_option(option_table()[i], option_table()[i].fallback);
    }
}

// Clamps to what a byte can hold, not to the option's own range. Without it an int option of 256
// would be stored as 0; here it becomes 255.
void get_option_bytes(std::uint8_t (&bytes)[NUM_OPTION_BYTES])
{
    for (int i = 0; i < NUM_OPTION_BYTES; ++i) {
        bytes[i] = static_cast<std::uint8_t>(std::clamp(option_value(option_table()[i]), 0, 255));
    }
}

// Options at or beyond count keep their present values, and bytes beyond the table are ignored. A
// bad value is corrected rather than refused.
void set_option_bytes(const std::uint8_t* bytes, int count)
{
    for (int i = 0; i < std::min(count, NUM_OPTION_BYTES); ++i) {
        store_option(option_table()[i], clamped(i, bytes[i]));
    }
}

// Applies the loading rules to the variables themselves, which matters for values that were set
// without passing through set_option_bytes.
void clamp_option_bytes()
{
    for (int i = 0; i < NUM_OPTION_BYTES; ++i) {
        store_option(option_table()[i], clamped(i, option_value(option_table()[i])));
    }
}

std::string flags_file_path()
{
    return std::string(gGameFolder) + "/" + FLAGS_FILE_NAME;
}

// Leaves the options as they are when the file is missing or unreadable, so defaults must be set
// beforehand if they are wanted.
void load_option_flags()
{
    const std::string found = find_existing_path(flags_file_path());
    // What a write stopped before its rename left beside the file goes.
    remove_unfinished_write(flags_file_path());
    if (!found.empty()) {
        remove_unfinished_write(found);
    }
    if (found.empty()) {
        flags_file_state = FLAGS_MISSING;
        console_line(STR_NO_USER_INFO);
        return;
    }
    std::ifstream file(found, std::ios::binary);
    std::uint8_t bytes[NUM_OPTION_BYTES] = {};
    if (file) {
        file.read(reinterpret_cast<char*>(bytes), NUM_OPTION_BYTES);
    }
    // A file shorter than the table sets both the fail and the end-of-file state and is accepted;
    // only a failure without end of file, such as one that would not open, counts as unreadable.
    if (!file && !file.eof()) {
        flags_file_state = FLAGS_UNREADABLE;
        console_line(STR_CANNOT_LOAD_CONFIGURATION);
        return;
    }
    flags_file_state = FLAGS_READ;
    // Uses the number of bytes really read. A 20-byte file sets offsets 0 to 19 and leaves the
    // rest alone, instead of setting them to the buffer's zeros.
    set_option_bytes(bytes, static_cast<int>(file.gcount()));
}

// Refuses to write while the file has not been read or could not be read, so its contents are not
// replaced by options that never came from it. A missing file is allowed and gets created.
bool save_option_flags()
{
    // The editor's settings are its own: the player's file stays as it was.
    if (gEditMode || (flags_file_state != FLAGS_MISSING && flags_file_state != FLAGS_READ)) {
        return false;
    }
    std::uint8_t bytes[NUM_OPTION_BYTES];
    get_option_bytes(bytes);
    const std::string found = find_existing_path(flags_file_path());
    std::string error;
    if (!write_file_atomically(found.empty() ? flags_file_path() : found, bytes, sizeof bytes, &error)) {
        console_line(STR_CANNOT_SAVE_CONFIGURATION);
        return false;
    }
    // After a first save the file exists, so the missing state no longer applies.
    flags_file_state = FLAGS_READ;
    return true;
}

// Going back to FLAGS_NOT_READ also blocks saving until the flags are loaded again, which keeps
// these defaults from overwriting the player's file.
void reset_option_bytes()
{
    set_option_defaults();
    std::fill(std::begin(option_reserved), std::end(option_reserved), std::uint8_t{0});
    flags_file_state = FLAGS_NOT_READ;
}
