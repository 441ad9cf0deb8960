// The game's own help, kept as text in the game folder: its reader, which
// refuses a damaged file with the file and line of the fault, and the search
// that lists the topics holding the words typed.
//
// The format: the first line is the file's header; after it, a line
// "topic<tab>title" starts a topic and the lines up to the next topic are its
// text. A blank line ends a paragraph; the lines of a paragraph run on into
// one, except that a line beginning with "- " starts a line of its own (a
// list). Lines are plain printable ASCII (tabs allowed); a line ending in a
// carriage return is read without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int MAX_HELP_TOPICS = 64;
inline constexpr int HELP_TITLE_LEN = 48;
inline constexpr int HELP_LINE_LEN = 400;

struct HelpTopic {
    std::string title;
    std::string text;  // paragraphs apart by an empty line, list items on lines of their own
};

struct HelpBook {
    std::vector<HelpTopic> topics;  // in the order of the contents
};

// Reads the help from a file's content; a fault names the file and line, then
// false and the book is unchanged.
bool parse_help_file(std::string_view content, const char* name, HelpBook* book, std::string* error);

// The topics, in the order of the contents, whose title or text holds every
// word of the query (letters in either case); none for a query without words.
std::vector<int> find_help_topics(const HelpBook& book, std::string_view query);
