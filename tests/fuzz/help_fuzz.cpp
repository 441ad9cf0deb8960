// The help file through its reader and its search: a file that reads has
// topics with titles, and the search of a topic's title finds that topic.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/help_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// Gives each input to parse_help_file as the text of a help file and accepts two outcomes: a
// refusal whose error begins with the file's name and which leaves the book empty, or a book whose
// topics find_help_topics can find again by title. The book and the error are built anew in each
// run.
void init_help_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
}

void fuzz_help_input(const std::uint8_t* data, std::size_t size)
{
    HelpBook book;
    std::string error;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    if (!parse_help_file(content, "help.txt", &book, &error)) {
        if (error.rfind("help.txt", 0) != 0) {
            fuzz_failure("a refusal does not name the file");
        }
        if (!book.topics.empty()) {
            fuzz_failure("a refused file left topics");
        }
        return;
    }
    if (book.topics.empty() || static_cast<int>(book.topics.size()) > MAX_HELP_TOPICS) {
        fuzz_failure("a file that reads has no topics, or too many");
    }
    for (int i = 0; i < static_cast<int>(book.topics.size()); ++i) {
        const HelpTopic& t = book.topics[static_cast<std::size_t>(i)];
        if (t.title.empty() || static_cast<int>(t.title.size()) > HELP_TITLE_LEN || t.text.empty()) {
            fuzz_failure("a topic without its title or text");
        }
        bool found = false;
        // Topics may share a title, so index i may stand anywhere among the results.
        for (const int f : find_help_topics(book, t.title)) {
            found = found || f == i;
        }
        // A title of nothing but blanks and these marks, such as "?!", may go unfound; one with
        // any other character, such as "Move?", may not.
        if (!found && t.title.find_first_not_of(" \t,.;:!?\"") != std::string::npos) {
            fuzz_failure("the search of a topic's title does not find it");
        }
    }
}

std::vector<std::string> help_seeds()
{
    std::ifstream in(std::filesystem::path(IRONVALE_SOURCE_DIR) / "gamedata" / "resources" / "help.txt",
                     std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace

const FuzzTarget& help_fuzz_target()
{
    // Static, because the caller keeps a reference to it.
    static const FuzzTarget target{"help", init_help_fuzzing, fuzz_help_input, help_seeds};
    return target;
}
