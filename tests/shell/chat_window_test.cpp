// The chat's editing keys, its ring of received lines and who gets a chat.
#include "shell/chat_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/hooks.h"
#include "rules/message_layer.h"

namespace {

// Types the text, a character at a time.
void type(const char* text)
{
    for (const char* c = text; *c; ++c) {
        ChatPrintableChar(*c);
    }
}

// Drains the whole queue, keeping the text of 'K' messages and dropping the rest, so a second call
// returns nothing until something new is sent.
std::vector<std::string> sent_lines()
{
    std::vector<std::string> lines;
    while (!game_message_queue_empty()) {
        const GameMessage m = pop_game_message();
        if (m.type() == 'K') {
            // The text starts at byte 12 and is read up to its terminating zero.
            lines.emplace_back(reinterpret_cast<const char*>(m.bytes + 12));
        }
    }
    return lines;
}

TEST(ChatKeys, EachEditingKeyMovesTheCursorAndKeepsWhatFollowsIt)
{
    struct Case {
        const char* typed;
        std::vector<int> keys;
        const char* line;  // the input line after the keys
        int cursor;
        std::vector<std::string> sent;
    };
    // Typing leaves the cursor behind the last character, at 5 for "hello". Two KEY_LEFT bring it
    // to 3, and KEY_BACKSPACE then removes the 'l' at index 2, leaving "helo" with the cursor at
    // 2. At either end of the line a key with nothing to act on changes nothing.
    const Case cases[] = {
        {"hello", {KEY_HOME}, "hello", 0, {}},
        {"hello", {KEY_HOME, KEY_END}, "hello", 5, {}},
        {"hello", {KEY_LEFT, KEY_LEFT}, "hello", 3, {}},
        {"hi", {KEY_HOME, KEY_LEFT}, "hi", 0, {}},
        {"hi", {KEY_RIGHT}, "hi", 2, {}},
        {"hello", {KEY_HOME, KEY_DELETE}, "ello", 0, {}},
        {"hello", {KEY_DELETE}, "hello", 5, {}},
        // Backspace takes the character before the cursor only.
        {"hello", {KEY_LEFT, KEY_LEFT, KEY_BACKSPACE}, "helo", 2, {}},
        {"hello", {KEY_HOME, KEY_BACKSPACE}, "hello", 0, {}},
        // Enter sends the whole line, whatever the cursor's place.
        {"hello", {KEY_LEFT, KEY_LEFT, KEY_RETURN}, "", 0, {"hello"}},
        {"hello", {KEY_ESCAPE}, "", 0, {}},
        {"", {KEY_UP, KEY_TAB}, "", 0, {}},
    };
    for (const Case& c : cases) {
        // The input line and the message queue outlive a case, so both are reset before typing;
        // otherwise the text would go in at the cursor the last case left.
        reset_chat_window();
        reset_message_layer();
        type(c.typed);
        for (const int key : c.keys) {
            ChatKeyChar(key);
        }
        EXPECT_STREQ(chat_input_line(), c.line) << c.typed;
        EXPECT_EQ(chat_cursor(), c.cursor) << c.typed;
        EXPECT_EQ(sent_lines(), c.sent) << c.typed;
    }
}

TEST(ChatKeys, TypingOverwritesControlCharactersAreRefusedAndThe79thSends)
{
    type("abc");
    ChatKeyChar(KEY_HOME);
    // With the cursor back at 0 the 'X' replaces the 'a' instead of pushing it along, and the
    // cursor moves on to 1.
    type("X");
    EXPECT_STREQ(chat_input_line(), "Xbc");
    // A tab, the delete code and a character beyond ASCII are each refused, leaving both the text
    // and the cursor at 1 as they were.
    ChatPrintableChar('\t');
    ChatPrintableChar(0x7F);
    ChatPrintableChar(0xE9);
    EXPECT_STREQ(chat_input_line(), "Xbc");
    EXPECT_EQ(chat_cursor(), 1);
    reset_chat_window();
    humanside = 1;
    // No Enter is typed here: the 79th character sends the line by itself and empties it.
    const std::string full(79, 'w');
    type(full.c_str());
    EXPECT_STREQ(chat_input_line(), "");
    const GameMessage m = pop_game_message();
    EXPECT_EQ(m.type(), 'K');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.bytes + 12)), full);
    // The 79 characters fill bytes 12 to 90 and the zero takes byte 91, so the sender's side, set
    // to 1 above, comes right after the text at byte 92.
    EXPECT_EQ(static_cast<std::int8_t>(m.bytes[92]), 1);
}

TEST(ChatLines, AFourthLineReplacesTheOldestAndLinesShowOldestFirstWithTheSidesName)
{
    char row[128];
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(chat_line_shown(i, row, sizeof row), "");
    }
    AddChatLine("one", 0);
    AddChatLine("two", 1);
    // Side 7 has no name to show, so this line appears without a prefix, while side 1 gives
    // "Union: ".
    AddChatLine("three", 7);
    AddChatLine("four", 1);
    // Three rows are kept: "four" has pushed out "one", and row 0 is now the oldest line left,
    // "two".
    EXPECT_STREQ(chat_line_shown(0, row, sizeof row), "Union: two");
    EXPECT_STREQ(chat_line_shown(1, row, sizeof row), "three");
    EXPECT_STREQ(chat_line_shown(2, row, sizeof row), "Union: four");
    ClearChatLines();
    EXPECT_STREQ(chat_line_shown(2, row, sizeof row), "");
}

TEST(ChatLines, OnlyGamesBetweenMachinesOverALiveLinkHaveAChat)
{
    struct Case {
        int machines;
        int net;
        int session;
        int available;
    };
    // With two machines in a net game, session types 1 and 2 give no chat and 3 to 5 do. The last
    // row shows that session type 3 is not enough for one machine outside a net game.
    const Case cases[] = {
        {1, 0, 0, 0}, {2, 1, 1, 0}, {2, 1, 2, 0}, {2, 1, 3, 1}, {2, 1, 4, 1}, {2, 1, 5, 1}, {1, 0, 3, 0},
    };
    for (const Case& c : cases) {
        gNumMachines = c.machines;
        net_game = c.net;
        gSessionType = c.session;
        EXPECT_EQ(chat_available(), c.available) << c.session;
    }
}

}  // namespace
