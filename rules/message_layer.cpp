// The incoming queue, sending, the pull from the link and the dispatcher.
#include "rules/message_layer.h"

#include <cstdio>
#include <cstring>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/order_checks.h"
#include "rules/rename_message.h"
#include "rules/rule_engine.h"
#include "rules/vok/unit_actions.h"

GameMessage gIncomingMessages[INCOMING_QUEUE_SIZE];
int gIncomingSlots[INCOMING_QUEUE_SIZE] = {};
int gIncomingWritePos = 0;
int gIncomingReadPos = 0;
int gQueueBusy = 0;

int held_message_pending = 0;
GameMessage gHeldMessage;
UnitData gHeldUnitCopy;
int gHeldMessageTookPlace = 0;

int gProcessingMessages = 0;
int gActionRunning = 0;
int combat_in_progress = 0;
int gNumMachines = 1;
int net_guest = 0;
int net_game = 0;
int gSessionType = SESSION_NONE;
std::uint32_t gGameSeed = 0;
int gMessageSequence = 0;
int gDroppedIncomingMessages = 0;
int gRefusedOrders = 0;
int gPeerRefusalTold = 0;
RemoteAnswer gRemoteAnswers[MAX_REMOTE_ANSWERS] = {};
int gRemoteAnswerCount = 0;

LOCAL_STATE(gIncomingMessages);
LOCAL_STATE(gIncomingSlots);
LOCAL_STATE(gIncomingWritePos);
LOCAL_STATE(gIncomingReadPos);
LOCAL_STATE(gQueueBusy);
LOCAL_STATE(held_message_pending);
LOCAL_STATE(gHeldMessage);
LOCAL_STATE(gHeldUnitCopy);
LOCAL_STATE(gHeldMessageTookPlace);
LOCAL_STATE(gProcessingMessages);
SCRATCH_STATE(gActionRunning);
SCRATCH_STATE(combat_in_progress);
GAME_STATE(gNumMachines);
LOCAL_STATE(net_guest);
GAME_STATE(net_game);
LOCAL_STATE(gSessionType);
GAME_STATE(gGameSeed);
GAME_STATE(gMessageSequence);
LOCAL_STATE(gDroppedIncomingMessages);
LOCAL_STATE(gRefusedOrders);
LOCAL_STATE(gPeerRefusalTold);
LOCAL_STATE(gRemoteAnswers);
LOCAL_STATE(gRemoteAnswerCount);

GameMessageHandlers default_message_handlers()
{
    // The orders are those of the engine serving; the game controls, chat and
    // names are the same whatever engine plays.
    GameMessageHandlers h = serving_rule_engine().orders;
    h.game_control = handle_game_control_message;
    h.chat = handle_chat_message;
    h.rename = handle_rename_message;
    return h;
}

GameMessageHandlers gMessageHandlers = default_message_handlers();
LOCAL_STATE(gMessageHandlers);

namespace {

int next_pos(int pos)
{
    return (pos + 1) % INCOMING_QUEUE_SIZE;
}

bool ring_full()
{
    return next_pos(gIncomingWritePos) == gIncomingReadPos;
}

void write_to_ring(const GameMessage& message, int slot)
{
    gIncomingMessages[gIncomingWritePos] = message;
    gIncomingSlots[gIncomingWritePos] = slot;
    gIncomingWritePos = next_pos(gIncomingWritePos);
}

// The player hears once of the messages from the other machine that were
// refused; each is logged with its reason.
void refuse_peer_message(const GameMessage& m, int slot, const char* when, const char* why)
{
    tarni_log(TRACE_WARNING, "Refused a game message '%c' from the other machine (slot %d) %s: %s", m.type(), slot,
              when, why);
    if (gPeerRefusalTold) {
        return;
    }
    gPeerRefusalTold = 1;
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Order refused", "%s",
                           gSessionType == SESSION_EMAIL
                               ? "The other player's e-mail file holds an order that the rules refuse.\nIt was not "
                                 "carried out; the game's log names it and why."
                               : "The other player's machine sent an order that the rules refuse.\nIt was not "
                                 "carried out; the game's log names it and why.");
}

// The letters that go out; N is never sent.
bool is_sent_letter(char letter)
{
    return letter != '\0' && std::strchr("ABCDEFGKMRTYW", letter) != nullptr;
}

// Hands a stamped message to every slot its recipients name.
void deliver_to_slots(const GameMessage& message)
{
    const int me = get_my_player_number();
    for (int slot = 0; slot < gNumMachines; ++slot) {
        if (message.recipients() == TO_THIS_MACHINE && slot != me) {
            continue;
        }
        if (message.recipients() == TO_OTHER_MACHINES && slot == me) {
            continue;
        }
        deliver_message_to_player(message, slot);
    }
}

// An answer from the other machine; when more come than are waited for,
// the oldest goes.
void keep_remote_answer(const GameMessage& m)
{
    if (gRemoteAnswerCount == MAX_REMOTE_ANSWERS) {
        for (int j = 1; j < MAX_REMOTE_ANSWERS; ++j) {
            gRemoteAnswers[j - 1] = gRemoteAnswers[j];
        }
        --gRemoteAnswerCount;
    }
    gRemoteAnswers[gRemoteAnswerCount++] = {m.get_int(16), m.get_int(20)};
}

// The 32-bit finaliser of MurmurHash3: every bit of the input moves every bit.
std::uint32_t mix32(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// A game control is carried out with the seed of its own sub-operation and
// bytes, which every machine that carries it out holds alike.
std::uint32_t control_seed(const GameMessage& m)
{
    Digest d;
    d.add_bytes(m.bytes + GAME_MESSAGE_PAYLOAD_OFFSET, GAME_MESSAGE_PAYLOAD_MAX);
    const std::uint64_t v = d.value();
    return mix32(static_cast<std::uint32_t>(v ^ (v >> 32)));
}

// Hands the payload to the type's handler; a type the engine serving has no
// handler for is dropped.
template <class P>
void hand_to(void (*handler)(const P&), const GameMessage& m)
{
    if (handler == nullptr) {
        tarni_log(TRACE_WARNING, "Dropped a game message '%c': the rules serving have no handler for it", m.type());
        return;
    }
    handler(decode_payload<P>(m));
}

void dispatch(const GameMessage& m)
{
    GameMessageHandlers& h = gMessageHandlers;
    switch (m.type()) {
    case 'A':
        hand_to(h.combat, m);
        break;
    case 'B':
        hand_to(h.morale_boost, m);
        break;
    case 'C':
        hand_to(h.attach, m);
        break;
    case 'D':
        hand_to(h.dig_in, m);
        break;
    case 'E':
        hand_to(h.unit_exit, m);
        break;
    case 'F':
        hand_to(h.formation, m);
        break;
    case 'G':
        hand_to(h.game_control, m);
        break;
    case 'K':
        hand_to(h.chat, m);
        break;
    case 'M':
        hand_to(h.move, m);
        break;
    case 'R':
        hand_to(h.rest, m);
        break;
    case 'Y':
        hand_to(h.reform, m);
        break;
    case 'W':
        hand_to(h.rename, m);
        break;
    case 'T':
        // The end of turn waits for, and carries out, further messages itself.
        gProcessingMessages = 0;
        hand_to(h.end_turn, m);
        gProcessingMessages = 1;
        break;
    default:
        break;  // a letter without a handler is dropped
    }
}

}  // namespace

int init_game_messages()
{
    char name[32];
    (void)std::snprintf(name, sizeof name, "log%d.txt", get_my_player_number());
    (void)std::remove(name);
    reset_game_message_queue();
    return 1;
}

void reset_game_message_queue()
{
    gIncomingWritePos = 0;
    gIncomingReadPos = 0;
    gQueueBusy = 0;
}

int game_message_queue_empty()
{
    return gIncomingReadPos == gIncomingWritePos ? 1 : 0;
}

int game_message_queue_full()
{
    return (gIncomingWritePos + 1) % INCOMING_QUEUE_SIZE == gIncomingReadPos ? 1 : 0;
}

int get_my_player_number()
{
    return 0;
}

int side_played_at_this_machine(int side)
{
    // Hot seat plays both sides here.
    return gNumMachines < 2 || gSessionType == SESSION_HOT_SEAT || LocalSide == side ? 1 : 0;
}

int is_live_link_guest()
{
    return net_guest && gSessionType != SESSION_EMAIL ? 1 : 0;
}

int guest_lists_follow_host()
{
    return net_guest && CurrentPhase != PHASE_TITLE_MENU ? 1 : 0;
}

int game_between_machines()
{
    return gNumMachines >= 2 && gSessionType != SESSION_HOT_SEAT ? 1 : 0;
}

bool is_battle_order_letter(char letter)
{
    return letter != '\0' && std::strchr("ABCDEFMRTWY", letter) != nullptr;
}

void take_local_side_from_chosen_side()
{
    if (gNumMachines > 1 && gSessionType != SESSION_HOT_SEAT && (humanside == 0 || humanside == 1)) {
        LocalSide = humanside;
    }
}

void deliver_message_to_player(const GameMessage& message, int slot)
{
    if (slot != get_my_player_number()) {
        link_hooks.net_send_message(message, slot);
        return;
    }
    if (ring_full()) {
        fatal_error(FATAL_MESSAGE_QUEUE, "The game message queue is full; the message was not queued.", __FILE__,
                    __LINE__);
        return;
    }
    ++gQueueBusy;
    write_to_ring(message, slot);
    --gQueueBusy;
}

void send_game_message(GameMessage message)
{
    message.bytes[2] = GAME_MESSAGE_MARK;
    if (held_message_pending) {
        // The held message goes on to the other machines with the stamp it was
        // carried out with here, so that they draw the same numbers for it.
        held_message_pending = 0;
        GameMessage held = gHeldMessage;
        held.set_recipients(TO_OTHER_MACHINES);
        deliver_to_slots(held);
    }
    const int size = get_message_wire_size(message.type());
    if (size < 0) {
        return;
    }
    message.set_wire_size(size);
    if (!is_sent_letter(message.type())) {
        return;
    }
    message.set_stamp(get_tick_count());
    if (message.recipients() == TO_THIS_MACHINE) {
        const int unit = message.unit();
        VOK_ASSERT(unit >= 0 && unit < gNumUnits);
        gHeldMessage = message;
        held_message_pending = 1;
        gHeldMessageTookPlace = 0;
        if (unit >= 0 && unit < gNumUnits) {
            gHeldUnitCopy = gUnitDataTable[unit];
        }
        keep_undo_state(unit);
    }
    deliver_to_slots(message);
}

void pull_incoming_messages()
{
    ++gQueueBusy;
    if (gQueueBusy >= 2) {
        --gQueueBusy;
        return;
    }
    // A full ring leaves the rest on the link for the next pull.
    while (!ring_full()) {
        GameMessage buffer{};
        // The link names the sender; one it cannot place stays unknown.
        int slot = -1;
        link_hooks.net_receive_message(buffer, slot);
        if (buffer.bytes[0] == 0) {
            break;
        }
        char why[160];
        if (slot <= get_my_player_number() || slot >= gNumMachines) {
            ++gDroppedIncomingMessages;
            tarni_log(TRACE_WARNING, "Dropped a game message '%c' from an unknown sender (slot %d)", buffer.type(),
                      slot);
            continue;
        }
        if (!check_incoming_message(buffer, why, sizeof why)) {
            ++gDroppedIncomingMessages;
            refuse_peer_message(buffer, slot, "as it came", why);
            continue;
        }
        // Only the host chooses, and each machine answers for itself: what
        // the other machine may not send is refused here, on every link kind.
        if (!control_taken_from_other_machine(buffer, why, sizeof why)) {
            ++gDroppedIncomingMessages;
            refuse_peer_message(buffer, slot, "as it came", why);
            continue;
        }
        if (buffer.type() == 'G' && buffer.get_int(12) == GC_QUESTION_ANSWER) {
            keep_remote_answer(buffer);
            continue;
        }
        write_to_ring(buffer, slot);
    }
    --gQueueBusy;
}

bool take_remote_answer(int message_id, int* answer)
{
    for (int i = 0; i < gRemoteAnswerCount; ++i) {
        if (gRemoteAnswers[i].message_id == message_id) {
            *answer = gRemoteAnswers[i].answer;
            for (int j = i + 1; j < gRemoteAnswerCount; ++j) {
                gRemoteAnswers[j - 1] = gRemoteAnswers[j];
            }
            --gRemoteAnswerCount;
            return true;
        }
    }
    return false;
}

GameMessage pop_game_message()
{
    int slot = 0;
    return pop_game_message_from(&slot);
}

GameMessage pop_game_message_from(int* slot)
{
    if (game_message_queue_empty()) {
        return GameMessage{};
    }
    const GameMessage message = gIncomingMessages[gIncomingReadPos];
    *slot = gIncomingSlots[gIncomingReadPos];
    gIncomingReadPos = next_pos(gIncomingReadPos);
    return message;
}

void reset_peer_refusal_notice()
{
    gPeerRefusalTold = 0;
}

std::uint32_t order_seed(std::uint32_t game_seed, int place)
{
    return mix32(game_seed ^ mix32(static_cast<std::uint32_t>(place) + 0x9E3779B9u));
}

void start_game_sequence()
{
    start_game_sequence(digest_vok_tables());
}

void start_game_sequence(std::uint64_t armies)
{
    gMessageSequence = 0;
    std::uint32_t own = 0;
    if (!game_between_machines()) {
        // Alone at one machine nothing needs agreeing: each battle draws its own.
        own = static_cast<std::uint32_t>(get_random_number()) << 15 ^ static_cast<std::uint32_t>(get_random_number());
    }
    gGameSeed = mix32(static_cast<std::uint32_t>(armies ^ (armies >> 32)) ^ mix32(own));
}

namespace {

// Both generators the rules draw from take their seed from what every
// machine holds alike: the rules' own and the one of the board formulas.
void seed_message_generators(std::uint32_t seed)
{
    seed_rules_random(seed);
    set_random_seed(mix32(seed ^ 0x2545F491u));
}

// Pulls from the link and carries out the next queued message; its letter,
// or 0 when the queue was empty. A letter without a handler, or a message
// that no longer fits the state in play, is dropped.
char carry_out_one_message()
{
    pull_incoming_messages();
    int slot = 0;
    const GameMessage message = pop_game_message_from(&slot);
    if (message.bytes[0] == 0) {
        return 0;
    }
    const char letter = message.type();
    const bool from_other_machine = slot != get_my_player_number();
    const bool battle_order = is_battle_order_letter(letter);
    char why[160];
    // Between machines every machine tests every order, its own too, on the
    // same state: what the rules refuse is refused everywhere alike.
    if (!message_fits_state_in_play(message, why, sizeof why) ||
        (game_between_machines() &&
         gMessageHandlers.order_allowed != nullptr &&
         !gMessageHandlers.order_allowed(message, sender_side_of(from_other_machine), why, sizeof why))) {
        ++gRefusedOrders;
        if (from_other_machine) {
            refuse_peer_message(message, slot, "when it came up", why);
        } else {
            tarni_log(TRACE_WARNING, "Refused this machine's game message '%c' when it came up: %s", letter, why);
        }
        combat_in_progress = 0;
        return letter;
    }
    if (letter >= 'A' && letter <= 'Y') {
        // Every order is seeded, so that a draw made at one machine between
        // two messages (an attack's check, a question answered by the
        // computer) never reaches a handler.
        if (battle_order) {
            if (!from_other_machine) {
                link_hooks.own_battle_order_carrying_out();
            }
            // An order carried out takes the next place of the sequence; a
            // refused one changes nothing.
            seed_message_generators(order_seed(gGameSeed, gMessageSequence++));
            if (held_message_pending && slot == get_my_player_number() &&
                std::memcmp(message.bytes, gHeldMessage.bytes, GAME_MESSAGE_SIZE) == 0) {
                gHeldMessageTookPlace = 1;
            }
        } else if (letter == 'G') {
            seed_message_generators(control_seed(message));
        }
        dispatch(message);
    }
    return letter;
}

}  // namespace

int process_game_messages()
{
    if (gProcessingMessages) {
        return 1;
    }
    gProcessingMessages = 1;
    while (carry_out_one_message() != 0) {
    }
    gProcessingMessages = 0;
    return 0;
}

char carry_out_next_game_message()
{
    if (gProcessingMessages) {
        return 0;
    }
    gProcessingMessages = 1;
    const char letter = carry_out_one_message();
    gProcessingMessages = 0;
    return letter;
}

void drain_game_messages()
{
    while (!game_message_queue_empty()) {
        service_sound();
        shell_hooks.update_edge_scroll();
        shell_hooks.control_repeat_tick();
        if (process_game_messages()) {
            // Called from inside a handler: the running dispatcher carries the
            // rest out once the handler returns.
            break;
        }
    }
}

void reset_message_layer()
{
    reset_game_message_queue();
    std::memset(gIncomingMessages, 0, sizeof gIncomingMessages);
    std::memset(gIncomingSlots, 0, sizeof gIncomingSlots);
    held_message_pending = 0;
    gHeldMessage = GameMessage{};
    gHeldUnitCopy = UnitData{};
    gHeldMessageTookPlace = 0;
    gProcessingMessages = 0;
    gActionRunning = 0;
    combat_in_progress = 0;
    gNumMachines = 1;
    net_guest = 0;
    net_game = 0;
    gSessionType = SESSION_NONE;
    gGameSeed = 0;
    gMessageSequence = 0;
    gDroppedIncomingMessages = 0;
    gRefusedOrders = 0;
    gPeerRefusalTold = 0;
    gRemoteAnswerCount = 0;
    gMessageHandlers = default_message_handlers();
}
