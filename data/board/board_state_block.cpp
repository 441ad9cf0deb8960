// The saved-game state block of the board game file: its writer and its checked reader.
#include "data/board/board_state_block.h"

#include <cstring>

#include "data/board/board_bytes.h"
#include "data/game_types.h"
#include "platform/trace_log.h"

namespace {

// The markers are written and compared as 4 bytes, so the terminating zero of these arrays stays
// out of the file.
constexpr char kStartMarker[] = "SOSG";
constexpr char kEndMarker[] = "EOSG";
constexpr char kAiStart[] = "start of ai";
// "end of ai" and two zero bytes.
constexpr char kAiEnd[11] = {'e', 'n', 'd', ' ', 'o', 'f', ' ', 'a', 'i', 0, 0};
constexpr int kZeroBlock = 1000;

}  // namespace

// Clears the whole state first, so a field not named here is 0 and a text not named is empty. The
// text bytes past a terminator are zero too, which matters because the date text is written at its
// full fixed length.
void set_board_saved_state_defaults(BoardSavedState* s)
{
    std::memset(s, 0, sizeof *s);
    s->ai_turn = 1;
    s->reserved_7 = -1;
    s->unit_marking = -1;
    s->current_unit = -1;
    s->num_terrain_mods = 30;
    s->current_phase = BOARD_STATE_FIRST_PART;
    s->alloc_mode = 901;
    s->current_hex = -1;
    s->enemy_hex = -1;
    s->currentturn = 1;
    s->currenttime = 7;
    std::strcpy(s->date_text, "July 4, 1863");
    set_scenario_data_defaults(&s->settings);
}

// Maps a campaign game type onto its plain counterpart by subtracting GAME_TYPE_CAMPAIGN, both
// ends of the campaign range included. A type outside that range comes back unchanged.
int plain_game_type(int game_type)
{
    return game_type >= GAME_TYPE_CAMPAIGN && game_type <= GAME_TYPE_LAST_CAMPAIGN ? game_type - GAME_TYPE_CAMPAIGN
                                                                                   : game_type;
}

// Tests the plain type, so a campaign game gives the same answer as the plain game it corresponds
// to. The reader uses this to decide whether a turn other than 1 can be accepted.
bool board_game_has_computer_side(int game_type)
{
    const int plain = plain_game_type(game_type);
    return plain == GAME_TYPE_COMPUTER_SIDE_1 || plain == GAME_TYPE_COMPUTER_SIDE_0 || plain == GAME_TYPE_COMPUTER_BOTH;
}

// Writes 26 bytes: the 11 of the start text without its terminator, the 4 of the turn, and the 11
// of the end text with its two zeros.
void write_ai_block(const BoardSavedState& state, std::vector<std::uint8_t>* out)
{
    put_bytes(out, kAiStart, 11);
    put_i32(out, state.ai_turn);
    // Past turn 1 the computer player's groups stand here in its own format;
    // a game without a computer side has none, and a save of one with a
    // computer side past turn 1 is refused before it gets here.
    put_bytes(out, kAiEnd, 11);
}

// Writes a count, then column, row and state for each cell whose state is not zero. One marked
// cell at column 3, row 2 with state 5 gives the words 1, 3, 2, 5, and a board without marks gives
// the single word 0.
void write_hex_state_block(const BoardBattle& board, std::vector<std::uint8_t>* out)
{
    // The count is known only after the scan, so a zero holds its place. An index is kept and not
    // a pointer, since the vector may reallocate as it grows.
    const std::size_t count_at = out->size();
    put_i32(out, 0);
    std::int32_t count = 0;
    for (int row = 0; row < MAX_Y_SIZE; ++row) {
        for (int column = 0; column < MAX_X_SIZE; ++column) {
            const std::int32_t state = board.world_map[column][row].state;
            if (state != 0) {
                put_i32(out, column);
                put_i32(out, row);
                put_i32(out, state);
                ++count;
            }
        }
    }
    // The count goes through put_i32 into a scratch vector so that it has the same byte order as
    // the other words before it replaces the placeholder.
    std::vector<std::uint8_t> counted;
    put_i32(&counted, count);
    std::memcpy(out->data() + count_at, counted.data(), 4);
}

// Appends the block in the exact order read_state_body takes it; a field added, dropped or moved
// here needs the same change there. The movable units and the cell states come from the board, the
// remaining values from the saved state, its own settings copy included.
void write_game_state_block(const BoardBattle& board, const BoardSavedState& s, std::vector<std::uint8_t>* out)
{
    put_bytes(out, kStartMarker, 4);
    out->resize(out->size() + kZeroBlock, 0);
    put_i32(out, s.game_type);
    write_ai_block(s, out);
    put_i32(out, s.auto_play);
    put_bytes(out, s.options, BOARD_OPTION_BYTES);
    // The movable-unit count stands here among the plain words, well ahead of the records it
    // counts, which follow the folder text.
    for (const std::int32_t v : {s.reserved_7, s.unit_marking, s.current_unit, s.reserved_10, s.num_terrain_mods,
                                 std::int32_t{board.NumMoveableUnits}, s.current_player}) {
        put_i32(out, v);
    }
    put_record(out, SCENARIO_DATA_LAYOUT, &s.settings);
    for (const std::int32_t v :
         {s.map_origin_x, s.map_origin_y, s.reserved_17, s.reserved_18, s.max_origin_x, s.max_origin_y, s.reserved_21,
          s.map_scroll_x, s.map_scroll_y, s.current_phase, s.alloc_mode, s.saved_unit_index, s.last_combat_hex,
          s.menu_height_offset, s.menu_shown, s.current_hex, s.enemy_hex}) {
        put_i32(out, v);
    }
    // The stored length includes the terminator: "abc" gives 4 and an empty folder gives 1.
    // Capping the scan at BOARD_FOLDER_TEXT_LEN - 1 keeps the length within the 1 to
    // BOARD_FOLDER_TEXT_LEN that the reader accepts.
    const std::size_t folder_length = strnlen(s.battle_folder, BOARD_FOLDER_TEXT_LEN - 1) + 1;
    put_i32(out, static_cast<std::int32_t>(folder_length));
    put_bytes(out, s.battle_folder, folder_length - 1);
    out->push_back(0);
    for (int i = 0; i < board.NumMoveableUnits; ++i) {
        put_record(out, MOVEABLE_UNIT_LAYOUT, &board.MoveableUnits[i]);
    }
    put_i32(out, s.currentturn);
    put_i32(out, s.currenttime);
    put_bytes(out, s.date_text, BOARD_DATE_TEXT_LEN);
    for (const std::int32_t v :
         {s.current_campaign, s.current_data_battle, s.current_battle_of_campaign, s.reserved_41, s.reserved_42}) {
        put_i32(out, v);
    }
    write_hex_state_block(board, out);
    for (const auto& side : s.totals) {
        for (const std::int32_t v : side) {
            put_i32(out, v);
        }
    }
    put_i32(out, s.confed_reassign);
    put_i32(out, s.union_reassign);
    for (const std::int32_t v : s.weapon_captures) {
        put_i32(out, v);
    }
    put_bytes(out, kEndMarker, 4);
}

namespace {

// A hex number of a cell of the board, or -1 for none.
bool check_hex_or_none(BoardByteReader& r, const BoardBattle& board, std::int32_t hex, const char* field)
{
    if (hex == -1) {
        return true;
    }
    int column = 0;
    int row = 0;
    // The split alone accepts cells up to 50 x 50, so the battle's own size is tested as well. On
    // a board 40 columns wide, hex 4503 is column 45, row 3 and is refused.
    if (!board_hex_cell(hex, &column, &row) || column >= board.settings.x_hex || row >= board.settings.y_hex) {
        return r.fail(field, std::to_string(hex) + " is no cell of the board");
    }
    return true;
}

// With no units on the board the range shrinks to -1 to -1, so only "none" passes.
bool read_unit_or_none(BoardByteReader& r, const BoardBattle& board, std::int32_t* value, const char* field)
{
    return r.read_i32_in(value, -1, board.NumOfUnitsOnBoard - 1, field);
}

// Reads the fields in the order write_game_state_block puts them. The board must already hold its
// settings and unit count, because hexes, cells and unit indexes are checked against them. Values
// are stored as they are read, so a failure leaves the board and the state partly filled.
bool read_state_body(BoardByteReader& r, BoardBattle* board, BoardSavedState* s)
{
    r.expect(kStartMarker, 4, "start marker");
    // The block's bytes are stepped over without a look at their content.
    r.take(kZeroBlock, "zero block");
    r.read_i32(&s->game_type, "GameType");
    if (!r.ok()) {
        return false;
    }
    tarni_log(TRACE_GENERAL, "GameType=%d", s->game_type);
    r.expect(kAiStart, 11, "computer player's start marker");
    r.read_i32(&s->ai_turn, "computer player's turn");
    if (!r.ok()) {
        return false;
    }
    // Only turn 1 has nothing between the turn and the end marker in a game with a computer side.
    // Without such a side any turn value is accepted.
    if (s->ai_turn != 1 && board_game_has_computer_side(s->game_type)) {
        return r.fail("computer player's groups", "a computer side's groups past turn 1 cannot be loaded yet");
    }
    r.expect(kAiEnd, 11, "computer player's end marker");
    r.read_i32(&s->auto_play, "AutoPlay");
    if (const std::uint8_t* p = r.take(BOARD_OPTION_BYTES, "options")) {
        std::memcpy(s->options, p, BOARD_OPTION_BYTES);
    }
    r.read_i32(&s->reserved_7, "reserved word 7");
    r.read_i32(&s->unit_marking, "unit marking");
    read_unit_or_none(r, *board, &s->current_unit, "CurrentUnit");
    r.read_i32(&s->reserved_10, "reserved word 10");
    r.read_i32_in(&s->num_terrain_mods, 0, MAX_BOARD_TERRAIN_MODS, "terrain modifier count");
    std::int32_t moveable = 0;
    // Held in a local until the records are reached; the limit is the unit count, which also
    // bounds the array index below.
    r.read_i32_in(&moveable, 0, board->NumOfUnitsOnBoard, "NumMoveableUnits");
    r.read_i32_in(&s->current_player, 0, 1, "CurrentPlayer");
    r.read_record(SCENARIO_DATA_LAYOUT, &s->settings, "ScenarioData");
    for (std::int32_t* v : {&s->map_origin_x, &s->map_origin_y, &s->reserved_17, &s->reserved_18, &s->max_origin_x,
                            &s->max_origin_y, &s->reserved_21, &s->map_scroll_x, &s->map_scroll_y}) {
        r.read_i32(v, "map view");
    }
    r.read_i32_in(&s->current_phase, BOARD_STATE_FIRST_PART, BOARD_STATE_SECOND_PART, "CurrentPhase");
    r.read_i32(&s->alloc_mode, "alloc_mode");
    r.read_i32(&s->saved_unit_index, "saved_unit_index");
    r.read_i32(&s->last_combat_hex, "last_combat_hex");
    r.read_i32(&s->menu_height_offset, "menu_height_offset");
    r.read_i32(&s->menu_shown, "gMenuShown");
    r.read_i32(&s->current_hex, "CurrentHex");
    r.read_i32(&s->enemy_hex, "EnemyHex");
    if (!r.ok()) {
        return false;
    }
    // The results can be ignored here because a failure is kept in the reader and the r.ok() test
    // after the folder length ends the read.
    check_hex_or_none(r, *board, s->current_hex, "CurrentHex");
    check_hex_or_none(r, *board, s->enemy_hex, "EnemyHex");
    std::int32_t folder_length = 0;
    r.read_i32_in(&folder_length, 1, BOARD_FOLDER_TEXT_LEN, "battle folder length");
    if (!r.ok()) {
        return false;
    }
    const std::uint8_t* folder = r.take(static_cast<std::size_t>(folder_length), "battle folder");
    if (!folder) {
        return false;
    }
    // The length counts the terminator, so the last byte must be zero for the copy to be a closed
    // text.
    if (folder[folder_length - 1] != 0) {
        return r.fail("battle folder", "the text has no terminator at its length");
    }
    std::memset(s->battle_folder, 0, sizeof s->battle_folder);
    std::memcpy(s->battle_folder, folder, static_cast<std::size_t>(folder_length));
    board->NumMoveableUnits = moveable;
    for (int i = 0; i < moveable && r.ok(); ++i) {
        MoveableUnit& m = board->MoveableUnits[i];
        r.read_record(MOVEABLE_UNIT_LAYOUT, &m, "movable unit");
        if (r.ok()) {
            // The record's unit is an index into the board's units, so it is checked before play
            // can use it. The range is not empty here: with no units the count above must be 0 and
            // the loop does not run.
            r.in_range(m.unit, 0, board->NumOfUnitsOnBoard - 1, "movable unit " + std::to_string(i) + ", unit");
        }
    }
    r.read_i32_in(&s->currentturn, 0, 0x7fffffff, "currentturn");
    // The value is a slot of the turn-time table, so 0 to 28 is accepted.
    r.read_i32_in(&s->currenttime, 0, NUM_TURN_TIME_SLOTS - 1, "currenttime");
    if (const std::uint8_t* p = r.take(BOARD_DATE_TEXT_LEN, "date text")) {
        std::memcpy(s->date_text, p, BOARD_DATE_TEXT_LEN);
        // The date has a fixed length and no stored count, so the last byte is forced to zero; a
        // text filling the whole field loses its final character.
        s->date_text[BOARD_DATE_TEXT_LEN - 1] = 0;
    }
    for (std::int32_t* v : {&s->current_campaign, &s->current_data_battle, &s->current_battle_of_campaign,
                            &s->reserved_41, &s->reserved_42}) {
        r.read_i32(v, "campaign position");
    }
    std::int32_t marked = 0;
    r.read_i32_in(&marked, 0, static_cast<std::int64_t>(MAX_X_SIZE) * MAX_Y_SIZE, "marked cell count");
    for (int i = 0; i < marked && r.ok(); ++i) {
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::int32_t state = 0;
        // Column and row are bounded by the battle's own size, not 50 x 50, and the state is
        // stored only once all three reads have succeeded. Cells not listed keep the state they
        // came in with, and a cell listed twice ends with the later one.
        r.read_i32_in(&column, 0, board->settings.x_hex - 1, "marked cell column");
        r.read_i32_in(&row, 0, board->settings.y_hex - 1, "marked cell row");
        r.read_i32(&state, "marked cell state");
        if (r.ok()) {
            board->world_map[column][row].state = state;
        }
    }
    for (auto& side : s->totals) {
        for (std::int32_t& v : side) {
            r.read_i32(&v, "battle totals");
        }
    }
    r.read_i32(&s->confed_reassign, "ConfedReassign");
    r.read_i32(&s->union_reassign, "UnionReassign");
    for (std::int32_t& v : s->weapon_captures) {
        r.read_i32(&v, "weapon captures");
    }
    r.expect(kEndMarker, 4, "end marker");
    return r.ok();
}

}  // namespace

// Starts at the given offset and returns true only if the whole block up to its end marker was
// read. The error text is set on failure and left untouched on success.
bool read_game_state_block(const std::uint8_t* bytes, std::size_t size, std::size_t at, const char* file,
                           BoardBattle* board, BoardSavedState* state, std::string* error)
{
    BoardByteReader r(bytes, size, file);
    r.section("state block");
    if (!r.seek(static_cast<std::int64_t>(at), "offset") || !read_state_body(r, board, state)) {
        *error = r.error();
        return false;
    }
    return true;
}
