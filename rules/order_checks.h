// The tests an order passes at the moment it is carried out in a game between
// machines: the side to move, the side that the machine which sent it plays,
// and for a unit order the tests that the rules put to the player's own order
// now. Every machine makes them on the same state, so an order refused is
// refused on every machine alike.
#pragma once

#include <cstddef>

#include "rules/game_message.h"

// The sender of a message plays both sides: a game at one machine, hot seat.
inline constexpr int SENDER_PLAYS_BOTH = -1;

// Writes the reason of a refusal into the caller's buffer; always false.
class OrderRefusal {
public:
    OrderRefusal(char* why, std::size_t size) : why_(why), size_(size) {}
    bool operator()(const char* format, ...) const;

private:
    char* why_;
    std::size_t size_;
};

// The tests of a unit order that no engine's rules decide: a part of the
// battle is being played (part_in_play_or), the unit is of the side to move
// and the sender plays that side (side_to_move_or). False with the reason.
bool part_in_play_or(const OrderRefusal& no);
bool side_to_move_or(int unit, int unit_side, int sender_side, const OrderRefusal& no);
// An end of part (T) comes from a machine that plays the side it ends.
bool end_of_part_sender_or(const GameMessage& message, int sender_side, const OrderRefusal& no);

// The side that the machine which sent a message plays: this machine's side
// for its own messages, the other side for the other machine's, or
// SENDER_PLAYS_BOTH outside a game between machines.
int sender_side_of(bool from_other_machine);

// Checks a unit order (M, F, A, D, R, Y, B, C, E, W) or an end of part (T) in
// the state in play against the rules, for a sender who plays sender_side.
// Other letters pass. False with the reason in "why".
bool order_allowed_in_play(const GameMessage& message, int sender_side, char* why, std::size_t why_size);
