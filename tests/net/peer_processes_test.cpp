// Machines of a network game as processes of their own over 127.0.0.1: the
// host announces its session, the guest finds and joins it, 500 messages go
// each way in order, a third player and a player of another build are
// refused with their texts on both machines, and when the guest is killed the
// host shows the dropped-out box and goes back to the title screen. The demo
// battle played between two such processes, with a chat, and played to its
// end with a save and a load in its middle, stays alike after every message,
// also when both machines start at their title screens and meet through
// "Select a Session".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/child_process.h"

namespace {

TEST(PeerProcesses, HostAndGuestFindEachOtherPlayInOrderAndTheHostSeesTheGuestGo)
{
    const std::string discovery = std::to_string(free_udp_port());
    const std::string name = "Sunday skirmish " + std::to_string(getpid());
    Child host({"host", discovery, name});
    const std::string port_line = host.wait_line("PORT ");
    ASSERT_FALSE(port_line.empty()) << host.seen();
    const std::string address = "127.0.0.1:" + port_line.substr(5);

    // A machine of another build is refused, and both players are told why.
    {
        Child foreign({"foreign", address});
        const std::string told = foreign.wait_line("BOX ");
        EXPECT_NE(told.find("runs build 2.01"), std::string::npos) << told;
        EXPECT_NE(told.find("this one build 0.99-other"), std::string::npos) << told;
        EXPECT_FALSE(foreign.wait_line("FAILED").empty()) << foreign.seen();
        const std::string host_told = host.wait_line("BOX ");
        EXPECT_NE(host_told.find("runs build 0.99-other"), std::string::npos) << host_told;
        EXPECT_EQ(foreign.wait_exit(), 0);
    }

    Child guest({"guest", discovery, name});
    const std::string found = guest.wait_line("FOUND ");
    ASSERT_EQ(found, "FOUND " + address) << guest.seen();
    const std::string joined = guest.wait_line("JOINED ");
    ASSERT_FALSE(joined.empty()) << guest.seen();
    // The joiner knows the host's id and sends to it, not to all.
    EXPECT_EQ(joined.back(), '1') << joined;
    EXPECT_EQ(joined.find(" 0 "), std::string::npos) << joined;
    ASSERT_FALSE(host.wait_line("JOINED").empty()) << host.seen();
    EXPECT_FALSE(guest.wait_line("EXCHANGED").empty()) << guest.seen() << "\n----\n" << host.seen();
    EXPECT_FALSE(host.wait_line("EXCHANGED").empty()) << host.seen();

    // Two players only.
    {
        Child third({"join", address});
        EXPECT_EQ(third.wait_line("BOX "), "BOX That game already has two players.") << third.seen();
        EXPECT_FALSE(third.wait_line("FAILED").empty()) << third.seen();
        EXPECT_EQ(third.wait_exit(), 0);
    }

    guest.kill_now();
    EXPECT_EQ(host.wait_line("BOX "), "BOX Other player has dropped out of game") << host.seen();
    // Back at the title, a game of one machine again.
    EXPECT_EQ(host.wait_line("TITLE "), "TITLE 1 0") << host.seen();
    EXPECT_EQ(host.wait_exit(), 0);
}

TEST(PeerProcesses, TheGuestSeesTheHostGoAndAJoinWhereNoGameIsFails)
{
    const std::string discovery = std::to_string(free_udp_port());
    const std::string name = "Monday skirmish " + std::to_string(getpid());
    Child host({"host", discovery, name});
    const std::string port_line = host.wait_line("PORT ");
    ASSERT_FALSE(port_line.empty()) << host.seen();
    Child guest({"guest", discovery, name});
    ASSERT_FALSE(guest.wait_line("EXCHANGED").empty()) << guest.seen();
    ASSERT_FALSE(host.wait_line("EXCHANGED").empty()) << host.seen();
    host.kill_now();
    EXPECT_EQ(guest.wait_line("BOX "), "BOX Other player has dropped out of game") << guest.seen();
    EXPECT_EQ(guest.wait_line("TITLE "), "TITLE 1 0") << guest.seen();
    EXPECT_EQ(guest.wait_exit(), 0);

    // Nothing listens there any more: the join fails with a box and -1.
    Child late({"join", "127.0.0.1:" + port_line.substr(5)});
    const std::string told = late.wait_line("BOX ");
    EXPECT_NE(told.find("No game answers there"), std::string::npos) << late.seen();
    EXPECT_FALSE(late.wait_line("FAILED").empty()) << late.seen();
}

}  // namespace

namespace {

// Two machines of the demo battle, each in a folder of its own under the
// test's temporary folder, the host's side 0 and the guest's side 1.
class DemoBattleBetweenProcesses : public testing::Test {
protected:
    void SetUp() override
    {
        root_ =
            std::filesystem::path(testing::TempDir()) / ("peer-battle-" + std::to_string(getpid()) + "-" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* machine : {"host", "guest"}) {
            std::filesystem::create_directories(root_ / machine / "savegame");
            std::filesystem::create_directories(root_ / machine / "netsaves");
        }
    }
    // A failed test keeps both machines' folders (their logs name what was refused or dropped).
    void TearDown() override
    {
        if (HasFailure()) {
            std::printf("the machines' folders are kept in %s\n", root_.c_str());
            return;
        }
        std::filesystem::remove_all(root_);
    }

    // Plays parts of the battle between the two processes (with a save on
    // both and a load on the host about save_turn, when it is not 0) and
    // checks that both passed through the same states, in the same order.
    // With from_title, both machines start at their title screens instead,
    // and the guest finds the host's session by its announcement.
    void play(int parts, int save_turn, bool from_title = false)
    {
        std::vector<std::string> extra = {std::to_string(save_turn)};
        const std::string discovery = std::to_string(free_udp_port());
        if (from_title) {
            extra.insert(extra.end(), {"title", "Title walk " + std::to_string(getpid())});
        }
        std::vector<std::string> host_args = {"battle-host", discovery, (root_ / "host").string(),
                                              std::to_string(parts)};
        host_args.insert(host_args.end(), extra.begin(), extra.end());
        host_ = std::make_unique<Child>(host_args);
        const std::string port_line = host_->wait_line("PORT ");
        ASSERT_FALSE(port_line.empty()) << host_->seen();
        std::vector<std::string> guest_args = {"battle-guest",
                                               from_title ? discovery : "127.0.0.1:" + port_line.substr(5),
                                               (root_ / "guest").string(), std::to_string(parts)};
        guest_args.insert(guest_args.end(), extra.begin(), extra.end());
        guest_ = std::make_unique<Child>(guest_args);
        port_ = port_line.substr(5);
        at_host_ = digests_until_done(*host_);
        at_guest_ = digests_until_done(*guest_);
        ASSERT_FALSE(at_host_.empty() || at_host_.back().rfind("DONE", 0) != 0) << host_->seen();
        ASSERT_FALSE(at_guest_.empty() || at_guest_.back().rfind("DONE", 0) != 0) << guest_->seen();
        const std::vector<std::string> host_states = states_passed(at_host_);
        const std::vector<std::string> guest_states = states_passed(at_guest_);
        ASSERT_EQ(host_states.size(), guest_states.size()) << host_->seen() << "\n----\n" << guest_->seen();
        for (std::size_t i = 0; i < host_states.size(); ++i) {
            EXPECT_EQ(host_states[i], guest_states[i]) << "state " << i;
        }
    }

    std::filesystem::path root_;
    std::string port_;  // the host's TCP port
    std::unique_ptr<Child> host_;
    std::unique_ptr<Child> guest_;
    std::vector<std::string> at_host_;
    std::vector<std::string> at_guest_;
};

// The demo battle between two processes over TCP: each side's player gives
// the scripted orders of its parts at its own machine, the other machine
// carries them out with its own state scrambled, and after every message
// both machines hold the same game state. Each player chats meanwhile.
TEST_F(DemoBattleBetweenProcesses, ThreeTurnsStayAlikeAfterEveryMessage)
{
    play(6, 0);
    if (HasFatalFailure()) {
        return;
    }
    // Both parts of three turns: orders of both sides and the ends of their parts.
    EXPECT_GT(at_host_.size(), 20u);
    // The line each player typed into the chat while the other side moved
    // shows in the other's chat with the typist's side.
    EXPECT_EQ(line_seen(*host_, "CHAT Union"), "CHAT Union: Your left flank looks thin today.")
        << host_->seen() << "\n----\n"
        << guest_->seen();
    EXPECT_EQ(line_seen(*guest_, "CHAT Conf."), "CHAT Conf.: Hold the bridge, Sir!") << guest_->seen();
    // Every order either player sent was one the rules take, and came once.
    for (Child* machine : {host_.get(), guest_.get()}) {
        EXPECT_EQ(machine->seen().find("sent an order that the rules refuse"), std::string::npos) << machine->seen();
    }
    EXPECT_EQ(host_->wait_exit(), 0);
    EXPECT_EQ(guest_->wait_exit(), 0);
}

// The whole demo battle: the host saves on both machines as turn 3 begins
// and, a turn later, loads that save, which both machines then play on from;
// both reach the battle's result screen after its last turn in the same state.
TEST_F(DemoBattleBetweenProcesses, TheWholeBattleWithASaveAndALoadOnTheHostEndsAlikeOnBoth)
{
    constexpr int kSaveTurn = 3;
    play(40, kSaveTurn);
    if (HasFatalFailure()) {
        return;
    }
    const std::string saved = line_seen(*host_, "SAVED ");
    const std::string loaded = line_seen(*host_, "LOADED ");
    ASSERT_FALSE(saved.empty()) << host_->seen();
    ASSERT_FALSE(loaded.empty()) << host_->seen();
    // "SAVED <turn> <side> <digest>": the load brought back the turn, the
    // side and the state saved.
    EXPECT_EQ(saved, "SAVED " + std::to_string(kSaveTurn) + " 0 " + saved.substr(saved.rfind(' ') + 1));
    EXPECT_EQ(loaded.substr(6), saved.substr(5)) << "the load brought back another state than the save";
    // The guest saved under the host's name and loaded its own file.
    EXPECT_TRUE(std::filesystem::exists(root_ / "guest" / "netsaves" / "middle.sav"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "host" / "netsaves" / "middle.sav"));
    // The turn saved was played twice: the states after the load repeat the
    // saved one on the guest too.
    const std::string saved_digest = saved.substr(saved.rfind(' ') + 1);
    int seen_on_guest = 0;
    for (const std::string& state : states_passed(at_guest_)) {
        seen_on_guest += state == saved_digest ? 1 : 0;
    }
    EXPECT_GE(seen_on_guest, 2) << "the guest never came back to the saved state";
    // Both at the result screen after the battle's last turn, nobody's part
    // played by the computer.
    EXPECT_EQ(line_seen(*host_, "RESULT "), "RESULT 8 0") << host_->seen();
    EXPECT_EQ(line_seen(*guest_, "RESULT "), "RESULT 8 0") << guest_->seen();
    EXPECT_EQ(at_host_.back().substr(at_host_.back().rfind(' ')), at_guest_.back().substr(at_guest_.back().rfind(' ')));
    EXPECT_EQ(host_->wait_exit(), 0);
    EXPECT_EQ(guest_->wait_exit(), 0);
}

// The walk from both title screens: each player presses Multiplayer and
// chooses the local network in "Select a Session"; the host names the game
// and waits, the guest's list shows the session by its announcement and the
// guest joins it; both go to the battle list, then the battle is played to
// its result with the save and the load, alike on both after every message.
TEST_F(DemoBattleBetweenProcesses, FromBothTitleScreensToTheEndOfTheBattle)
{
    play(40, 3, true);
    if (HasFatalFailure()) {
        return;
    }
    const std::string name = "Title walk " + std::to_string(getpid());
    EXPECT_EQ(line_seen(*host_, "NAMED "), "NAMED " + name) << host_->seen();
    EXPECT_TRUE(line_seen(*guest_, "NAMED ").empty()) << "only the host names the game";
    for (Child* machine : {host_.get(), guest_.get()}) {
        SCOPED_TRACE(machine == host_.get() ? "host" : "guest");
        // The local network chosen: Host at once, Join only with a session.
        EXPECT_EQ(line_seen(*machine, "CHOSEN "), "CHOSEN Local network (TCP/IP)|Host 1|Join 0") << machine->seen();
        // Title, battle list, battle, result.
        EXPECT_EQ(lines_seen(*machine, "SCREEN "),
                  (std::vector<std::string>{"SCREEN 982", "SCREEN 993", "SCREEN 928", "SCREEN 983"}))
            << machine->seen();
        EXPECT_EQ(line_seen(*machine, "RESULT "), "RESULT 8 0") << machine->seen();
    }
    // The guest selected the session found at the host's port and joined it.
    EXPECT_EQ(line_seen(*guest_, "SELECTED "), "SELECTED 0|Join 1") << guest_->seen();
    EXPECT_EQ(line_seen(*guest_, "ANSWERED "), "ANSWERED 3 3 127.0.0.1:" + port_) << guest_->seen();
    EXPECT_EQ(line_seen(*host_, "ANSWERED ").substr(0, 13), "ANSWERED 1 3 ") << host_->seen();
    EXPECT_FALSE(line_seen(*host_, "SAVED ").empty()) << host_->seen();
    EXPECT_FALSE(line_seen(*host_, "LOADED ").empty()) << host_->seen();
    EXPECT_EQ(host_->wait_exit(), 0);
    EXPECT_EQ(guest_->wait_exit(), 0);
}

}  // namespace
