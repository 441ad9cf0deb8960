// The game message record, its type table and the check of incoming messages.
#include "rules/game_message.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "data/game_state.h"
#include "data/map.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/types.h"
#include "rules/control_messages.h"
#include "rules/rule_engine.h"
#include "rules/vok/weapon_purchase.h"

const MessageTypeRow gMessageTypeTable[NUM_MESSAGE_TYPES] = {
    {'M', 20}, {'F', 4}, {'A', 36}, {'D', 12}, {'R', 12}, {'Y', 8},  {'B', 8},
    {'C', 12}, {'N', 4}, {'T', 8},  {'E', 4},  {'G', 20}, {'K', 81},
    {'W', 40},
};

std::int32_t GameMessage::get_int(int offset) const
{
    const std::uint32_t v =
        static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
        static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    return static_cast<std::int32_t>(v);
}

void GameMessage::set_int(int offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

GameMessage blank_game_message(char letter, int unit)
{
    GameMessage m{};
    m.set_type(letter);
    m.set_unit(unit);
    return m;
}

int get_message_wire_size(char letter)
{
    for (const MessageTypeRow& row : gMessageTypeTable) {
        if (row.letter == letter) {
            return row.payload_length + 16;
        }
    }
    return -1;
}

void GameControlPayload::name(char* out) const
{
    std::memcpy(out, raw + 2, GAME_CONTROL_NAME_LEN);
    out[GAME_CONTROL_NAME_LEN] = '\0';
}

void GameControlPayload::set_name(const char* name)
{
    std::memset(raw + 2, 0, GAME_CONTROL_NAME_LEN);
    std::strncpy(reinterpret_cast<char*>(raw + 2), name, GAME_CONTROL_NAME_LEN);
}

bool is_plain_file_name(const char* name)
{
    int dots = 0;
    int run = 0;  // letters and digits since the start or the dot
    for (const char* c = name; *c != '\0'; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (ch == '.') {
            if (run == 0 || ++dots > 1) {
                return false;
            }
            run = 0;
        } else if (ch < 128 && std::isalnum(ch)) {
            ++run;
        } else {
            return false;
        }
    }
    return run > 0;
}

bool game_control_carries_name(int sub_op)
{
    return sub_op == 3 || sub_op == 5 || sub_op == 8 || sub_op == 9;
}

namespace message_codec_detail {

void put_bytes(GameMessage& m, int offset, const void* data, std::size_t size)
{
    std::memcpy(m.bytes + offset, data, size);
}

void get_bytes(const GameMessage& m, int offset, void* data, std::size_t size)
{
    std::memcpy(data, m.bytes + offset, size);
}

}  // namespace message_codec_detail

namespace {

// The resupply choices that a dig-in, rest or end-of-turn message carries:
// the five levels of the resupply window, 0 for an engineer's work, -1 for none.
bool valid_supply_choice(int amount)
{
    return amount == -1 || amount == 0 || (amount >= 1040 && amount <= 1044);
}

// A question's id and its answer (a button id) that a peer sends back.
constexpr int kMaxQuestionId = 9999;
constexpr int kMaxAnswer = 99999;

// The rules levels of the options message.
constexpr int kMaxPlayLevel = 2;

// The weapon screen's messages name a weapon row; far more rows than any table holds.
constexpr int kMaxWeaponRow = 99999;
// A move's budget is a unit's movement points; far more than any unit has.
constexpr int kMaxMoveBudget = 99999;
// Boost steps are bought with Army morale points; far more than any side can pay.
constexpr int kMaxBoostSteps = 100;

class Checker {
public:
    // Without the state in play, the indexes are held to the tables' limits
    // and the hexes to the hex array only.
    Checker(char* why, std::size_t size, bool with_state = true) : why_(why), size_(size), with_state_(with_state) {}

    // A unit of the battle in play's table (the engine serving's), else
    // within the largest table of any engine.
    bool unit(const char* field, int value)
    {
        return check(value >= 0 && value < (with_state_ ? serving_rule_engine().unit_count() : VOK_MAX_UNITS), field,
                     value);
    }
    bool org(const char* field, int value)
    {
        return check(value >= 0 && value < (with_state_ ? gNumOrgs : VOK_MAX_ORGS), field, value);
    }
    bool leader(const char* field, int value)
    {
        return check(value >= 0 && value < (with_state_ ? gNumLeaders : VOK_MAX_LEADERS), field, value);
    }
    // A hex of the map in play (column * 100 + row inside its size), else
    // within the hex array of the largest map.
    bool hex(const char* field, int value)
    {
        return check(with_state_ ? serving_rule_engine().hex_on_map(value) : world_hex(value) != nullptr, field, value);
    }
    bool with_state() const { return with_state_; }
    bool range(const char* field, int value, int lo, int hi) { return check(value >= lo && value <= hi, field, value); }
    bool check(bool ok, const char* field, int value)
    {
        if (!ok && why_) {
            (void)std::snprintf(why_, size_, "field %s out of range (%d)", field, value);
        }
        return ok;
    }
    bool fail(const char* text)
    {
        if (why_) {
            (void)std::snprintf(why_, size_, "%s", text);
        }
        return false;
    }

private:
    char* why_;
    std::size_t size_;
    bool with_state_;
};

}  // namespace

bool message_fits_state_in_play(const GameMessage& m, char* why, std::size_t why_size)
{
    if (m.type() == 'T') {
        // Only the side to move ends its part, and only while a part is played.
        const int side = decode_payload<EndTurnPayload>(m).side;
        if (side != CurrentPlayer || (BattlePhase != PHASE_FIRST_PART && BattlePhase != PHASE_SECOND_PART)) {
            if (why) {
                (void)std::snprintf(why, why_size, "the end of side %d's part while side %d moves (battle state %d)",
                                    side, CurrentPlayer, BattlePhase);
            }
            return false;
        }
        return true;
    }
    if (m.type() != 'A') {
        return true;
    }
    // An attack on the attacker's own hex cannot be carried out.
    const auto p = decode_payload<CombatPayload>(m);
    if (p.unit >= 0 && p.unit < gNumUnits && p.hex == gUnitDataTable[p.unit].hex) {
        return Checker(why, why_size).fail("the target hex is the attacker's own hex");
    }
    return true;
}

namespace {

bool check_message(const GameMessage& m, char* why, std::size_t why_size, bool with_state)
{
    Checker c(why, why_size, with_state);
    const char letter = m.type();
    if (letter == 'N' || get_message_wire_size(letter) < 0) {
        if (why) {
            (void)std::snprintf(why, why_size, "unknown message type (%d)", m.bytes[0]);
        }
        return false;
    }
    if (m.bytes[1] != 0 || m.bytes[2] != GAME_MESSAGE_MARK) {
        return c.fail("damaged message header");
    }
    if (!c.range("recipients", m.recipients(), TO_OTHER_MACHINES, TO_ALL_MACHINES)) {
        return false;
    }
    switch (letter) {
    case 'M': {
        const auto p = decode_payload<MovePayload>(m);
        return c.unit("unit", m.unit()) && c.unit("move unit", p.unit) && c.hex("destination hex", p.hex) &&
               c.range("approach flag", p.approach, MOVE_PLAIN, MOVE_RETREAT_TO_SUPPLY) &&
               c.range("leader replacement flag", p.replace_leader, 0, 1) &&
               c.range("movement budget", p.budget, -1, kMaxMoveBudget);
    }
    case 'F':
        return c.unit("unit", m.unit()) && c.unit("formation unit", decode_payload<FormationPayload>(m).unit);
    case 'A': {
        const auto p = decode_payload<CombatPayload>(m);
        if (!c.unit("attacking unit", p.unit) || !c.hex("target hex", p.hex) ||
            (with_state && !message_fits_state_in_play(m, why, why_size))) {
            return false;
        }
        return c.range("attack kind", p.kind, ATTACK_FIRE, ATTACK_CHARGE) &&
               c.range("boost steps", p.boost_steps, 0, kMaxBoostSteps);
    }
    case 'D': {
        const auto p = decode_payload<DigInPayload>(m);
        return c.unit("unit", m.unit()) && c.unit("dig-in unit", p.unit) &&
               c.check(valid_supply_choice(p.amount), "resupply amount", p.amount);
    }
    case 'R': {
        const auto p = decode_payload<RestPayload>(m);
        return c.unit("unit", m.unit()) && c.unit("rest unit", p.unit) &&
               c.check(valid_supply_choice(p.amount), "resupply amount", p.amount);
    }
    case 'Y':
    case 'B': {
        const auto p = decode_payload<ReformPayload>(m);
        return c.unit("unit", m.unit()) && c.unit("boosted unit", p.unit) &&
               c.range("boost steps", p.steps, 0, kMaxBoostSteps);
    }
    case 'C': {
        const auto p = decode_payload<AttachPayload>(m);
        return c.unit("unit", m.unit()) && c.unit("losing unit", p.losing_unit) &&
               c.unit("gaining unit", p.gaining_unit) && c.org("organisation", p.org_index);
    }
    case 'E':
        return c.unit("unit", m.unit()) && c.unit("exit unit", decode_payload<ExitPayload>(m).unit);
    case 'T': {
        const auto p = decode_payload<EndTurnPayload>(m);
        return c.range("side", p.side, 0, 1) && c.check(valid_supply_choice(p.amount), "resupply amount", p.amount);
    }
    case 'G': {
        const auto p = decode_payload<GameControlPayload>(m);
        if (p.sub_op == GC_QUESTION_ANSWER) {
            return c.range("question", m.get_int(16), 0, kMaxQuestionId) &&
                   c.range("answer", m.get_int(20), 0, kMaxAnswer);
        }
        if (p.sub_op == GC_WEAPON_PURCHASE || p.sub_op == GC_DISMISS_LEADER) {
            return c.range("organisation", m.get_int(16), 0, VOK_MAX_ORGS - 1) &&
                   c.range("weapon", m.get_int(20), 0, kMaxWeaponRow);
        }
        if (p.sub_op == GC_ARMORY_OPENED) {
            return c.range("side", m.get_int(16), 0, 1);
        }
        if (p.sub_op == GC_NEXT_BATTLE_ARMY) {
            const char* name = reinterpret_cast<const char*>(p.raw + 2);
            if (std::memchr(name, '\0', GAME_CONTROL_NAME_LEN) == nullptr) {
                return c.fail("battle name without its terminator");
            }
            return is_plain_file_name(name) || c.fail("battle name that is not a plain name of letters and digits");
        }
        if (p.sub_op == GC_LOAD_REFUSED) {
            char name[GAME_CONTROL_NAME_LEN + 1];
            p.name(name);
            return c.range("machine", p.byte_at(17), 0, 1) &&
                   (is_plain_file_name(name) || c.fail("file name that is not a plain name of letters and digits"));
        }
        if (p.sub_op == GC_CAMPAIGN_STEP) {
            return c.range("campaign step", p.byte_at(17), 1, 2) && c.range("weapon purchase", p.byte_at(18), 0, 1);
        }
        if (!c.range("sub-operation", p.sub_op, 0, 10)) {
            return false;
        }
        if (p.sub_op == 2) {
            return c.range("sender", p.byte_at(17), 0, 1) && c.range("side", p.byte_at(18), 0, 1);
        }
        if (p.sub_op == 3 && !c.range("list choice", p.raw[0], 0, 1)) {
            return false;
        }
        if (p.sub_op == 4) {
            return c.range("rules level", p.byte_at(17), 0, kMaxPlayLevel) &&
                   c.range("full visibility", p.byte_at(18), 0, 1) && c.range("sight and fire", p.byte_at(19), 0, 3);
        }
        if (game_control_carries_name(p.sub_op)) {
            // A name of all 12 characters has no terminator in the message.
            char name[GAME_CONTROL_NAME_LEN + 1];
            p.name(name);
            // The guest's answer that it lacks the scenario chosen names none.
            if (p.sub_op == 3 && p.raw[0] == 1 && name[0] == '\0') {
                return true;
            }
            if (!is_plain_file_name(name)) {
                return c.fail("file name that is not a plain name of letters and digits");
            }
            // A list choice and the scenario checked name an item a start can
            // carry: a base name of at most 11 letters and digits.
            const bool item = (p.sub_op == 3 && p.raw[0] == 0) || (p.sub_op == 5 && p.raw[0] == 1);
            if (item && std::strcspn(name, ".") >= GAME_CONTROL_NAME_LEN) {
                return c.fail("scenario name longer than 11 letters and digits");
            }
        }
        // The check's steps that travel: the compare and the sum's parts from
        // the host, the answer from the guest.
        if (p.sub_op == 5) {
            return c.range("check step", p.raw[0], 1, 3) &&
                   c.range("check value", p.byte_at(17), 0, p.raw[0] == 2 ? 2 : 1);
        }
        return true;
    }
    case 'K': {
        const auto p = decode_payload<ChatPayload>(m);
        if (std::memchr(p.line, '\0', sizeof p.line) == nullptr) {
            return c.fail("chat line without its terminator");
        }
        // Side 2: typed on the battle list before a side was chosen.
        return c.range("side", p.side, 0, 2);
    }
    case 'W': {
        const auto p = decode_payload<RenamePayload>(m);
        if (!c.range("rename target", p.target, RENAME_UNIT, RENAME_LEADER)) {
            return false;
        }
        if (!(p.target == RENAME_UNIT ? c.unit("renamed unit", p.index) : c.leader("renamed leader", p.index))) {
            return false;
        }
        if (std::memchr(p.name, '\0', sizeof p.name) == nullptr) {
            return c.fail("name without its terminator");
        }
        return true;
    }
    default:
        return c.fail("message type without a handler");
    }
}

}  // namespace

bool check_incoming_message(const GameMessage& m, char* why, std::size_t why_size)
{
    return check_message(m, why, why_size, true);
}

bool check_message_form(const GameMessage& m, char* why, std::size_t why_size)
{
    return check_message(m, why, why_size, false);
}
