// Plain text files of the data folders: whole-file reads, atomic writes, line
// splitting and the strict number reading that the table and key=value readers share.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file as bytes. False with "File not found: <path>" when it
// cannot be opened or read.
bool read_whole_file(const char* path, std::string* content, std::string* error);

// Writes the text through a temporary file renamed into place; false with the
// reason ("File write problems: ...") when that fails.
bool save_text_file(const char* path, const std::string& text, std::string* error);

// Calls visit(line_number, line) for every line, numbered from 1, without its
// line end ("\n" or "\r\n"). A last line without a line end counts; an empty
// content has no lines.
template <class Visit>
void for_each_line(std::string_view content, Visit&& visit)
{
    int number = 0;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        visit(++number, line);
    }
}

// One to nine digits alone (no sign, no blanks), which cannot overflow: true
// with their value, false for anything else. The common case of the readers.
inline bool parse_plain_digits(std::string_view text, int* value)
{
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int number = 0;
    for (const char c : text) {
        const auto digit = static_cast<unsigned>(c - '0');
        if (digit > 9) {
            return false;
        }
        number = number * 10 + static_cast<int>(digit);
    }
    *value = number;
    return true;
}

// A whole decimal integer: optional blanks, an optional sign, at least one
// digit, optional blanks, and nothing else. False for anything else and for a
// value outside the range of int.
bool parse_whole_int(std::string_view text, int* value);

// True when the text consists of blanks only (or is empty).
bool is_blank_text(std::string_view text);

// The length of a text held in a char field of "size" bytes, or -1 when the
// field holds no terminator.
int field_text_length(const char* field, int size);
