// The demo battle between two processes joined by a serial line: a pair of
// pseudo-terminals with a fake modem on each, the host's answering the call
// that the guest's dials. Each plays its side, the game's state alike on both
// after every message, with a chat line each way and a save and a load in the
// middle; then the cable is pulled in another game and both machines end it
// with the modem's message and go back to the title.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/child_process.h"
#include "net/fake_modem.h"

namespace {

class DemoBattleOverTheLine : public testing::Test {
protected:
    void SetUp() override
    {
        root_ =
            std::filesystem::path(testing::TempDir()) / ("modem-battle-" + std::to_string(getpid()) + "-" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* machine : {"host", "guest"}) {
            std::filesystem::create_directories(root_ / machine / "savegame");
            std::filesystem::create_directories(root_ / machine / "netsaves");
        }
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void start(FakeModemLine& line, int parts, int save_turn)
    {
        ASSERT_TRUE(line.ready());
        host_ = std::make_unique<Child>(std::vector<std::string>{"modem-host", line.port(0), (root_ / "host").string(),
                                                                 std::to_string(parts), std::to_string(save_turn)});
        guest_ = std::make_unique<Child>(std::vector<std::string>{
            "modem-guest", line.port(1), (root_ / "guest").string(), std::to_string(parts), std::to_string(save_turn)});
    }

    std::filesystem::path root_;
    std::unique_ptr<Child> host_;
    std::unique_ptr<Child> guest_;
};

TEST_F(DemoBattleOverTheLine, TheWholeBattleWithAChatASaveAndALoadEndsAlikeOnBoth)
{
    FakeModemLine line(true);
    start(line, 40, 3);
    const std::vector<std::string> at_host = digests_until_done(*host_);
    const std::vector<std::string> at_guest = digests_until_done(*guest_);
    ASSERT_FALSE(at_host.empty() || at_host.back().rfind("DONE", 0) != 0) << host_->seen() << "\n----\n"
                                                                          << guest_->seen();
    ASSERT_FALSE(at_guest.empty() || at_guest.back().rfind("DONE", 0) != 0) << guest_->seen();
    const std::vector<std::string> host_states = states_passed(at_host);
    const std::vector<std::string> guest_states = states_passed(at_guest);
    ASSERT_EQ(host_states.size(), guest_states.size()) << host_->seen() << "\n----\n" << guest_->seen();
    for (std::size_t i = 0; i < host_states.size(); ++i) {
        EXPECT_EQ(host_states[i], guest_states[i]) << "state " << i;
    }
    EXPECT_GT(at_host.size(), 20u);
    // The modems heard the initialisation and the call.
    EXPECT_EQ(line.commands(1), (std::vector<std::string>{"AT&FZEV1T", "ATDT555-0134"}));
    EXPECT_EQ(line.commands(0), (std::vector<std::string>{"AT&FZEV1T", "ATA"}));
    EXPECT_EQ(line_seen(*host_, "CHAT Union"), "CHAT Union: Your left flank looks thin today.") << host_->seen();
    EXPECT_EQ(line_seen(*guest_, "CHAT Conf."), "CHAT Conf.: Hold the bridge, Sir!") << guest_->seen();
    const std::string saved = line_seen(*host_, "SAVED ");
    const std::string loaded = line_seen(*host_, "LOADED ");
    ASSERT_FALSE(saved.empty()) << host_->seen();
    EXPECT_EQ(loaded.substr(6), saved.substr(5)) << host_->seen();
    EXPECT_TRUE(std::filesystem::exists(root_ / "guest" / "netsaves" / "middle.sav"));
    EXPECT_EQ(line_seen(*host_, "RESULT "), "RESULT 8 0") << host_->seen();
    EXPECT_EQ(line_seen(*guest_, "RESULT "), "RESULT 8 0") << guest_->seen();
    EXPECT_EQ(host_->wait_exit(), 0);
    EXPECT_EQ(guest_->wait_exit(), 0);
}

TEST_F(DemoBattleOverTheLine, ACablePulledEndsTheGameOnBothMachinesWithTheModemsMessage)
{
    FakeModemLine line(true);
    start(line, 40, 0);
    // Both are in the game once the first orders were carried out on both.
    ASSERT_FALSE(host_->wait_line("D 3 ").empty()) << host_->seen();
    ASSERT_FALSE(guest_->wait_line("D 3 ").empty()) << guest_->seen();
    line.cut();
    for (Child* machine : {host_.get(), guest_.get()}) {
        SCOPED_TRACE(machine == host_.get() ? "host" : "guest");
        EXPECT_EQ(machine->wait_line("BOX MODEM"),
                  "BOX MODEM ERROR HAS OCCURED In play_mode loop MODEM_ERROR_CONNECTION_LOST Modem Status Code = 0")
            << machine->seen();
        // The game ended here: nobody plays the other side any more.
        EXPECT_FALSE(machine->wait_line("STUCK").empty()) << machine->seen();
        EXPECT_EQ(machine->wait_exit(), 1);
    }
}

}  // namespace
