// Whole-file reads, atomic writes and strict number reading for the text formats.
#include "data/text_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/paths.h"

// Moves whole files between disk and memory as raw bytes and turns short pieces of text into
// checked values. Each function reports failure by its return value and writes its result only on
// success, so a caller's earlier content or number survives a failed call. The two file functions
// also fill in an error text, and writing is left to write_file_atomically.
bool read_whole_file(const char* path, std::string* content, std::string* error)
{
    std::FILE* f = open_regular_file(path);
    if (!f) {
        // The overload taking an error code reports trouble through it instead of throwing.
        std::error_code ignored;
        const bool there = path && std::filesystem::exists(path, ignored);
        *error = std::string(there ? "Not a regular file: " : "File not found: ") + (path ? path : "(no name)");
        return false;
    }
    std::string bytes;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before the file is closed.
    const bool failed = std::ferror(f) != 0;
    static_cast<void>(std::fclose(f));  // read only: nothing is lost when closing fails
    if (failed) {
        *error = std::string("Unable to read from file: ") + path;
        return false;
    }
    *content = std::move(bytes);
    return true;
}

bool save_text_file(const char* path, const std::string& text, std::string* error)
{
    std::string reason;
    if (!path || !write_file_atomically(path, text.data(), text.size(), &reason)) {
        *error = std::string("File write problems: ") + (path ? reason : "no file name");
        return false;
    }
    return true;
}

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

bool parse_whole_int(std::string_view text, int* value)
{
    if (parse_plain_digits(text, value)) {
        return true;
    }
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t first_digit = i;
    long long magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checked after each digit, so the sum cannot overflow long long. The one extra lets
        // "-2147483648" through; the same digits without a minus are refused by the range check
        // below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
        ++i;
    }
    if (i == first_digit) {
        return false;
    }
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    if (i != text.size()) {
        return false;
    }
    const long long signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT_MAX || signed_value < INT_MIN) {
        return false;
    }
    *value = static_cast<int>(signed_value);
    return true;
}

bool is_blank_text(std::string_view text)
{
    for (const char c : text) {
        if (c != ' ') {
            return false;
        }
    }
    return true;
}

int field_text_length(const char* field, int size)
{
    // The search stops at size bytes, so an unterminated field is not read past its end.
    const void* end = std::memchr(field, '\0', static_cast<std::size_t>(size));
    return end ? static_cast<int>(static_cast<const char*>(end) - field) : -1;
}
