// The editor's text helpers.
#include "editor/editor_text.h"

#include <climits>
#include <cstring>

// Reads the number at the start of a text and copies text into fixed fields; a null text counts as
// empty in both.
int leading_int(const char* text)
{
    if (!text) {
        return 0;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping at each digit keeps long digit runs from overflowing the long long:
        // "-9999999999" gives -2147483647.
        if (value > INT_MAX) {
            value = INT_MAX;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

void copy_field(char* out, std::size_t size, const char* text)
{
    if (size == 0) {
        return;
    }
    const std::size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) {
        std::memcpy(out, text, n);
    }
    out[n] = 0;
}
