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

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A child machine whose printed lines the test reads, each wait bounded.
class Child {
public:
    explicit Child(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all = {PEER_CHILD};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, PEER_CHILD, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fd_ = fds[0];
    }
    ~Child()
    {
        kill_now();
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line that begins with prefix, skipping others; empty after the
    // time is up or when the child ended without it.
    std::string wait_line(const std::string& prefix, int ms = 20000)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (std::size_t nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                seen_ += line + "\n";
                if (line.rfind(prefix, 0) == 0) {
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || fd_ < 0) {
                return {};
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) {
                return {};
            }
            char chunk[512];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The exit status, waiting at most ms; -1 when it did not end.
    int wait_exit(int ms = 20000)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        while (pid_ > 0 && Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            usleep(10000);
        }
        return -1;
    }
    void kill_now()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            (void)waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    const std::string& seen() const { return seen_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::string seen_;
};

// A UDP port of 127.0.0.1 that nothing holds now, for this test's announcement alone.
int free_udp_port()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    (void)bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    (void)getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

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

// The digest lines a child printed ("D ..."), up to its "DONE" line.
std::vector<std::string> digests_until_done(Child& child)
{
    std::vector<std::string> lines;
    for (;;) {
        const std::string line = child.wait_line("D", 60000);  // "D " and "DONE"
        if (line.empty()) {
            return lines;
        }
        lines.push_back(line);
        if (line.rfind("DONE", 0) == 0) {
            return lines;
        }
    }
}

// The lines the child printed so far that begin with prefix, in their order.
std::vector<std::string> lines_seen(const Child& child, const std::string& prefix)
{
    std::vector<std::string> out;
    const std::string& seen = child.seen();
    for (std::size_t at = 0; at < seen.size();) {
        const std::size_t nl = seen.find('\n', at);
        std::string line = seen.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
        at = nl == std::string::npos ? seen.size() : nl + 1;
    }
    return out;
}

// The first of them; empty when none.
std::string line_seen(const Child& child, const std::string& prefix)
{
    const std::vector<std::string> lines = lines_seen(child, prefix);
    return lines.empty() ? std::string() : lines.front();
}

// "D <n> <letter> <digest> <held>": the states a machine passed through, one
// after each message. A message that changes nothing at one machine (a held
// move sent on again with the attack it led to, the other machine's save)
// adds no state; every other state is the same on both, in the same order.
std::vector<std::string> states_passed(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const std::size_t third = line.find(' ', line.find(' ', 2) + 1);
        const std::string digest =
            line.rfind("DONE", 0) == 0 ? line.substr(line.rfind(' ') + 1) : line.substr(third + 1, 16);
        if (out.empty() || out.back() != digest) {
            out.push_back(digest);
        }
    }
    return out;
}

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
    void TearDown() override { std::filesystem::remove_all(root_); }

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
    EXPECT_EQ(line_seen(*host_, "CHAT Union"), "CHAT Union: Your left flank looks thin today.") << host_->seen();
    EXPECT_EQ(line_seen(*guest_, "CHAT Conf."), "CHAT Conf.: Hold the bridge, Sir!") << guest_->seen();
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
