// The text encoding of the e-mail game file: each 100-byte game message is a
// record of two lines of 70 and 64 characters, six bits a character offset by
// ':' so that every character lies between ':' and 'y'.
#pragma once

#include <cstddef>
#include <string>

#include "rules/game_message.h"

inline constexpr int EMAIL_RECORD_CHARS = 134;
inline constexpr int EMAIL_LINE1_CHARS = 70;
inline constexpr int EMAIL_LINE2_CHARS = EMAIL_RECORD_CHARS - EMAIL_LINE1_CHARS;
inline constexpr char EMAIL_CHAR_BASE = ':';

// The 134 characters of one message, without line breaks.
void encode_email_chars(const GameMessage& message, char out[EMAIL_RECORD_CHARS]);
void decode_email_chars(const char in[EMAIL_RECORD_CHARS], GameMessage& out);

// The message as its two lines, each ended by '\n'.
std::string encode_email_record(const GameMessage& message);

// Reads the records of a whole e-mail file held in memory, one at a time.
// Every line must have exactly its length and only the characters that the
// encoding writes (the last character of a record only the four that its two
// bits give); a line may end in "\r\n" as well as "\n".
class EmailRecordReader {
public:
    enum Result { Record, End, Invalid };

    explicit EmailRecordReader(std::string text) : text_(std::move(text)) {}

    // The next record into out; End after the last; Invalid with the fault
    // (naming the line) in error, after which the reader stays at the fault.
    Result next(GameMessage& out, std::string* error);
    int line() const { return line_; }

private:
    bool read_line(char* out, int length, std::string* error);

    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 0;  // lines read so far
};

// Checks a whole file's text: every record well formed. The record count into
// *records; false with the fault, naming the line, in error.
bool check_email_text(const std::string& text, int* records, std::string* error);
