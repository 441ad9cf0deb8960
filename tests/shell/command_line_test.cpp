// The command line: switches after '-' or '/', combined, in either case, the
// later switch adding to the earlier, and the help.
#include <gtest/gtest.h>

#include <string>

#include <cstdio>

#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/vok/casualties.h"
#include "shell/command_line.h"
#include "shell/settings_file.h"
#include "shell/string_table.h"

namespace {

// The switches as one text of letters, in a fixed order, for comparing.
std::string switches()
{
    // The letters stand for the resulting settings, not for the switches typed: "-s" alone sets
    // three of them and reads "SMP". They are added in this order whatever the order on the
    // command line, so an expected text must follow it too.
    std::string s;
    s += command_line_skip_intro ? "i" : "";
    s += command_line_no_sound ? "S" : "";
    s += command_line_no_music ? "M" : "";
    s += command_line_no_speech ? "P" : "";
    s += command_line_no_videos ? "v" : "";
    s += command_line_combat_log ? "c" : "";
    s += command_line_trace_log ? "f" : "";
    s += command_line_no_modem_log ? "m" : "";
    // This flag works the other way round from the others: it is 1 by default and "-a" clears it,
    // so the letter is added when it is zero.
    s += command_line_ai_move_costs ? "" : "a";
    s += gForceLeaderHits ? "d" : "";
    s += command_line_help_asked ? "?" : "";
    return s;
}

TEST(CommandLine, SwitchesAsTheParserReadsThem)
{
    // A mark needs no blank before it, so "-i-s" holds two switches, but a doubled mark as in
    // "--i" yields none. An unknown letter such as 'Q' is passed over without an effect.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"-i", "i"},
        {"/i", "i"},
        {"-I", "i"},
        {"-Q", ""},
        {"-i -s", "iSMP"},
        {"-i-s", "iSMP"},
        {"/i /s", "iSMP"},
        {"-is", "i"},  // only the first letter after the mark counts
        {"-i -", "i"},  // a trailing mark does nothing
        {"-", ""},
        {"--i", ""},
        {"i s v", ""},  // text after no mark is ignored
        {"-p", "P"},    // speech only: the effects and music stay
        {"-x", "SMP"},
        {"-l", "cfm"},
        {"-c", "c"},
        {"-f", "f"},
        {"-m", "m"},
        {"-a -d", "ad"},
        {"-v -V", "v"},
        {"-?", "?"},
        {"-H", "?"},
        {"-p -s", "SMP"},  // the later switch adds to the earlier
    };
    for (const auto& c : cases) {
        // The rows need no reset between them, because each parse first puts the switches back to
        // their starting values.
        parse_command_line(c.line);
        EXPECT_EQ(switches(), c.expected) << "command line \"" << c.line << "\"";
    }
}

TEST(CommandLine, EachParseStartsFromTheResetValues)
{
    parse_command_line("-a -d -l -i");
    parse_command_line("-v");
    EXPECT_EQ(switches(), "v");
    EXPECT_EQ(command_line_ai_move_costs, 1);
}

TEST(CommandLine, ArgumentsJoinWithBlanksAsOneLine)
{
    // The arguments are writable arrays because argv holds plain char pointers, which string
    // literals may not be assigned to. The program's own name, argv[0], is left out of the joined
    // line.
    char program[] = "ironvale";
    char first[] = "-i";
    char second[] = "/s";
    char* argv[] = {program, first, second};
    EXPECT_EQ(join_arguments(3, argv), "-i /s");
    parse_command_line(join_arguments(3, argv).c_str());
    EXPECT_EQ(switches(), "iSMP");
}

TEST(CommandLine, LanguageWithoutItsResourcesLeavesTheProgramsOwn)
{
    parse_command_line("-2");
    // The digit is itself the switch, and its number is kept even though no resources are found
    // for that language.
    EXPECT_EQ(command_line_language, 2);
    EXPECT_STREQ(ResourceInst, "");
}

TEST(CommandLine, HelpListsTheSwitchesAsTheyWork)
{
    (void)std::snprintf(gGameFolder, sizeof gGameFolder, "%s", IRONVALE_SOURCE_DIR "/gamedata");
    std::string error;
    ASSERT_TRUE(load_message_table(&error)) << error;
    const std::string help = command_line_help_text();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the help begins with exactly this text. The checks after it accept their lines
    // anywhere.
    EXPECT_EQ(help.rfind("Version 1.01\r\n\r\nValid Command Line Options  (Preceded by '-' or '/')\r\n     \r\n"
                         "-i\tSkip Intro\r\n-s\tDo not use music\r\n-x\tDo not use sound effects and speech\r\n"
                         "-p\tDo not use speech\r\n-m\tDon't create modem.log\r\n",
                         0),
              0u);
    EXPECT_NE(help.find("-c\tWrite combat.log\r\n"), std::string::npos);
    EXPECT_NE(help.find("-f\tWrite tarni.log and ai.log\r\n"), std::string::npos);
    EXPECT_NE(help.find("-m\tDon't create modem.log\r\n"), std::string::npos);
    show_command_line_help();
    // Stops the test here if no box was recorded, since the lines below read the first entry.
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].caption, "A Message");
    EXPECT_EQ(shown_system_boxes()[0].text, help);
}

TEST(CommandLine, RuleSwitchesOfOneMachineAreClearedForAGameBetweenTwo)
{
    parse_command_line("-a -d -i");
    // Returns 1 when it had a rule switch to clear and 0 when none was set, as the second call
    // shows. "-i" is not a rule switch and stays.
    EXPECT_EQ(clear_local_rule_switches(), 1);
    EXPECT_EQ(switches(), "i");
    EXPECT_EQ(clear_local_rule_switches(), 0);
}

}  // namespace
