// The game-message layer: every action of the engine in play is a game message,
// sent to every machine (this one included), queued, and carried out in order
// by the handler of its type, so that every machine runs the same handler on
// the same message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/vok/vok_records.h"
#include "rules/game_message.h"
#include "rules/link_kinds.h"

inline constexpr int INCOMING_QUEUE_SIZE = 100;

// The incoming ring: at most INCOMING_QUEUE_SIZE - 1 unread messages, each
// with the slot of the machine that sent it (0 this machine).
extern GameMessage gIncomingMessages[INCOMING_QUEUE_SIZE];
extern int gIncomingSlots[INCOMING_QUEUE_SIZE];
extern int gIncomingWritePos;
extern int gIncomingReadPos;
extern int gQueueBusy;

// The held message (a move, formation change or attachment sent for this
// machine only), which the next send forwards and the undo command takes back.
extern int held_message_pending;
extern GameMessage gHeldMessage;
extern UnitData gHeldUnitCopy;
// 1 once the held message was carried out here and took its place in the
// game's sequence (a refused one takes none), which its undo gives back.
extern int gHeldMessageTookPlace;

extern int gProcessingMessages;  // the dispatcher's re-entry guard
extern int gActionRunning;       // a unit-action handler or the computer's step runs
extern int combat_in_progress;   // an attack is checked or carried out
extern int gNumMachines;         // 1 alone or by e-mail, 2 over a live link
extern int net_guest;
extern int net_game;
extern int gSessionType;  // a link kind of rules/link_kinds.h
// 1 at the joining machine of a live link, whose screens follow the host's
// choices; the joiner of an e-mail game plays its screens itself.
int is_live_link_guest();
// 1 at the joining machine (of either link) away from the title menu: the
// lists of its screens show the host's choice and take no pick of their own.
int guest_lists_follow_host();
// 1 while two machines play the game, each its own side (not hot seat).
int game_between_machines();
// The letters whose handlers carry out a unit order or the end of a part:
// sent only during a part, and carried out in the same order on every machine.
bool is_battle_order_letter(char letter);

// The game's seed, agreed when the battle starts from what every machine of
// the game holds, and the place of the next battle order (a unit order or an
// end of part, is_battle_order_letter) in the game's sequence. Each of those
// orders is carried out with the rules generator seeded from the two, and a
// game control from its own bytes, so that no sender chooses the dice by the
// stamp it writes.
extern std::uint32_t gGameSeed;
extern int gMessageSequence;
// A battle put into play: the sequence starts again, and the seed comes from
// the armies as they stand (the vok tables', or the digest of the armies
// given), with in a game at one machine a draw of its own.
void start_game_sequence();
void start_game_sequence(std::uint64_t armies);
// The seed of the order at this place of the game's sequence.
std::uint32_t order_seed(std::uint32_t game_seed, int place);

// Messages from a link that the check refused since the start.
extern int gDroppedIncomingMessages;
// Orders refused when they came up to be carried out, from either machine.
extern int gRefusedOrders;
// 1 once the player was told that the other machine's file or link brought
// an order the rules refuse; the player hears of it once a game.
extern int gPeerRefusalTold;
void reset_peer_refusal_notice();

// The handler of each type, called with its payload record.
struct GameMessageHandlers {
    void (*move)(const MovePayload&);
    void (*formation)(const FormationPayload&);
    void (*combat)(const CombatPayload&);
    void (*dig_in)(const DigInPayload&);
    void (*rest)(const RestPayload&);
    void (*reform)(const ReformPayload&);
    void (*morale_boost)(const MoraleBoostPayload&);
    void (*attach)(const AttachPayload&);
    void (*end_turn)(const EndTurnPayload&);
    void (*unit_exit)(const ExitPayload&);
    void (*game_control)(const GameControlPayload&);
    void (*chat)(const ChatPayload&);
    // The Name Change dialog's new names.
    void (*rename)(const RenamePayload&);
    // The rules' tests of an order in a game between machines, made before
    // its handler runs (order_allowed_in_play); none (handlers that stand in
    // for the rules' own in a test) takes any order.
    bool (*order_allowed)(const GameMessage& message, int sender_side, char* why, std::size_t why_size);
};
extern GameMessageHandlers gMessageHandlers;
// The handlers of the game itself: the orders of the engine serving
// (rules/rule_engine.h) and the layer's own game controls, chat and names
// (tests swap single entries and put these back).
GameMessageHandlers default_message_handlers();

int init_game_messages();
void reset_game_message_queue();
int game_message_queue_empty();
int game_message_queue_full();
int get_my_player_number();
// 1 when the side is played at this machine: always in a game at one machine,
// else where LocalSide is that side. A question for the side is put, and a
// message that the rules send for it is sent, at that machine only.
int side_played_at_this_machine(int side);
// Between machines each plays the side chosen on its own list or kept in its
// own save: LocalSide takes humanside at a battle's start and load (hot seat
// and a game of one machine leave it).
void take_local_side_from_chosen_side();

void pull_incoming_messages();
GameMessage pop_game_message();
// The same, with the slot of the machine that sent it.
GameMessage pop_game_message_from(int* slot);
void deliver_message_to_player(const GameMessage& message, int slot);
void send_game_message(GameMessage message);
// Carries out every queued message in order; one that no longer fits the
// state in play (message_fits_state_in_play), or in a game between machines
// an order the rules refuse now (order_allowed_in_play), is dropped, alike on
// every machine. The player hears once of those the other machine sent.
int process_game_messages();
void drain_game_messages();
// Carries out the next queued message alone, after a pull from the link, as
// process_game_messages does each; returns its letter, or 0 when none was
// waiting or the dispatcher is already running. For a caller that waits for
// a known number of messages and must leave the ones after them queued.
char carry_out_next_game_message();

// Answers to questions put inside a message, sent by the machine that asked
// (game control GC_QUESTION_ANSWER): the pull keeps them here instead of
// queueing them, for the machine that waits on the same question.
inline constexpr int MAX_REMOTE_ANSWERS = 8;
struct RemoteAnswer {
    int message_id;
    int answer;
};
extern RemoteAnswer gRemoteAnswers[MAX_REMOTE_ANSWERS];
extern int gRemoteAnswerCount;
// The oldest answer kept for the question, taken off; false when none came.
bool take_remote_answer(int message_id, int* answer);

// Back to the start-up state: empty queue, nothing held, flags cleared.
void reset_message_layer();
