// The other machine's link in the message fuzz targets: an input carried out
// as the messages that peer sends, and the seeds written as its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/game_message.h"

// A message as it comes over the link from the peer: marked, for the other
// machines, with its wire size.
std::string peer_message_bytes(GameMessage m);

// The link's receive hook: the next message cut from the input being carried
// out, from the peer's slot 1.
void receive_peer_feed(GameMessage& out, int& slot);

// Carries out the input as the peer's messages, pulled and checked by the
// message layer, until none is left.
void carry_out_peer_input(const std::uint8_t* data, std::size_t size);
