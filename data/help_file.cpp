// The help file's reader and the search of its topics.
#include "data/help_file.h"

#include <algorithm>
#include <cctype>

namespace {

// Reads the help text line by line into topics and finds the topics that hold given words. The
// parser checks each line, then either opens a new topic or hands the line to add_text_line, which
// joins it to the last topic opened. The caller's book is replaced only after the whole content
// has passed, and the first fault ends the reading. The search compares lower-case copies, so case
// matters neither there nor in the test for repeated titles.
std::string fault(const char* name, int line, const std::string& what)
{
    return std::string(name) + ", line " + std::to_string(line) + ": " + what;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    // The characters go through unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The text as read so far for the topic being built.
struct TopicBuild {
    HelpTopic topic;
    int line = 0;  // of its "topic" line
    // This flag and the next are never both set: a blank line turns the first into the second, and
    // a text line does the reverse.
    bool in_paragraph = false;
    bool blank_pending = false;
};

void add_text_line(TopicBuild& b, std::string_view line)
{
    if (line.empty()) {
        // A blank line only notes that a break is due. Blank lines before the first text or after
        // the last therefore leave no trace, and several in a row count as one.
        b.blank_pending = b.blank_pending || b.in_paragraph;
        b.in_paragraph = false;
        return;
    }
    if (b.blank_pending) {
        b.topic.text += "\n\n";
        b.blank_pending = false;
    } else if (b.in_paragraph) {
        // The lines "a", "b", a blank, "- c" and "- d" give "a b", an empty line, then "- c" and
        // "- d" on lines of their own.
        b.topic.text += line.starts_with("- ") ? "\n" : " ";
    }
    b.topic.text += line;
    b.in_paragraph = true;
}

}  // namespace

bool parse_help_file(std::string_view content, const char* name, HelpBook* book, std::string* error)
{
    HelpBook read;
    std::vector<TopicBuild> builds;
    int line_number = 0;
    bool header = true;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        // The last line may lack its newline. A newline at the very end adds no empty line, as the
        // loop stops there.
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        // Taken off before the checks below, where a carriage return would be refused as a control
        // character and would count towards the length.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (static_cast<int>(line.size()) > HELP_LINE_LEN) {
            *error = fault(name, line_number, "a line longer than " + std::to_string(HELP_LINE_LEN) + " characters");
            return false;
        }
        for (const char c : line) {
            // Where char is signed, bytes from 128 up would be negative and slip past the upper
            // limit.
            const auto u = static_cast<unsigned char>(c);
            if ((u < 32 && c != '\t') || u >= 127) {
                *error = fault(name, line_number,
                               "a character of code " + std::to_string(u) + " (only printable ASCII text and tabs)");
                return false;
            }
        }
        // The header's wording is not examined, but its length and characters have been checked
        // above like those of any line.
        if (header) {
            header = false;
            continue;
        }
        if (line.starts_with("topic\t") || line == "topic") {
            // A bare "topic" has 5 characters, and substr(6) would throw; the smaller number gives
            // an empty title, reported below.
            std::string_view title = line.substr(std::min<std::size_t>(line.size(), 6));
            while (!title.empty() && (title.front() == ' ' || title.front() == '\t')) {
                title.remove_prefix(1);
            }
            while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) {
                title.remove_suffix(1);
            }
            if (title.empty()) {
                *error = fault(name, line_number, "a topic without its title");
                return false;
            }
            if (static_cast<int>(title.size()) > HELP_TITLE_LEN) {
                *error =
                    fault(name, line_number, "a title longer than " + std::to_string(HELP_TITLE_LEN) + " characters");
                return false;
            }
            if (static_cast<int>(builds.size()) >= MAX_HELP_TOPICS) {
                *error = fault(name, line_number, "more than " + std::to_string(MAX_HELP_TOPICS) + " topics");
                return false;
            }
            for (const TopicBuild& b : builds) {
                if (lower(b.topic.title) == lower(title)) {
                    *error = fault(name, line_number,
                                   "the title \"" + std::string(title) + "\" was given already on line " +
                                       std::to_string(b.line));
                    return false;
                }
            }
            // Whether a topic has text is known only when the next one starts, so the fault names
            // the earlier topic's line. The last topic is tested after the loop.
            if (!builds.empty() && builds.back().topic.text.empty()) {
                *error = fault(name, builds.back().line, "the topic \"" + builds.back().topic.title + "\" has no text");
                return false;
            }
            TopicBuild b;
            b.topic.title = std::string(title);
            b.line = line_number;
            builds.push_back(std::move(b));
            continue;
        }
        if (builds.empty()) {
            if (line.find_first_not_of(" \t") == std::string_view::npos) {
                continue;
            }
            *error = fault(name, line_number, "text before the first topic");
            return false;
        }
        std::string_view text = line;
        // Only trailing blanks go. Leading ones stay, so an indented "- " does not begin a list
        // item.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        add_text_line(builds.back(), text.find_first_not_of(" \t") == std::string_view::npos ? "" : text);
    }
    // Still set only if not one line was read.
    if (header) {
        *error = std::string(name) + ": the file is empty";
        return false;
    }
    if (builds.empty()) {
        *error = std::string(name) + ": the file holds no topic";
        return false;
    }
    if (builds.back().topic.text.empty()) {
        *error = fault(name, builds.back().line, "the topic \"" + builds.back().topic.title + "\" has no text");
        return false;
    }
    for (TopicBuild& b : builds) {
        read.topics.push_back(std::move(b.topic));
    }
    *book = std::move(read);
    return true;
}

std::vector<int> find_help_topics(const HelpBook& book, std::string_view query)
{
    std::vector<std::string> words;
    const std::string q = lower(query);
    std::size_t pos = 0;
    while (pos < q.size()) {
        // Punctuation parts words as spaces do: "Supply, range?" gives "supply" and "range". A
        // hyphen or an apostrophe stays within its word.
        const std::size_t start = q.find_first_not_of(" \t\r\n,.;:!?\"", pos);
        if (start == std::string::npos) {
            break;
        }
        std::size_t end = q.find_first_of(" \t\r\n,.;:!?\"", start);
        if (end == std::string::npos) {
            end = q.size();
        }
        words.push_back(q.substr(start, end - start));
        pos = end;
    }
    std::vector<int> found;
    // all_of is true for an empty list, so without this test every topic would be found.
    if (words.empty()) {
        return found;
    }
    for (int i = 0; i < static_cast<int>(book.topics.size()); ++i) {
        const std::string title = lower(book.topics[i].title);
        const std::string text = lower(book.topics[i].text);
        const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            // A word also matches inside a longer one, so "art" finds "start". Some words may be
            // in the title and others in the text.
            return title.find(w) != std::string::npos || text.find(w) != std::string::npos;
        });
        if (all) {
            found.push_back(i);
        }
    }
    return found;
}
