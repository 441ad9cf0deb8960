// The peer's link of the message fuzz targets.
#include "tests/fuzz/peer_feed.h"

#include "rules/message_layer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// What the link has left to hand over.
const std::uint8_t* g_feed = nullptr;
std::size_t g_feed_left = 0;

}  // namespace

std::string peer_message_bytes(GameMessage m)
{
    m.bytes[2] = GAME_MESSAGE_MARK;
    m.set_recipients(TO_OTHER_MACHINES);
    m.set_wire_size(get_message_wire_size(m.type()));
    return std::string(reinterpret_cast<const char*>(m.bytes), sizeof m.bytes);
}

void receive_peer_feed(GameMessage& out, int& slot)
{
    slot = 1;
    take_fed_message(out, &g_feed, &g_feed_left);
}

void carry_out_peer_input(const std::uint8_t* data, std::size_t size)
{
    g_feed = data;
    g_feed_left = size;
    while (g_feed_left > 0) {
        process_game_messages();
    }
    process_game_messages();
}
