// The key=value reader and writer.
#include "data/keyvalue_file.h"

#include <cstring>

#include "data/text_file.h"

// Each line is copied into its own string, so the content may go away once this returns. Lines the
// file object held before are dropped, and a null name becomes an empty one.
void split_keyvalue_text(std::string_view content, const char* name, KeyValueFile* file)
{
    file->name = name ? name : "";
    file->lines.clear();
    for_each_line(content, [&](int number, std::string_view line) {
        file->lines.push_back({number, std::string(line)});
    });
}

// The split runs only after the whole file was read, so a failed read leaves the caller's lines as
// they were.
bool read_keyvalue_file(const char* path, KeyValueFile* file, std::string* error)
{
    std::string content;
    if (!read_whole_file(path, &content, error)) {
        return false;
    }
    split_keyvalue_text(content, path, file);
    return true;
}

// The key is matched as a bare prefix and its value starts right behind it, so the key text must
// carry its own separator. Both min and max are allowed values.
KeyField key_int(const char* key, int* target, int min, int max)
{
    return {key, KeyKind::Int, target, nullptr, 0, min, max, 0, 0};
}

// The pair must point to two ints, since read_keys stores through both; one range serves both
// numbers.
KeyField key_pair(const char* key, int* pair, int min, int max)
{
    return {key, KeyKind::Pair, pair, nullptr, 0, min, max, 0, 0};
}

// The size counts the closing zero, so a field of 8 takes at most 7 characters.
KeyField key_text(const char* key, char* field, int size)
{
    return {key, KeyKind::Text, nullptr, field, size, 0, 0, 0, 0};
}

KeyField key_joined_text(const char* key, char* field, int size)
{
    return {key, KeyKind::JoinedText, nullptr, field, size, 0, 0, 0, 0};
}

std::string key_fault(const std::string& file, int line, const char* key, const std::string& what)
{
    return file + ", line " + std::to_string(line) + ", key \"" + key + "\": " + what;
}

namespace {

constexpr const char* kLineEndInText = "the text holds a carriage return inside its line";

// One sound line waiting to be stored. The value is a view into the KeyValueFile's line, so those
// lines must stay unchanged while matches are held.
struct Match {
    int field;
    int line;
    std::string_view value;
    int numbers[2];
};

// The field whose key is the longest prefix of the line, or -1.
int find_key(std::span<const KeyField> fields, std::string_view line)
{
    int best = -1;
    std::size_t best_length = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t length = std::strlen(fields[i].key);
        // The longest prefix wins whatever the order of the fields: with keys "a" and "ab=", the
        // line "ab=1" goes to the second. Of two equal keys the first is kept, and an empty key
        // never matches.
        if (length > best_length && line.substr(0, length) == fields[i].key) {
            best = static_cast<int>(i);
            best_length = length;
        }
    }
    return best;
}

std::string range_text(const KeyField& f)
{
    return std::to_string(f.min) + ".." + std::to_string(f.max);
}

// Checks one matching line and reads its numbers; an empty text when it is sound.
std::string check_value(const KeyField& f, std::string_view value, Match* match, std::vector<int>* joined_lengths,
                        int index)
{
    switch (f.kind) {
    case KeyKind::Int:
        if (!parse_whole_int(value, &match->numbers[0])) {
            return "\"" + std::string(value) + "\" is not a whole number";
        }
        if (match->numbers[0] < f.min || match->numbers[0] > f.max) {
            return std::to_string(match->numbers[0]) + " is outside " + range_text(f);
        }
        return "";
    case KeyKind::Pair: {
        // The split is at the first comma; all the rest, further commas included, must parse as
        // the second number.
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos || !parse_whole_int(value.substr(0, comma), &match->numbers[0]) ||
            !parse_whole_int(value.substr(comma + 1), &match->numbers[1])) {
            return "\"" + std::string(value) + "\" is not two whole numbers \"side 0,side 1\"";
        }
        for (const int n : match->numbers) {
            if (n < f.min || n > f.max) {
                return std::to_string(n) + " is outside " + range_text(f);
            }
        }
        return "";
    }
    case KeyKind::Text:
        if (static_cast<int>(value.size()) >= f.size) {
            return "the text is longer than " + std::to_string(f.size - 1) + " characters";
        }
        if (value.find('\r') != std::string_view::npos) {
            return kLineEndInText;
        }
        return "";
    case KeyKind::JoinedText: {
        // A stray carriage return would not survive the text's next save.
        if (value.find('\r') != std::string_view::npos) {
            return kLineEndInText;
        }
        // The total runs over all lines of the same key, because each part may fit while the whole
        // does not: in a field of 10, parts of 5 and 4 pass, parts of 6 and 4 are refused.
        int& length = (*joined_lengths)[static_cast<std::size_t>(index)];
        length += static_cast<int>(value.size());
        if (length >= f.size) {
            return "the joined text is longer than " + std::to_string(f.size - 1) + " characters";
        }
        return "";
    }
    }
    return "";
}

}  // namespace

// Works in two passes: every matching line is checked first, and only then are values stored, so a
// fault in the last line leaves all targets and seen counts untouched. Lines that match no key are
// skipped. When a key repeats, the last line wins, except that joined text is appended.
bool read_keys(const KeyValueFile& file, std::span<KeyField> fields, std::string* error)
{
    std::vector<Match> matches;
    std::vector<int> joined_lengths(fields.size(), 0);
    for (const KeyValueLine& line : file.lines) {
        const int index = find_key(fields, line.text);
        if (index < 0) {
            continue;
        }
        const KeyField& f = fields[static_cast<std::size_t>(index)];
        Match match{index, line.line, std::string_view(line.text).substr(std::strlen(f.key)), {0, 0}};
        const std::string fault = check_value(f, match.value, &match, &joined_lengths, index);
        if (!fault.empty()) {
            *error = key_fault(file.name, line.line, f.key, fault);
            return false;
        }
        matches.push_back(match);
    }

    // The counts restart only after all checks passed. Joined text relies on the zero to tell its
    // first part from later ones.
    for (KeyField& f : fields) {
        f.seen = 0;
        f.last_line = 0;
    }
    for (const Match& m : matches) {
        KeyField& f = fields[static_cast<std::size_t>(m.field)];
        switch (f.kind) {
        case KeyKind::Int:
            f.numbers[0] = m.numbers[0];
            break;
        case KeyKind::Pair:
            f.numbers[0] = m.numbers[0];
            f.numbers[1] = m.numbers[1];
            break;
        case KeyKind::Text:
            // The view's copy writes no closing zero, so it is added by hand; check_value has kept
            // room for it.
            m.value.copy(f.text, m.value.size());
            f.text[m.value.size()] = '\0';
            break;
        case KeyKind::JoinedText: {
            // The first part overwrites the field's old text and later ones go on at its end:
            // "abc" then "de" gives used 0, then 3, and "abcde".
            const std::size_t used = f.seen == 0 ? 0 : std::strlen(f.text);
            m.value.copy(f.text + used, m.value.size());
            f.text[used + m.value.size()] = '\0';
            break;
        }
        }
        ++f.seen;
        f.last_line = m.line;
    }
    return true;
}

// Run this after read_keys, which sets the seen counts it relies on. It tests the value already in
// the target, so numbers must be initialised beforehand.
bool check_absent_keys(const KeyValueFile& file, std::span<const KeyField> fields, std::string* error)
{
    for (const KeyField& f : fields) {
        // Text kinds have no range, so their count of 0 skips them.
        const int count = f.kind == KeyKind::Int ? 1 : f.kind == KeyKind::Pair ? 2 : 0;
        for (int n = 0; n < count && f.seen == 0; ++n) {
            if (f.numbers[n] < f.min || f.numbers[n] > f.max) {
                *error = file.name + ", key \"" + f.key + "\": the file lacks the key, and the value in force (" +
                         std::to_string(f.numbers[n]) + ") is outside " + range_text(f);
                return false;
            }
        }
    }
    return true;
}

// ---- KeyValueWriter ----

void KeyValueWriter::fault(const char* key, const std::string& what)
{
    // Only the first fault is kept. Adding may go on afterwards, but save will then refuse.
    if (error_.empty()) {
        error_ = key_fault(name_, line_, key, what);
    }
}

void KeyValueWriter::add_int(const char* key, int value)
{
    text_ += key;
    text_ += std::to_string(value);
    text_ += '\n';
    ++line_;
}

void KeyValueWriter::add_pair(const char* key, const int pair[2])
{
    text_ += key;
    text_ += std::to_string(pair[0]);
    text_ += ',';
    text_ += std::to_string(pair[1]);
    text_ += '\n';
    ++line_;
}

// A faulty text is still appended and counted; the fault is recorded before the count moves on, so
// it names this line.
void KeyValueWriter::add_text(const char* key, std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        fault(key, "the text holds a line end, which would cut it short when read back");
    }
    text_ += key;
    text_.append(text);
    text_ += '\n';
    ++line_;
}

void KeyValueWriter::add_field(const char* key, const char* field, int size)
{
    const int length = field_text_length(field, size);
    if (length < 0) {
        fault(key, "the text fills its whole field of " + std::to_string(size) + " characters and has no end");
        // An empty value stands in, so the key still takes its line in the count.
        add_text(key, "");
        return;
    }
    add_text(key, std::string_view(field, static_cast<std::size_t>(length)));
}

// After any recorded fault nothing is written, and a file already at the path is not touched.
bool KeyValueWriter::save(const char* path, std::string* error) const
{
    if (!ok()) {
        *error = error_;
        return false;
    }
    return save_text_file(path, text_, error);
}
