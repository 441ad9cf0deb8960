// The largest e-mail file the reader takes (4 MB: 30840 move records) replayed on
// the battle of the largest size, where a part may need that many records and
// the file is carried out, and on the demo battle, whose turn cannot hold
// them and which refuses the file before its replay; the time per record,
// against the yardstick of reading the same records alone. And a game
// message's round trip over the TCP link against a plain TCP echo of 100 bytes.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/peer_link.h"
#include "net/session.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_actions.h"

namespace {

// The reader's limit of a file held in memory, in records of 136 characters.
constexpr int kLargestFileRecords = (4 << 20) / (EMAIL_RECORD_CHARS + 2);

// A battle started at the machine of side 1, which reads side 0's file.
MachineStateImage start_battle(const char* game_path, const char* index)
{
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", game_path);
    (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    std::filesystem::create_directories(std::filesystem::path(game_path) / "netsaves");
    std::filesystem::create_directories(std::filesystem::path(game_path) / "savegame");
    host_hooks.scripted_answer = [](int, const char*, const char*) { return 1; };
    install_link_hooks();
    std::string error;
    LocalSide = 1;
    humanside = 1;
    if (!load_rule_tables(&error) || join_network_game(SESSION_EMAIL) != 0 || !load_and_start_battle(index, &error)) {
        (void)std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
    }
    return capture_machine_state();
}

// The file: the orders of side 0 as a sender that pays no heed to the
// points would write them. Each unit of the side with a free hex within two
// of its own and its reach is sent there and back, the units in turn, round
// after round, until the file is full: the moves that the points pay are
// carried out, and each record after costs the reach of a move.
std::string move_file()
{
    struct Leg {
        int unit;
        int home;
        int away;
    };
    std::vector<Leg> legs;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side != 0 || !world_hex(u.hex)) {
            continue;
        }
        VOK_find_reachable_hexes(i, 0, -1, 0, 0);
        for (int dx = -2; dx <= 2; ++dx) {
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy) {
                const int x = u.hex / 100 + dx;
                const int y = u.hex % 100 + dy;
                if (x < 0 || y < 0 || x >= gMapDesc.xsize || y >= gMapDesc.ysize || (dx == 0 && dy == 0)) {
                    continue;
                }
                if (gMoveCostGrid[x][y].cost != NO_NOTHING && gWorld[x][y].num_units == 0) {
                    legs.push_back({i, u.hex, make_hex_num(x, y)});
                    found = true;
                }
            }
            if (found) {
                break;
            }
        }
    }
    if (legs.empty()) {
        (void)std::fprintf(stderr, "no unit of side 0 can move\n");
        std::exit(1);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(EMAIL_RECORD_CHARS + 2) * kLargestFileRecords);
    for (int i = 0; i < kLargestFileRecords; ++i) {
        const Leg& leg = legs[static_cast<std::size_t>(i) % legs.size()];
        const int round = i / static_cast<int>(legs.size());
        GameMessage order = make_move_message(leg.unit, round % 2 == 0 ? leg.away : leg.home, MOVE_PLAIN, 1);
        order.bytes[2] = GAME_MESSAGE_MARK;
        order.set_recipients(TO_OTHER_MACHINES);
        order.set_wire_size(get_message_wire_size('M'));
        text += encode_email_record(order);
    }
    return text;
}

void replay_largest_file(benchmark::State& state, const char* game_path, const char* index)
{
    const MachineStateImage start = start_battle(game_path, index);
    const std::string text = move_file();
    // The game goes on from this machine's save of it, so the file holds no set-up.
    std::ofstream(std::filesystem::path(game_path) / "netsaves" / "largest.pbm", std::ios::binary) << text;
    std::ofstream(std::filesystem::path(game_path) / "netsaves" / "largest.sav", std::ios::binary).flush();
    int carried_out = 0;
    for (auto _ : state) {
        (void)_;
        state.PauseTiming();
        restore_machine_state(start);
        state.ResumeTiming();
        if (open_email_file_for_reading("largest.pbm", nullptr) != 0) {
            state.SkipWithError("the file was not opened");
            break;
        }
        gEmailReadPaused = 0;
        while (gEmailFileMode == EMAIL_READING) {
            process_game_messages();
        }
        carried_out = gMessageSequence;
    }
    state.counters["records"] = kLargestFileRecords;
    state.counters["orders carried out"] = carried_out;
    state.counters["time per record"] = benchmark::Counter(
        kLargestFileRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void LargestEmailFileOnTheLargestBattle(benchmark::State& state)
{
    replay_largest_file(state, IRONVALE_MAX_BATTLE, "maxsize.nsc");
}
BENCHMARK(LargestEmailFileOnTheLargestBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

void LargestEmailFileOnTheDemoBattle(benchmark::State& state)
{
    const std::string path = std::string(IRONVALE_MAX_BATTLE) + "_demo";
    replay_largest_file(state, path.c_str(), "ashford.nsc");
}
BENCHMARK(LargestEmailFileOnTheDemoBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: the same file's records decoded one after the other, as the
// reader decodes them, with nothing carried out.
void DecodeLargestEmailFile(benchmark::State& state)
{
    (void)start_battle(IRONVALE_MAX_BATTLE, "maxsize.nsc");
    const std::string text = move_file();
    int records = 0;
    for (auto _ : state) {
        (void)_;
        EmailRecordReader reader(text);
        GameMessage record{};
        records = 0;
        while (reader.next(record, nullptr) == EmailRecordReader::Record) {
            ++records;
        }
        benchmark::DoNotOptimize(record);
    }
    if (records != kLargestFileRecords) {
        state.SkipWithError("the file did not decode whole");
    }
    state.counters["time per record"] = benchmark::Counter(
        kLargestFileRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DecodeLargestEmailFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- a game message's round trip over the TCP link, against a plain echo ----

int listen_on_loopback(int* port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    (void)bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    (void)listen(s, 1);
    (void)getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    *port = ntohs(a.sin_port);
    return s;
}

int connect_to_loopback(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    (void)setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        (void)std::fprintf(stderr, "no connection to 127.0.0.1:%d\n", port);
        std::exit(1);
    }
    return s;
}

bool read_exactly(int s, unsigned char* out, int size)
{
    int got = 0;
    while (got < size) {
        const ssize_t n = recv(s, out + got, static_cast<std::size_t>(size - got), 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<int>(n);
    }
    return true;
}

void write_all(int s, const unsigned char* bytes, int size)
{
    (void)send(s, bytes, static_cast<std::size_t>(size), MSG_NOSIGNAL);
}

// The yardstick: 100 bytes to an echo thread over 127.0.0.1 and back.
void PlainTcpEchoOf100Bytes(benchmark::State& state)
{
    int port = 0;
    const int listener = listen_on_loopback(&port);
    std::thread echo([listener] {
        const int s = accept(listener, nullptr, nullptr);
        const int on = 1;
        (void)setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        unsigned char bytes[GAME_MESSAGE_SIZE];
        while (read_exactly(s, bytes, GAME_MESSAGE_SIZE)) {
            write_all(s, bytes, GAME_MESSAGE_SIZE);
        }
        close(s);
    });
    const int s = connect_to_loopback(port);
    unsigned char bytes[GAME_MESSAGE_SIZE] = {'K'};
    for (auto _ : state) {
        (void)_;
        write_all(s, bytes, GAME_MESSAGE_SIZE);
        if (!read_exactly(s, bytes, GAME_MESSAGE_SIZE)) {
            state.SkipWithError("the echo stopped");
            break;
        }
    }
    close(s);
    echo.join();
    close(listener);
}
BENCHMARK(PlainTcpEchoOf100Bytes)->Repetitions(5)->ReportAggregatesOnly(true);

// A game message through the link's host to a peer that sends every message
// back, and taken on the game thread as the message layer's pull takes it.
void GameMessageRoundTripOverTheTcpLink(benchmark::State& state)
{
    gSessionType = SESSION_NETWORK;
    gNumMachines = 2;
    install_peer_link();
    set_peer_discovery(1, 1);
    if (peer_host_session("bench", 0) != 0) {
        state.SkipWithError(peer_last_error());
        return;
    }
    const int port = peer_host_port();
    std::atomic<bool> ready{false};
    std::thread echo([port, &ready] {
        const int s = connect_to_loopback(port);
        unsigned char frame[PEER_FRAME_MAX];
        unsigned char hello[PEER_HELLO_SIZE];
        encode_peer_hello(local_peer_identity(), hello);
        write_all(s, frame, write_peer_frame(frame, PEER_HELLO, 0, hello, PEER_HELLO_SIZE));
        std::uint32_t id = 0;
        PeerFrameHeader h;
        unsigned char payload[PEER_FRAME_MAX_PAYLOAD];
        while (read_exactly(s, frame, PEER_FRAME_HEADER) && parse_peer_frame_header(frame, &h, nullptr, 0) &&
               read_exactly(s, payload, h.length)) {
            if (h.kind == PEER_WELCOME) {
                id = payload[0] | payload[1] << 8 | payload[2] << 16 | static_cast<std::uint32_t>(payload[3]) << 24;
                ready = true;
            } else if (h.kind == PEER_MESSAGE) {
                write_all(s, frame, write_peer_frame(frame, PEER_MESSAGE, id, payload, GAME_MESSAGE_SIZE));
            }
        }
        close(s);
    });
    while (!ready || peer_players_present() < 2) {
        GameMessage none{};
        int slot = 0;
        peer_receive_message(none, slot);
        std::this_thread::yield();
    }
    GameMessage message{};
    message.set_type('K');
    for (auto _ : state) {
        (void)_;
        (void)peer_send_message(message, 1);
        GameMessage back{};
        int slot = 0;
        while (back.bytes[0] == 0) {
            peer_receive_message(back, slot);
        }
    }
    peer_close_session();
    echo.join();
}
BENCHMARK(GameMessageRoundTripOverTheTcpLink)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(
        argc, argv, "The replay against reading the same records alone, the link's round trip against a plain echo",
        {
            {"LargestEmailFileOnTheLargestBattle/iterations:3", "DecodeLargestEmailFile/iterations:3"},
            {"LargestEmailFileOnTheDemoBattle/iterations:3", "DecodeLargestEmailFile/iterations:3"},
            {"GameMessageRoundTripOverTheTcpLink/repeats:5", "PlainTcpEchoOf100Bytes/repeats:5", 2.0},
        });
}
