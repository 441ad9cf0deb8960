// The e-mail file's text encoding and its strict record reader.
#include "net/email_codec.h"

#include <cstdio>

namespace {

// Packs each 100-byte message into 134 characters of six bits and unpacks it again. The reader
// checks the length and characters of both lines before it decodes them, so the decoder itself
// checks nothing. The whole-file check runs the same reader to the end and discards the messages.
char six_bits(int value)
{
    return static_cast<char>(EMAIL_CHAR_BASE + (value & 63));
}

bool is_encoding_char(char c)
{
    return c >= EMAIL_CHAR_BASE && c < EMAIL_CHAR_BASE + 64;
}

// The last character carries only the two low bits of byte 99, shifted up.
bool is_last_char(char c)
{
    // The low four bits must be zero, which leaves the values 0, 16, 32 and 48: ':', 'J', 'Z' and
    // 'j'.
    return is_encoding_char(c) && ((c - EMAIL_CHAR_BASE) & 15) == 0;
}

}  // namespace

void encode_email_chars(const GameMessage& message, char out[EMAIL_RECORD_CHARS])
{
    const std::uint8_t* b = message.bytes;
    // Three bytes become four characters: 12 34 56 in hex gives the values 4, 35, 17 and 22,
    // written ">]KP". The 33 groups cover bytes 0 to 98, and byte 99 takes the last two
    // characters.
    for (std::size_t k = 0; k < 33; ++k) {
        const int b0 = b[3 * k];
        const int b1 = b[3 * k + 1];
        const int b2 = b[3 * k + 2];
        out[4 * k] = six_bits(b0 >> 2);
        out[4 * k + 1] = six_bits(((b0 & 3) << 4) | (b1 >> 4));
        out[4 * k + 2] = six_bits(((b1 & 15) << 2) | (b2 >> 6));
        out[4 * k + 3] = six_bits(b2 & 63);
    }
    out[132] = six_bits(b[99] >> 2);
    out[133] = six_bits((b[99] & 3) << 4);
}

void decode_email_chars(const char in[EMAIL_RECORD_CHARS], GameMessage& out)
{
    for (int i = 0; i < GAME_MESSAGE_SIZE; ++i) {
        // Byte i lies across characters p and p + 1. For i = 1, p is 1: values 35 and 17 give 560
        // | 4 = 564, and the mask below drops the bits of byte 0 to leave 52, hex 34. Byte 99
        // reads characters 132 and 133.
        const int p = 4 * i / 3;
        const int v0 = (in[p] - EMAIL_CHAR_BASE) & 63;
        const int v1 = (in[p + 1] - EMAIL_CHAR_BASE) & 63;
        int byte = 0;
        switch (i % 3) {
        case 0:
            byte = (v0 << 2) | (v1 >> 4);
            break;
        case 1:
            byte = (v0 << 4) | (v1 >> 2);
            break;
        default:
            byte = (v0 << 6) | v1;
            break;
        }
        out.bytes[i] = static_cast<std::uint8_t>(byte & 0xFF);
    }
}

std::string encode_email_record(const GameMessage& message)
{
    char chars[EMAIL_RECORD_CHARS];
    encode_email_chars(message, chars);
    std::string record(chars, EMAIL_LINE1_CHARS);
    record += '\n';
    record.append(chars + EMAIL_LINE1_CHARS, EMAIL_LINE2_CHARS);
    record += '\n';
    return record;
}

bool EmailRecordReader::read_line(char* out, int length, std::string* error)
{
    // Counted before the checks, so that a fault names the line being read.
    ++line_;
    auto fail = [&](const char* why, int line) {
        if (error) {
            char text[160];
            (void)std::snprintf(text, sizeof text, "line %d: %s", line, why);
            *error = text;
        }
        return false;
    };
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) {
        // A record of one line at the end: its fault is on that line.
        return pos_ == text_.size() ? fail("the record's second line is missing", line_ - 1)
                                    : fail("the line has no line break", line_);
    }
    std::size_t stop = end;
    if (stop > pos_ && text_[stop - 1] == '\r') {
        --stop;
    }
    if (stop - pos_ != static_cast<std::size_t>(length)) {
        char why[80];
        (void)std::snprintf(why, sizeof why, "the line has %zu characters, not %d", stop - pos_, length);
        return fail(why, line_);
    }
    for (int i = 0; i < length; ++i) {
        const char c = text_[pos_ + static_cast<std::size_t>(i)];
        // The two line lengths differ, so the length alone tells that this is the record's second
        // line.
        const bool last = length == EMAIL_LINE2_CHARS && i == length - 1;
        if (!(last ? is_last_char(c) : is_encoding_char(c))) {
            char why[80];
            (void)std::snprintf(why, sizeof why, "character %d is not one of the encoding", i + 1);
            return fail(why, line_);
        }
        out[i] = c;
    }
    pos_ = end + 1;
    return true;
}

EmailRecordReader::Result EmailRecordReader::next(GameMessage& out, std::string* error)
{
    if (pos_ >= text_.size()) {
        return End;
    }
    // The first line may already be consumed when the second fails, so both the position and the
    // line count are kept for going back.
    const std::size_t start = pos_;
    const int start_line = line_;
    char chars[EMAIL_RECORD_CHARS];
    if (!read_line(chars, EMAIL_LINE1_CHARS, error) ||
        !read_line(chars + EMAIL_LINE1_CHARS, EMAIL_LINE2_CHARS, error)) {
        // Stay at the faulty record, so that every later call reports it again.
        pos_ = start;
        line_ = start_line;
        return Invalid;
    }
    decode_email_chars(chars, out);
    return Record;
}

// An empty text passes with a count of 0. On a fault the caller's count is left as it was.
bool check_email_text(const std::string& text, int* records, std::string* error)
{
    EmailRecordReader reader(text);
    GameMessage m{};
    int count = 0;
    for (;;) {
        switch (reader.next(m, error)) {
        case EmailRecordReader::Record:
            ++count;
            continue;
        case EmailRecordReader::End:
            if (records) {
                *records = count;
            }
            return true;
        case EmailRecordReader::Invalid:
            return false;
        }
    }
}
