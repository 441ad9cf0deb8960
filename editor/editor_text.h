// Small text helpers the editor's dialogs share: the number an edit's text
// starts with, and a bounded copy into a fixed field.
#pragma once

#include <cstddef>

// The integer the text starts with after leading blanks, with an optional
// minus sign; 0 when it starts with no digit. Values beyond the int's range
// are clamped.
int leading_int(const char* text);

// Copies at most size - 1 characters and always terminates.
void copy_field(char* out, std::size_t size, const char* text);
