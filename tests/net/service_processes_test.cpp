// Two game processes and the project's lobby on 127.0.0.1: both start at
// their title screens, choose the online service in "Select a Session" and
// wait in the lobby, which pairs them; the first to wait hosts. They play the
// demo battle to its end, alike after every message, and the host's Back
// sends both to the lobby's wait, which pairs them again and brings both back
// to the battle list. A partner killed in the middle of the battle is
// reported to the other; a lobby killed there, to both.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "net/child_process.h"

namespace {

// The lobby's next log line that holds the text; empty when none came in time.
std::string wait_for_log(Child& lobby, const std::string& text)
{
    for (std::string line = lobby.wait_line("", 10000); !line.empty(); line = lobby.wait_line("", 10000)) {
        if (line.find(text) != std::string::npos) {
            return line;
        }
    }
    return {};
}

// The lobby on a free port of its own, which it says; "" when it did not start.
std::string start_lobby(Child& lobby)
{
    const std::string listening = wait_for_log(lobby, "listening on 127.0.0.1:");
    return listening.empty() ? std::string() : listening.substr(listening.rfind(':') + 1);
}

class DemoBattleThroughTheLobby : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::path(testing::TempDir()) / ("lobby-battle-" + std::to_string(getpid()));
        for (const char* machine : {"first", "second"}) {
            std::filesystem::create_directories(root_ / machine / "savegame");
            std::filesystem::create_directories(root_ / machine / "netsaves");
        }
    }
    void TearDown() override
    {
        second_.reset();
        first_.reset();
        lobby_.reset();
        std::filesystem::remove_all(root_);
    }

    // The lobby and two games paired there, the first hosting, until the
    // first has carried out twenty messages of the battle.
    void start_mid_battle(const std::string& first_name, const std::string& second_name)
    {
        lobby_.emplace(std::vector<std::string>{"--port", "0"}, IRONVALE_LOBBY_PROGRAM);
        const std::string port = start_lobby(*lobby_);
        ASSERT_FALSE(port.empty()) << lobby_->seen();
        first_.emplace(std::vector<std::string>{"service", port, (root_ / "first").string(), "40", first_name});
        ASSERT_FALSE(wait_for_log(*lobby_, first_name).empty()) << lobby_->seen();
        second_.emplace(std::vector<std::string>{"service", port, (root_ / "second").string(), "40", second_name});
        ASSERT_FALSE(first_->wait_line("D 20 ").empty()) << first_->seen();
    }

    std::filesystem::path root_;
    std::optional<Child> lobby_;
    std::optional<Child> first_;
    std::optional<Child> second_;
};

TEST_F(DemoBattleThroughTheLobby, FromBothTitlesToTheBattlesEndAndBackToTheWait)
{
    // The lobby on a free port of its own; it says where it listens.
    Child lobby({"--port", "0"}, IRONVALE_LOBBY_PROGRAM);
    const std::string port = start_lobby(lobby);
    ASSERT_FALSE(port.empty()) << lobby.seen();
    const std::string first_name = "Ann " + std::to_string(getpid());
    const std::string second_name = "Bob " + std::to_string(getpid());
    Child first({"service", port, (root_ / "first").string(), "40", first_name});
    // The first waits before the second comes, and so hosts.
    ASSERT_FALSE(wait_for_log(lobby, first_name).empty()) << lobby.seen() << first.seen();
    Child second({"service", port, (root_ / "second").string(), "40", second_name});

    const std::vector<std::string> at_first = digests_until_done(first);
    const std::vector<std::string> at_second = digests_until_done(second);
    ASSERT_FALSE(at_first.empty() || at_first.back().rfind("DONE", 0) != 0) << first.seen();
    ASSERT_FALSE(at_second.empty() || at_second.back().rfind("DONE", 0) != 0) << second.seen();
    const std::vector<std::string> first_states = states_passed(at_first);
    const std::vector<std::string> second_states = states_passed(at_second);
    ASSERT_EQ(first_states.size(), second_states.size()) << first.seen() << "\n----\n" << second.seen();
    for (std::size_t i = 0; i < first_states.size(); ++i) {
        EXPECT_EQ(first_states[i], second_states[i]) << "state " << i;
    }
    EXPECT_FALSE(first.wait_line("AGAIN ").empty()) << first.seen();
    EXPECT_FALSE(second.wait_line("AGAIN ").empty()) << second.seen();
    EXPECT_EQ(first.wait_exit(), 0);
    EXPECT_EQ(second.wait_exit(), 0);

    // The lobby paired them with each other, the first hosting.
    EXPECT_EQ(line_seen(first, "PAIRED "), "PAIRED 0 0 " + second_name + "|Playing") << first.seen();
    EXPECT_EQ(line_seen(second, "PAIRED "), "PAIRED 1 1 " + first_name + "|Playing") << second.seen();
    for (const Child* machine : {&first, &second}) {
        SCOPED_TRACE(machine == &first ? "first" : "second");
        EXPECT_EQ(line_seen(*machine, "CHOSEN "), "CHOSEN Online Gaming Service|Connect 1|Join 0") << machine->seen();
        // Title, battle list, battle, result, the list again; then Back:
        // the title's wait and the battle list of the next game.
        EXPECT_EQ(lines_seen(*machine, "SCREEN "),
                  (std::vector<std::string>{"SCREEN 982", "SCREEN 993", "SCREEN 928", "SCREEN 983", "SCREEN 993",
                                            "SCREEN 982", "SCREEN 993"}))
            << machine->seen();
        EXPECT_EQ(line_seen(*machine, "RESULT "), "RESULT 8 0") << machine->seen();
        // Back at the list, still a game of the service between two machines.
        EXPECT_EQ(line_seen(*machine, "AGAIN ").substr(0, 10), "AGAIN 5 2 ") << machine->seen();
    }
}

// A partner that vanishes in the middle of the battle: the lobby tells the
// other, which shows its box and leaves the game for the title, a game of
// one machine again.
TEST_F(DemoBattleThroughTheLobby, APartnerKilledMidGameIsReportedAndTheOtherPlaysAloneNoMore)
{
    const std::string name = "Cal " + std::to_string(getpid());
    start_mid_battle(name, "Dee " + std::to_string(getpid()));
    if (HasFatalFailure()) {
        return;
    }
    Child& first = *first_;
    second_->kill_now();
    EXPECT_EQ(first.wait_line("BOX Other"), "BOX Other VORN player lost") << first.seen();
    EXPECT_EQ(first.wait_line("SCREEN "), "SCREEN 982") << first.seen();
    // Its session ends with the game: the lobby pairs it with nobody else.
    EXPECT_FALSE(wait_for_log(*lobby_, "\"" + name + "\" (#1) left the lobby").empty()) << lobby_->seen();
    // Its play stops there: nobody is left to play the other side.
    EXPECT_FALSE(first.wait_line("STUCK").empty()) << first.seen();
    EXPECT_EQ(first.wait_exit(), 1);
}

// The lobby that vanishes in the middle of the battle takes both partners
// with it: each game shows its box and goes back to the title screen.
TEST_F(DemoBattleThroughTheLobby, TheLobbyGoneMidGameEndsTheGameAtBothWithTheBox)
{
    start_mid_battle("Eve " + std::to_string(getpid()), "Fay " + std::to_string(getpid()));
    if (HasFatalFailure()) {
        return;
    }
    lobby_->kill_now();
    for (Child* machine : {&*first_, &*second_}) {
        SCOPED_TRACE(machine == &*first_ ? "first" : "second");
        EXPECT_EQ(machine->wait_line("BOX Other"), "BOX Other VORN player lost") << machine->seen();
        EXPECT_EQ(machine->wait_line("SCREEN "), "SCREEN 982") << machine->seen();
        EXPECT_FALSE(machine->wait_line("STUCK").empty()) << machine->seen();
        EXPECT_EQ(machine->wait_exit(), 1);
    }
}

}  // namespace
