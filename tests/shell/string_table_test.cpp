// The string table: every slot filled from its string id, the quoted texts
// at their slots, and damaged tables refused with the file and line named
// while the texts already in use stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/message_strings.h"
#include "shell/settings_file.h"
#include "shell/string_table.h"

namespace {

// Checks the message table from three sides: how slots map to string ids, which texts the game's
// own table gives, and how escapes and damaged rows are handled. The tests share the process-wide
// message table, so a test that reads texts first calls load_game_table, which points gGameFolder
// at the source tree's gamedata folder and loads the table from there. The damage test instead
// builds whole tables in memory and hands them to parse_message_table under the file name t.txt.
bool load_game_table(std::string* error)
{
    (void)std::snprintf(gGameFolder, sizeof gGameFolder, "%s", IRONVALE_SOURCE_DIR "/gamedata");
    return load_message_table(error);
}

TEST(StringTable, SlotsMapToTheirStringIds)
{
    // The pairs sit where the numbering jumps: slot 162 holds id 163, slot 163 jumps to 659, and
    // slot 164 resumes at 164. Slot 576 still has an id while 577 and -1 give -1, which pins both
    // ends of the range.
    const struct {
        int slot;
        int id;
    } cases[] = {{0, 1},     {162, 163}, {163, 659}, {164, 164}, {260, 435}, {261, 260}, {374, 373},
                 {406, 405}, {407, 416}, {434, 406}, {436, 407}, {449, 611}, {460, 620}, {490, 657},
                 {492, 662}, {540, 711}, {548, 721}, {549, 719}, {576, 747}, {577, -1},  {-1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(string_id_of_slot(c.slot), c.id) << "slot " << c.slot;
    }
    // A set drops duplicates, so its size equals the slot count only if no two slots share an id.
    std::set<int> ids;
    for (int slot = 0; slot < NUM_MESSAGE_SLOTS; ++slot) {
        ids.insert(string_id_of_slot(slot));
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(NUM_MESSAGE_SLOTS));
}

TEST(StringTable, TheGamesTableHoldsTheQuotedTextsAtTheirSlots)
{
    std::string error;
    ASSERT_TRUE(load_game_table(&error)) << error;
    const struct {
        int slot;
        const char* text;
    } cases[] = {
        {STR_ONLY_ONE_COPY, "Only one copy of this program can be run at a time.\n"},
        {STR_VERSION, "Version"},
        {STR_NO_USER_INFO, "Unable to find user info, using defaults"},
        {STR_CANNOT_LOAD_CONFIGURATION, "Unable to load configuration info"},
        {STR_CANNOT_SAVE_CONFIGURATION, "Unable to save configuration info"},
        {STR_HELP_SKIP_INTRO, "-i\tSkip Intro\r\n"},
        {STR_HELP_NO_MUSIC, "-s\tDo not use music\r\n"},
        {STR_TOO_FEW_COLOURS, "This program requires 256 colors to run properly\n\nPlease refer to either the Game "
                              "Manual or Online Manual\nfor further infomation."},
        {492, "Opponent Planning Strategy"},
        {518, "Right Click (RC) - Select this Unit"},
        {STR_UNANTICIPATED_SITUATION, "An unanticipated situation has occurred in"},
        {STR_ASSERTION_FAILED, "Assertion Failed"},
        {STR_ABNORMAL_TERMINATION, "ABNORMAL TERMINATION"},
        {STR_UNABLE_TO_WRITE, "Unable to write to file"},
        {122, "  "},  // string id 123: two blanks
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(message_string(c.slot), c.text) << "slot " << c.slot;
    }
    // Covers the slots not quoted above. The blanks of slot 122 pass, since only an empty text
    // fails.
    for (int slot = 0; slot < NUM_MESSAGE_SLOTS; ++slot) {
        EXPECT_NE(message_string(slot)[0], '\0') << "slot " << slot;
    }
}

TEST(StringTable, EscapesDecode)
{
    std::string text;
    std::string what;
    // After the C++ compiler has read the literal, the decoder sees a backslash and a letter for
    // each escape, and two backslashes before the d that must become one.
    EXPECT_TRUE(decode_string_text("a\\tb\\r\\nc\\\\d", &text, &what));
    EXPECT_EQ(text, "a\tb\r\nc\\d");
    EXPECT_FALSE(decode_string_text("logs\\modem.log", &text, &what));
    EXPECT_EQ(what, "unknown escape \"\\m\"");
    // A backslash as the last character has nothing to escape and is refused too.
    EXPECT_FALSE(decode_string_text("end\\", &text, &what));
}

// A whole table of "text <id>" rows, with one row changed (or dropped when
// the replacement is empty); the row of id 1 is line 2.
std::string table_with(int changed_id, const std::string& row)
{
    std::string content = "strings\n";
    for (int slot = 0; slot < NUM_MESSAGE_SLOTS; ++slot) {
        const int id = string_id_of_slot(slot);
        if (id == changed_id) {
            // The row may itself hold a line break, so one replacement can add two lines to the
            // table.
            content += row.empty() ? "" : row + "\n";
        } else {
            content += std::to_string(id) + "\ttext " + std::to_string(id) + "\n";
        }
    }
    return content;
}

TEST(StringTable, ADamagedTableIsRefusedAndTheTextsInUseStay)
{
    std::string error;
    ASSERT_TRUE(load_game_table(&error)) << error;
    const struct {
        int id;
        std::string row;
        std::string fault;
    } cases[] = {
        {373, "", "t.txt: string id 373 (slot 374) has no text"},
        {5, "5", "t.txt, line 6, column 1: the text is missing"},
        {5, "5\tone\ttwo", "t.txt, line 6, column 1: a tab inside the text (write it as \"\\t\")"},
        {5, "5\tC:\\games\\x", "t.txt, line 6, column 1: unknown escape \"\\g\""},
        {5, "5\t" + std::string(1025, 'a'), "t.txt, line 6, column 1: the text is longer than 1024 characters"},
        {5, "5\tfive\n4\tagain", "t.txt, line 7, column 0: string id 4 was given already on line 5"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parse_message_table(table_with(c.id, c.row), "t.txt", &error)) << c.row;
        EXPECT_EQ(error, c.fault);
        // Still the game's text: a refused table must not replace even the rows that were read
        // before the fault.
        EXPECT_STREQ(message_string(STR_ONLY_ONE_COPY), "Only one copy of this program can be run at a time.\n");
    }
    // No slot has id 0, so nothing is changed or dropped and the table is complete. It replaces
    // the game's texts, and slot 374 now reads "text 373" after its id.
    ASSERT_TRUE(parse_message_table(table_with(0, ""), "t.txt", &error)) << error;
    EXPECT_STREQ(message_string(STR_ONLY_ONE_COPY), "text 373");
}

}  // namespace
