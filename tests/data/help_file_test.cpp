// The help file: the reader's refusals of damaged files with their lines, the
// paragraphs and lists it builds, the real file's topics, and the search.
#include "data/help_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace std::string_literals;

const char* const kHeader = "Ironvale help\n";

TEST(HelpFile, ADamagedFileIsRefusedWithItsLineAndTheBookKept)
{
    const std::string long_line(HELP_LINE_LEN + 1, 'x');
    const std::string long_title(HELP_TITLE_LEN + 1, 'T');
    std::string many;
    for (int i = 0; i <= MAX_HELP_TOPICS; ++i) {
        many += "topic\tT" + std::to_string(i) + "\ntext\n";
    }
    // An empty topic or a repeated title is reported on its topic line, a bad text line on its
    // own. Blank lines do not count as text. The case with code 0 needs the s suffix, since a
    // plain literal would end at the NUL when made a string. Code 195 is the byte 0xc3 read as
    // unsigned.
    const struct {
        std::string body;  // after the header
        const char* fault;
    } cases[] = {
        {"", "help.txt: the file holds no topic"},
        {"stray words\ntopic\tA\ntext\n", "help.txt, line 2: text before the first topic"},
        {"topic\tA\ntext\ntopic\n", "help.txt, line 4: a topic without its title"},
        {"topic\t   \ntext\n", "help.txt, line 2: a topic without its title"},
        {"topic\tA\n\n\ntopic\tB\ntext\n", "help.txt, line 2: the topic \"A\" has no text"},
        {"topic\tA\ntext\ntopic\tB\n\n", "help.txt, line 4: the topic \"B\" has no text"},
        {"topic\tMorale\ntext\ntopic\tmorale\nmore\n",
         "help.txt, line 4: the title \"morale\" was given already on line 2"},
        {"topic\t" + long_title + "\ntext\n", "help.txt, line 2: a title longer than 48 characters"},
        {"topic\tA\n" + long_line + "\n", "help.txt, line 3: a line longer than 400 characters"},
        {"topic\tA\nte\x01xt\n", "help.txt, line 3: a character of code 1"},
        {"topic\tA\nnul \0 inside\n"s, "help.txt, line 3: a character of code 0"},
        {"topic\tA\ncaf\xc3\xa9\n", "help.txt, line 3: a character of code 195"},
        {many, "help.txt, line 130: more than 64 topics"},
    };
    for (const auto& c : cases) {
        HelpBook book;
        // A topic put in beforehand shows whether a failed parse cleared or partly filled the
        // caller's book.
        book.topics.push_back({"kept", "as it was"});
        std::string error;
        const std::string content = kHeader + c.body;
        EXPECT_FALSE(parse_help_file(content, "help.txt", &book, &error)) << c.fault;
        // Only the start of the message is compared, so a fault may be followed by further detail.
        EXPECT_EQ(error.substr(0, std::string(c.fault).size()), c.fault) << error;
        // Stops here on a wrong count, because the next line indexes the first topic.
        ASSERT_EQ(book.topics.size(), 1u) << c.fault;
        EXPECT_EQ(book.topics[0].title, "kept");
    }
    HelpBook book;
    std::string error;
    // Without even a header line the message differs from that for a header with no topics.
    EXPECT_FALSE(parse_help_file("", "help.txt", &book, &error));
    EXPECT_EQ(error, "help.txt: the file is empty");
}

TEST(HelpFile, LinesRunOnIntoParagraphsAndListItemsStandAlone)
{
    // Mixes both kinds of line end, blank lines before the first topic, and spaces around a title
    // and after a text line.
    const char* content = "header line, not a topic\r\n"
                          "\n"
                          "topic\t  Orders  \r\n"
                          "A unit moves\r\n"
                          "and fights.   \n"
                          "\n"
                          "\n"
                          "- D: dig in\n"
                          "- R: rest\n"
                          "topic\tKeys\n"
                          "F1\n";
    HelpBook book;
    std::string error;
    ASSERT_TRUE(parse_help_file(content, "help.txt", &book, &error)) << error;
    ASSERT_EQ(book.topics.size(), 2u);
    EXPECT_EQ(book.topics[0].title, "Orders");
    // The two text lines join with one space, the two blank lines shrink to one paragraph break,
    // and each item starting with a dash keeps its own line.
    EXPECT_EQ(book.topics[0].text, "A unit moves and fights.\n\n- D: dig in\n- R: rest");
    EXPECT_EQ(book.topics[1].text, "F1");
}

std::string real_help_file()
{
    // Binary mode hands the line ends to the parser unchanged. A file that cannot be opened gives
    // an empty string, which the parser refuses, so the test fails with that message.
    std::ifstream in(std::string(IRONVALE_SOURCE_DIR) + "/gamedata/resources/help.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HelpFile, TheGamesHelpTellsHowToPlayAndItsSearchFindsTheTopics)
{
    HelpBook book;
    std::string error;
    ASSERT_TRUE(parse_help_file(real_help_file(), "help.txt", &book, &error)) << error;
    std::vector<std::string> titles;
    for (const HelpTopic& t : book.topics) {
        titles.push_back(t.title);
    }
    for (const char* wanted : {"How to Play", "The Screens", "Orders", "The Rules Levels", "Supply", "Morale",
                               "The Computer Opponent", "Games Between Players", "Keys"}) {
        EXPECT_NE(std::find(titles.begin(), titles.end(), wanted), titles.end()) << wanted;
    }
    // Turns the found indexes into titles, so the expectations do not depend on where a topic
    // stands in the file.
    auto titles_of = [&](const char* query) {
        std::vector<std::string> found;
        for (const int i : find_help_topics(book, query)) {
            found.push_back(book.topics[static_cast<std::size_t>(i)].title);
        }
        return found;
    };
    // Every word must be held, in either case, by the title or the text; the
    // topics come in the order of the contents.
    EXPECT_EQ(titles_of("OVERSUPPLY"), std::vector<std::string>{"Supply"});
    EXPECT_EQ(titles_of("e-mail hot seat"), std::vector<std::string>{"Games Between Players"});
    EXPECT_EQ(titles_of("advanced"), (std::vector<std::string>{"The Rules Levels", "Night and Day"}));
    const std::vector<std::string> dig = titles_of("dig");
    EXPECT_NE(std::find(dig.begin(), dig.end(), "Orders"), dig.end());
    // Must come before back(), which is undefined on an empty vector.
    ASSERT_FALSE(dig.empty());
    EXPECT_EQ(dig.back(), "Keys");
    // A query without any word finds nothing, rather than every topic.
    EXPECT_TRUE(titles_of("").empty());
    EXPECT_TRUE(titles_of("  , . ").empty());
    // One unknown word is enough to rule out a topic that holds the other.
    EXPECT_TRUE(titles_of("supply zeppelin").empty());
}

}  // namespace
