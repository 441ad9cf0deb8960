// The key=value text files (scenario and saved-game index files, description
// and settings files): the one reader and the matching writer.
//
// The format: each line is a key immediately followed by its value ("level=3");
// keys are matched case-sensitively as line prefixes, in any order, and lines
// that match no key are ignored; a text value is the rest of the line without
// its line end; a pair of side values is written "%d,%d", side 0 first.
//
// A format describes its keys in a table of KeyField entries and hands the
// table to read_keys, which checks every matching line first and only then
// stores the values, so a file with a fault changes nothing.
#pragma once

#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct KeyValueLine {
    int line;  // in the file, from 1
    std::string text;
};

struct KeyValueFile {
    std::string name;  // the file as error texts name it
    std::vector<KeyValueLine> lines;
};

void split_keyvalue_text(std::string_view content, const char* name, KeyValueFile* file);
// False with "File not found: <path>" when the file cannot be read.
bool read_keyvalue_file(const char* path, KeyValueFile* file, std::string* error);

enum class KeyKind {
    Int,         // one whole number
    Pair,        // two whole numbers "a,b", side 0 first
    Text,        // the rest of the line; the last matching line wins
    JoinedText,  // every matching line's text joined in file order (replaces the target)
};

// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): fields kept in reading order; the tables are small
struct KeyField {
    const char* key;  // the line prefix, "=" included
    KeyKind kind;
    int* numbers;  // Int: one int; Pair: two
    char* text;    // Text and JoinedText
    int size;      // of the text field, its terminator included
    int min;
    int max;
    int seen;       // set by read_keys: the number of lines that matched
    int last_line;  // set by read_keys: the last line that matched, 0 for none
};

KeyField key_int(const char* key, int* target, int min = INT_MIN, int max = INT_MAX);
KeyField key_pair(const char* key, int* pair, int min = INT_MIN, int max = INT_MAX);
KeyField key_text(const char* key, char* field, int size);
KeyField key_joined_text(const char* key, char* field, int size);
template <std::size_t N>
KeyField key_text(const char* key, char (&field)[N])
{
    return key_text(key, field, static_cast<int>(N));
}
template <std::size_t N>
KeyField key_joined_text(const char* key, char (&field)[N])
{
    return key_joined_text(key, field, static_cast<int>(N));
}

// Reads every line whose prefix is one of the keys (the longest key wins) into
// its field and counts it in "seen". A value that is not a number, lies outside
// its range or does not fit its text field is a fault: nothing is stored and the
// error names the file, the line and the key.
bool read_keys(const KeyValueFile& file, std::span<KeyField> fields, std::string* error);

// After read_keys, for the formats whose records must hold only values their
// keys accept (so that what is read writes back readable): a number key the
// file lacks, whose value in force lies outside its range, is required; its
// absence is a fault naming the file and the key.
bool check_absent_keys(const KeyValueFile& file, std::span<const KeyField> fields, std::string* error);

// "<file>, line <n>, key "<key>": <what>".
std::string key_fault(const std::string& file, int line, const char* key, const std::string& what);

// Builds a key=value file line by line. A text that would break its line (a line
// end in it) or that has no end within its field is refused; the first fault is
// kept, naming the file, the line and the key.
class KeyValueWriter {
public:
    explicit KeyValueWriter(std::string name) : name_(std::move(name)) {}

    void add_int(const char* key, int value);
    void add_pair(const char* key, const int pair[2]);
    void add_text(const char* key, std::string_view text);
    // A text from a char field of "size" bytes (terminator included).
    void add_field(const char* key, const char* field, int size);
    template <std::size_t N>
    void add_field(const char* key, const char (&field)[N])
    {
        add_field(key, field, static_cast<int>(N));
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }

    // Writes the text to the file (atomically); false with the first fault, and
    // nothing written, when a value was refused.
    bool save(const char* path, std::string* error) const;

private:
    void fault(const char* key, const std::string& what);

    std::string name_;
    std::string text_;
    std::string error_;
    int line_ = 1;
};
