// The "Name Game" dialog and the waiting box, drawn by the ImGui layer and
// answered from its keyboard, each in its own loop.
#include "view/session_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "imgui_script.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "ui/message_box.h"
#include "ui/session_panels.h"

namespace {

// The value the waiting box's callback reports: 1 keeps the box open, 2 closes it as joined and -1
// closes it as failed.
int g_players = 1;
int g_pulls = 0;
std::vector<std::string> g_boxes;  // the texts of the boxes answered

// The steps of a script (wait, type, press, then) are queued first and played once a dialog's own
// loop runs, so each test writes its input before the run_ call it is meant for.
class SessionDialogs : public testing::Test, protected ImguiScript {
protected:
    void SetUp() override
    {
        open_imgui_headless();
        start();
        // The hooks below capture nothing and work on these globals, which outlive a test, so they
        // are set back before each one.
        g_players = 1;
        g_pulls = 0;
        g_boxes.clear();
        // Answers a message box at once with 1 and keeps its text, so a refusal can be checked
        // without a script step for the box.
        host_hooks.scripted_answer = [](int, const char*, const char* text) {
            g_boxes.emplace_back(text);
            return 1;
        };
        // Delivers no message and leaves both arguments untouched; only the number of calls
        // matters to the waiting box tests.
        link_hooks.net_receive_message = [](GameMessage&, int&) { ++g_pulls; };
    }
    void TearDown() override { close_imgui_layer(); }
};

// Each connection type the player reads in the list, its link kind and its
// two buttons as the entry labels and enables them.
TEST(SessionEntries, EachTypeHasItsNameKindAndButtons)
{
    // The kinds are not the list positions: entry 3 has kind 5 and entry 4 has kind 6. Kinds 3 and
    // 4 belong to the provider entries that follow these in the full dialog.
    const struct {
        const char* text;
        const char* first;
        const char* second;
        int kind;
        int first_enabled;
        int second_enabled;
    } cases[] = {
        {"<Select connection type>", "Host", "Join", 0, 0, 0},
        {"Hotseat Game", "Begin", "Join", 1, 1, 0},
        {"Email Game", "Create", "Load", 2, 1, 1},
        {"Online Gaming Service", "Connect", "Join", 5, 1, 0},
        {"Serial Cable or Modem", "Host", "Join", 6, 1, 1},
    };
    // An entry added to the list stops the build until it has a row here, which also keeps the
    // loop's index inside the table.
    static_assert(std::size(cases) == NUM_SESSION_ENTRIES);
    for (int entry = 0; entry < NUM_SESSION_ENTRIES; ++entry) {
        const auto& c = cases[entry];
        SelectSessionPanelModel model;
        model.entry = entry;
        // Reads only the entry set above; the labels and enabled flags compared below are what
        // this call wrote into the model.
        set_session_buttons(&model);
        EXPECT_STREQ(session_entry_text(entry), c.text);
        EXPECT_EQ(session_entry_kind(entry), c.kind) << c.text;
        EXPECT_STREQ(model.first_label, c.first) << c.text;
        EXPECT_EQ(model.first_enabled, c.first_enabled) << c.text;
        EXPECT_STREQ(model.second_label, c.second) << c.text;
        EXPECT_EQ(model.second_enabled, c.second_enabled) << c.text;
    }
    // One past the last entry and -1 are both accepted: the text comes back empty and the kind as
    // 0, not read from outside the list.
    EXPECT_STREQ(session_entry_text(NUM_SESSION_ENTRIES), "");
    EXPECT_EQ(session_entry_kind(-1), 0);
}

TEST_F(SessionDialogs, NameGameTakesTheTypedNameAndRefusesAnEmptyOne)
{
    wait();
    press(KEY_RETURN);  // nothing typed yet: refused, the dialog stays
    wait();
    wait();
    type("Sunday skirmish");
    press(KEY_RETURN);
    // The "#" differs from the typed name, so a match proves the buffer was written. The first
    // Return is refused although "#" is there, so the field does not start from the buffer.
    char name[64] = "#";
    ASSERT_EQ(run_name_game_dialog(name, sizeof name), 0);
    EXPECT_STREQ(name, "Sunday skirmish");
    // Exactly one box: the empty Return raised it, and the Return after the typed name raised no
    // other.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Please enter a name for this game");
}

TEST_F(SessionDialogs, NameGameKeepsAtMost32CharactersAndEscapeCancels)
{
    wait();
    // 26 letters and 10 digits make 36 characters. The first 32 are kept, the letters and 012345,
    // although the buffer has room for 63.
    type("abcdefghijklmnopqrstuvwxyz0123456789");
    press(KEY_RETURN);
    char name[64] = {};
    ASSERT_EQ(run_name_game_dialog(name, sizeof name), 0);
    EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwxyz012345");

    // The first run used up its script, so a new one is begun before the dialog is opened a second
    // time.
    start();
    wait();
    type("x");
    press(KEY_ESCAPE);
    // Five bytes take the terminator along, so the longer name from the first run is cut to
    // "kept". A cancelled dialog must leave the caller's buffer as it was.
    std::memcpy(name, "kept", 5);
    EXPECT_EQ(run_name_game_dialog(name, sizeof name), -1);
    EXPECT_STREQ(name, "kept");
}

TEST_F(SessionDialogs, TheWaitingBoxPullsTheLinkUntilTheOtherPlayerJoinsOrIsCancelled)
{
    // 30 waits of 20 ms come to about 600 ms, room for three pulls 200 ms apart before the join is
    // set.
    for (int i = 0; i < 30; ++i) {
        wait();
    }
    // Runs as a step inside the box's loop, so the join arrives while the box is already open.
    then([] { g_players = 2; });
    EXPECT_EQ(run_waiting_box([] { return g_players; }), 0);
    // About 31 steps of 20 ms: a pull each 200 ms, the last one seeing the join.
    EXPECT_GE(g_pulls, 3);
    // A range and not one number, since the count depends on where the first and last pulls fall
    // within the 200 ms periods.
    EXPECT_LE(g_pulls, 5);

    start();
    // Left at 2 from the first run, the box would close as joined before Escape could be tested.
    g_players = 1;
    wait();
    press(KEY_ESCAPE);
    EXPECT_EQ(run_waiting_box([] { return g_players; }), -1);
}

// The joiner's box: a join that fails (refused, nothing there) closes it with
// -1, and the player may cancel it as the host's.
TEST_F(SessionDialogs, TheJoinersBoxClosesWhenTheJoinFailsAndCanBeCancelled)
{
    // 12 waits are about 240 ms, more than one 200 ms period, so the box has polled while still
    // waiting before the failure is set.
    for (int i = 0; i < 12; ++i) {
        wait();
    }
    then([] { g_players = -1; });
    for (int i = 0; i < 12; ++i) {
        wait();
    }
    EXPECT_EQ(run_waiting_box([] { return g_players; }, "Joining the game..."), -1);
    // The second 12 waits also outlast a period, so the box notices the -1 with steps to spare.
    // Steps left over tell this ending from a script that ran dry, as the result alone might not.
    EXPECT_FALSE(all_played()) << "closed by the failure, not by running out of steps";

    start();
    g_players = 1;
    wait();
    press(KEY_ESCAPE);
    EXPECT_EQ(run_waiting_box([] { return g_players; }, "Joining the game..."), -1);
}

}  // namespace

namespace {

TEST(SelectSession, EachConnectionTypeLabelsAndEnablesItsTwoButtons)
{
    const struct {
        const char* first;
        const char* second;
        int entry;
        int kind;
        int first_enabled;
        int second_enabled;
    } cases[] = {
        {"Host", "Join", 0, 0, 0, 0},    {"Begin", "Join", 1, 1, 1, 0}, {"Create", "Load", 2, 2, 1, 1},
        {"Connect", "Join", 3, 5, 1, 0}, {"Host", "Join", 7, 0, 0, 0},  // outside the list: back to the first entry
    };
    for (const auto& c : cases) {
        SelectSessionPanelModel model;
        model.entry = c.entry;
        set_session_buttons(&model);
        // The kind is looked up from the model after the call and not from the case, so entry 7 is
        // judged by what the call left there.
        EXPECT_EQ(session_entry_kind(model.entry), c.kind) << c.entry;
        EXPECT_STREQ(model.first_label, c.first) << c.entry;
        EXPECT_EQ(model.first_enabled, c.first_enabled) << c.entry;
        EXPECT_STREQ(model.second_label, c.second) << c.entry;
        EXPECT_EQ(model.second_enabled, c.second_enabled) << c.entry;
    }
}

TEST_F(SessionDialogs, SelectSessionCancelledWithEscapeSetsUpNothing)
{
    wait();
    press(KEY_ESCAPE);
    // Starts at -1 so that the 0 expected below shows that a cancelled dialog still writes the
    // kind.
    int kind = -1;
    EXPECT_EQ(run_select_session_dialog(&kind), SESSION_PANEL_CANCEL);
    EXPECT_EQ(kind, 0);
}

}  // namespace

namespace {

// The network link as the dialog sees it, scripted: the providers, whether
// finding starts, the sessions found and how often all was released.
struct FakeDirectory {
    // Nonzero lets start_finding return 0 for success; zero makes it return -1, as for a provider
    // that cannot be used.
    int finding_works = 1;
    // Copied out afresh at each poll, so a test changes what the network shows by replacing this
    // between two steps.
    std::vector<FoundSessionEntry> found;
    int starts = 0;
    int releases = 0;
};
FakeDirectory g_dir;

FoundSessionEntry session(const char* name, const char* address)
{
    FoundSessionEntry e{};
    (void)std::snprintf(e.name, sizeof e.name, "%s", name);
    (void)std::snprintf(e.address, sizeof e.address, "%s", address);
    return e;
}

// Drives the dialog through its step function with the time passed in, so the one-second refresh
// is tested to the millisecond with no window, loop or real waiting.
class SelectSessionSteps : public testing::Test {
protected:
    void SetUp() override
    {
        g_dir = FakeDirectory{};
        // Static because the directory holds only a pointer to this array, which is still needed
        // after SetUp returns.
        static const char* const kProviders[] = {"Local network (TCP/IP)", "Modem"};
        SessionDirectory d;
        d.provider_count = 2;
        d.provider_names = kProviders;
        // An index into kProviders. The providers follow the five fixed entries, so the local
        // network is entry 5 and the modem entry 6.
        d.modem_provider = 1;
        d.start_finding = [](int) {
            ++g_dir.starts;
            return g_dir.finding_works ? 0 : -1;
        };
        d.found_sessions = [](FoundSessionEntry* out, int max) {
            int n = 0;
            for (const FoundSessionEntry& e : g_dir.found) {
                // Sessions beyond the room the caller gives are dropped, and the count returned is
                // of those copied.
                if (n < max) {
                    out[n++] = e;
                }
            }
            return n;
        };
        d.release = [] { ++g_dir.releases; };
        // Set before the dialog opens, since the open dialog already counts the two providers
        // among its seven entries.
        set_session_directory(d);
        open_select_session(&dialog, 5000);
    }
    void TearDown() override { set_session_directory(SessionDirectory{}); }
    void choose(int entry, std::uint32_t now = 5000)
    {
        dialog.model.entry = entry;
        step_select_session(&dialog, now);
    }
    // Presses the second button at the time given, which must end the
    // dialog; the kind and the session or address it answers.
    void join_at(std::uint32_t now, int* kind, std::string* address)
    {
        // A failed ASSERT here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        dialog.model.answer = SESSION_PANEL_SECOND;
        ASSERT_EQ(step_select_session(&dialog, now), 1);
        char chosen[64] = {};
        EXPECT_EQ(finish_select_session(&dialog, kind, chosen, sizeof chosen), SESSION_PANEL_SECOND);
        *address = chosen;
    }
    // Identifies the selection by address, since its index may change at a refresh; gives an empty
    // string when nothing valid is selected.
    const char* selected_address() const
    {
        const int s = dialog.model.session;
        return s >= 0 && s < dialog.session_count ? dialog.sessions[s].address : "";
    }
    SelectSessionDialog dialog;
};

TEST_F(SelectSessionSteps, EveryEntryOfTheListGivesItsLabelsEnabledButtonsAndTimer)
{
    const struct {
        const char* text;
        const char* first;
        const char* second;
        int entry;
        int kind;
        int first_enabled;
        int second_enabled;
        int timer;
    } cases[] = {
        {"<Select connection type>", "Host", "Join", 0, 0, 0, 0, 0},
        {"Hotseat Game", "Begin", "Join", 1, 1, 1, 0, 0},
        {"Email Game", "Create", "Load", 2, 2, 1, 1, 0},
        {"Online Gaming Service", "Connect", "Join", 3, 5, 1, 0, 0},
        {"Serial Cable or Modem", "Host", "Join", 4, 6, 1, 1, 0},
        {"Local network (TCP/IP)", "Host", "Join", 5, 3, 1, 0, 1},
        {"Modem", "Host", "Connect", 6, 4, 1, 1, 1},
    };
    ASSERT_EQ(dialog.model.entry_count, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        choose(c.entry);
        EXPECT_STREQ(dialog.model.entries[c.entry], c.text);
        EXPECT_EQ(dialog.kind, c.kind);
        EXPECT_STREQ(dialog.model.first_label, c.first);
        EXPECT_EQ(dialog.model.first_enabled, c.first_enabled);
        EXPECT_STREQ(dialog.model.second_label, c.second);
        EXPECT_EQ(dialog.model.second_enabled, c.second_enabled);
        EXPECT_EQ(dialog.timer_on, c.timer);
    }
    // Each new entry first releases what the last one held.
    EXPECT_EQ(g_dir.releases, 7);
}

TEST_F(SelectSessionSteps, AProviderThatCannotBeUsedPutsTheListBackToItsFirstEntry)
{
    g_dir.finding_works = 0;
    // The first index after the fixed entries is the first provider.
    choose(NUM_SESSION_ENTRIES);  // the local network
    EXPECT_EQ(dialog.model.entry, 0);
    EXPECT_EQ(dialog.kind, 0);
    EXPECT_EQ(dialog.model.first_enabled, 0);
    EXPECT_EQ(dialog.model.second_enabled, 0);
    EXPECT_EQ(dialog.timer_on, 0);
}

TEST_F(SelectSessionSteps, TheSessionListRefreshesEachSecondAndKeepsItsSelection)
{
    g_dir.found = {session("Alpha", "10.0.0.1:28460"), session("Bravo", "10.0.0.2:28460")};
    choose(NUM_SESSION_ENTRIES, 5000);
    ASSERT_EQ(dialog.model.session_count, 2);
    EXPECT_EQ(dialog.model.second_enabled, 0);  // no session chosen yet
    dialog.model.session = 1;
    step_select_session(&dialog, 5100);
    EXPECT_EQ(dialog.model.second_enabled, 1);
    const int refreshes = dialog.refreshes;

    // Charlie comes in at the front, moving Bravo from index 1 to 2. A selection kept by index
    // would now point at Alpha.
    g_dir.found = {session("Charlie", "10.0.0.3:28460"), session("Alpha", "10.0.0.1:28460"),
                   session("Bravo", "10.0.0.2:28460")};
    // 999 ms after the list was filled at 5000, so one short of due; the step at 6000 is exactly
    // on time.
    step_select_session(&dialog, 5999);
    EXPECT_EQ(dialog.refreshes, refreshes);  // not before the second is up
    step_select_session(&dialog, 6000);
    EXPECT_EQ(dialog.refreshes, refreshes + 1);
    ASSERT_EQ(dialog.model.session_count, 3);
    EXPECT_STREQ(selected_address(), "10.0.0.2:28460");
    EXPECT_STREQ(dialog.model.sessions[dialog.model.session], "Bravo");

    // The session chosen is gone: nothing is selected and Join is disabled.
    g_dir.found = {session("Charlie", "10.0.0.3:28460")};
    step_select_session(&dialog, 7000);
    EXPECT_EQ(dialog.model.session, -1);
    EXPECT_EQ(dialog.model.second_enabled, 0);
    // An address typed for a host the announcement cannot reach joins too.
    (void)std::snprintf(dialog.model.address, sizeof dialog.model.address, "%s", "192.0.2.7:28460");
    step_select_session(&dialog, 7100);
    EXPECT_EQ(dialog.model.second_enabled, 1);
    int kind = 0;
    std::string address;
    // Nothing is selected, so the address answered has to be the typed one.
    ASSERT_NO_FATAL_FAILURE(join_at(7200, &kind, &address));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(address, "192.0.2.7:28460");
}

TEST_F(SelectSessionSteps, TheModemListsItsSessionsOnConnectThenJoins)
{
    g_dir.found = {session("Alpha", "10.0.0.1:28460")};
    choose(NUM_SESSION_ENTRIES + 1);  // the modem
    EXPECT_EQ(dialog.model.show_sessions, 0);
    // Four seconds after the choice, well past a refresh, and Alpha is there to be found, yet the
    // list stays empty.
    step_select_session(&dialog, 9000);
    EXPECT_EQ(dialog.model.session_count, 0);  // no list before "Connect"
    // The second button has two meanings for the modem: the first press connects and lists, and
    // once it reads "Join" a press ends the dialog.
    dialog.model.answer = SESSION_PANEL_SECOND;
    EXPECT_EQ(step_select_session(&dialog, 9100), 0);  // stays open
    EXPECT_EQ(dialog.modem_listed, 1);
    EXPECT_EQ(dialog.model.first_enabled, 0);
    EXPECT_STREQ(dialog.model.second_label, "Join");
    EXPECT_EQ(dialog.model.second_enabled, 0);
    dialog.model.session = 0;
    step_select_session(&dialog, 9200);
    EXPECT_EQ(dialog.model.second_enabled, 1);
    int kind = 0;
    std::string address;
    ASSERT_NO_FATAL_FAILURE(join_at(9300, &kind, &address));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(address, "10.0.0.1:28460");
}

TEST_F(SelectSessionSteps, ADisabledButtonEndsNothingAndCancelReleasesEverything)
{
    choose(NUM_SESSION_ENTRIES);
    dialog.model.answer = SESSION_PANEL_SECOND;  // Join without a session
    EXPECT_EQ(step_select_session(&dialog, 5100), 0);
    // The refused press is cleared back to open, as the dialog goes on running.
    EXPECT_EQ(dialog.model.answer, SESSION_PANEL_OPEN);
    const int releases = g_dir.releases;
    dialog.model.answer = SESSION_PANEL_CANCEL;
    ASSERT_EQ(step_select_session(&dialog, 5200), 1);
    int kind = -1;
    EXPECT_EQ(finish_select_session(&dialog, &kind, nullptr, 0), SESSION_PANEL_CANCEL);
    // Step and finish together release once. Finish also takes a null buffer of size 0 here, as a
    // cancel has no address to give.
    EXPECT_EQ(g_dir.releases, releases + 1);
}

}  // namespace
