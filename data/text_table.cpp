// The tab-separated table tokenizer, its row reader and its writer.
#include "data/text_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/text_file.h"

long long leading_integer(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
        negative = line[i] == '-';
        ++i;
    }
    constexpr long long kBeyondEveryId = 1LL << 40;
    long long value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        if (value < kBeyondEveryId) {
            value = value * 10 + (line[i] - '0');
        }
        ++i;
    }
    return negative ? -value : value;
}

bool is_table_row(std::string_view line, const TextRowRule& rule)
{
    if (rule.zero_prefix && line.substr(0, std::strlen(rule.zero_prefix)) == rule.zero_prefix) {
        return true;
    }
    const long long id = leading_integer(line);
    return id >= rule.min_id && id <= rule.max_id;
}

namespace {

// The separators (line ends and tabs) and the line ends among the 16 bytes at
// "at", one bit each, of the n <= 16 bytes that are there.
struct SeparatorBits {
    unsigned any;
    unsigned line_ends;
};
inline SeparatorBits separator_bits(const char* at, std::size_t n)
{
#if defined(__SSE2__)
    if (n == 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i line_ends = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        const __m128i tabs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'));
        return {static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(line_ends, tabs))),
                static_cast<unsigned>(_mm_movemask_epi8(line_ends))};
    }
#endif
    SeparatorBits bits{0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        bits.any |= at[i] == '\n' || at[i] == '\t' ? 1U << i : 0U;
        bits.line_ends |= at[i] == '\n' ? 1U << i : 0U;
    }
    return bits;
}

// The set bits of a 16-bit mask, without a loop or a library call.
int bit_count(unsigned bits)
{
    bits = bits - ((bits >> 1) & 0x5555U);
    bits = (bits & 0x3333U) + ((bits >> 2) & 0x3333U);
    bits = (bits + (bits >> 4)) & 0x0f0fU;
    return static_cast<int>((bits + (bits >> 8)) & 0x1fU);
}

// How many line ends and tabs the text holds.
std::size_t count_line_ends_and_tabs(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += 16) {
        count += static_cast<std::size_t>(
            bit_count(separator_bits(text.data() + i, std::min<std::size_t>(16, text.size() - i)).any));
    }
    return count;
}

// A list whose every piece is one to nine digits alone, "count" of them each
// in min..max: read into values. False, with values unchanged, for anything
// else, which the full reading then reads or refuses.
bool read_plain_list(std::string_view text, int* values, int count, int min, int max)
{
    constexpr int kMaxPlain = 32;
    std::array<int, kMaxPlain> numbers;  // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
    int found = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        int number = 0;
        for (; i < text.size() && i - start < 9; ++i) {
            const auto digit = static_cast<unsigned>(text[i] - '0');
            if (digit > 9) {
                break;
            }
            number = number * 10 + static_cast<int>(digit);
        }
        if (i == start || (i < text.size() && text[i] != ',') || number < min || number > max || found >= count ||
            found >= kMaxPlain) {
            return false;
        }
        numbers[static_cast<std::size_t>(found++)] = number;
        ++i;  // past the ","
    }
    if (found != count) {
        return false;
    }
    std::copy(numbers.begin(), numbers.begin() + count, values);
    return true;
}

}  // namespace

void split_text_table(std::string content, const char* name, const TextRowRule& rule, TextTable* table)
{
    table->name = name ? name : "";
    table->header.clear();
    table->rows.clear();
    table->content = std::make_shared<const std::string>(std::move(content));
    // Every row's fields in one list; each row's view of it is set once the
    // list has stopped growing.
    auto fields_kept = std::make_shared<std::vector<std::string_view>>();
    std::vector<std::string_view>& fields = *fields_kept;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // first field, count
    const std::string& text = *table->content;
    // A line has at most one field more than tabs: the field list is allocated once.
    const std::size_t separators = count_line_ends_and_tabs(text);
    fields.reserve(separators + 1);
    table->rows.reserve(separators / 8 + 1);
    spans.reserve(separators / 8 + 1);

    // One pass over the separators. Lines end at "\n" (a "\r" before it is
    // not part of the line); runs of tabs separate fields; a line that is no
    // row gives its fields back.
    const char* const base = text.data();
    const std::size_t size = text.size();
    std::size_t line_start = 0;
    std::size_t field_start = 0;
    std::size_t first_field = 0;
    int number = 0;
    const auto end_line = [&](std::size_t at) {
        ++number;
        std::size_t line_end = at;
        if (line_end > line_start && base[line_end - 1] == '\r') {
            --line_end;
        }
        const std::string_view line(base + line_start, line_end - line_start);
        if (is_table_row(line, rule)) {
            if (line_end > field_start) {
                fields.emplace_back(base + field_start, line_end - field_start);
            }
            spans.emplace_back(first_field, fields.size() - first_field);
            table->rows.push_back(TextRow{number, static_cast<int>(leading_integer(line)), {}});
        } else {
            fields.resize(first_field);
            if (number == 1) {
                table->header = std::string(line);
            }
        }
        line_start = field_start = at + 1;
        first_field = fields.size();
    };
    for (std::size_t block = 0; block < size; block += 16) {
        const SeparatorBits found = separator_bits(base + block, std::min<std::size_t>(16, size - block));
        for (unsigned bits = found.any; bits != 0; bits &= bits - 1) {
            const std::size_t at = block + static_cast<std::size_t>(__builtin_ctz(bits));
            if ((found.line_ends & bits & (0U - bits)) != 0) {
                end_line(at);
            } else {
                if (at > field_start) {
                    fields.emplace_back(base + field_start, at - field_start);
                }
                field_start = at + 1;
            }
        }
    }
    if (line_start < size) {
        end_line(size);
    }
    for (std::size_t r = 0; r < spans.size(); ++r) {
        table->rows[r].fields = std::span<const std::string_view>(fields.data() + spans[r].first, spans[r].second);
    }
    table->fields = std::move(fields_kept);
}

bool read_text_table(const char* path, const TextRowRule& rule, TextTable* table, std::string* error)
{
    std::string content;
    if (!read_whole_file(path, &content, error)) {
        return false;
    }
    split_text_table(std::move(content), path, rule, table);
    return true;
}

std::string table_fault(const std::string& file, int line, int column, const std::string& what)
{
    return file + ", line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

// ---- RowReader ----

void RowReader::fail(int column, const std::string& what)
{
    if (error_.empty()) {
        error_ = table_fault(table_.name, row_.line, column, what);
    }
}

void RowReader::require_columns(int count)
{
    if (columns() < count) {
        const char* unit = columns() == 1 ? " column" : " columns";
        fail(columns(),
             "missing (the row has " + std::to_string(columns()) + unit + ", it needs " + std::to_string(count) + ")");
    }
}

const std::string_view* RowReader::field(int column)
{
    if (!has(column)) {
        fail(column, "missing");
        return nullptr;
    }
    return &row_.fields[static_cast<std::size_t>(column)];
}

void RowReader::read_int_fully(int column, int& value, int min, int max)
{
    const std::string_view* text = field(column);
    if (!text) {
        return;
    }
    int number = 0;
    if (!parse_whole_int(*text, &number)) {
        fail(column, "\"" + std::string(*text) + "\" is not a whole number");
        return;
    }
    if (number < min || number > max) {
        fail(column, std::to_string(number) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        return;
    }
    value = number;
}

void RowReader::read_text(int column, char* out, int size)
{
    const std::string_view* text = field(column);
    if (!text) {
        return;
    }
    const std::string_view kept = is_blank_text(*text) ? std::string_view("") : *text;
    if (static_cast<int>(kept.size()) >= size) {
        fail(column, "\"" + std::string(*text) + "\" is longer than " + std::to_string(size - 1) + " characters");
        return;
    }
    // A carriage return inside a line would be kept in the text, and no table could be written with it again.
    if (kept.find('\r') != std::string_view::npos) {
        fail(column, "the text holds a carriage return");
        return;
    }
    kept.copy(out, kept.size());
    out[kept.size()] = '\0';
}

void RowReader::read_list(int column, int* values, int count, int min, int max)
{
    const std::string_view* text = field(column);
    if (!text) {
        return;
    }
    constexpr int kShortList = 32;
    if (count > 0 && count <= kShortList && read_plain_list(*text, values, count, min, max)) {
        return;
    }
    // The values wait here until the whole list has been read; the ones past
    // "count" are only counted, for the fault.
    std::array<int, kShortList> short_list;  // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
    std::vector<int> long_list;
    int* numbers = short_list.data();
    if (count > kShortList) {
        long_list.resize(static_cast<std::size_t>(count));
        numbers = long_list.data();
    }
    std::size_t found = 0;
    // A piece's digits and signs, in the buffer when they fit in it.
    constexpr std::size_t kShortPiece = 24;
    std::array<char, kShortPiece> short_piece;  // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
    std::string long_piece;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find(',', start);
        if (end == std::string_view::npos) {
            end = text->size();
        }
        const auto keeps = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
        std::string_view kept;
        if (end - start <= kShortPiece) {
            std::size_t n = 0;
            for (std::size_t i = start; i < end; ++i) {
                const char c = (*text)[i];
                if (keeps(c)) {
                    short_piece[n++] = c;
                }
            }
            kept = std::string_view(short_piece.data(), n);
        } else {
            long_piece.clear();
            for (std::size_t i = start; i < end; ++i) {
                const char c = (*text)[i];
                if (keeps(c)) {
                    long_piece += c;
                }
            }
            kept = long_piece;
        }
        int number = 0;
        if (!parse_whole_int(kept, &number)) {
            fail(column, "\"" + std::string(*text) + "\" is not a list of whole numbers each followed by \",\"");
            return;
        }
        if (number < min || number > max) {
            fail(column, "list value " + std::to_string(number) + " is outside " + std::to_string(min) + ".." +
                             std::to_string(max));
            return;
        }
        if (found < static_cast<std::size_t>(std::max(count, 0))) {
            numbers[found] = number;
        }
        ++found;
        start = end + 1;
    }
    if (found != static_cast<std::size_t>(std::max(count, 0)) || count < 0) {
        fail(column, "\"" + std::string(*text) + "\" holds " + std::to_string(found) + " numbers, the list needs " +
                         std::to_string(count));
        return;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = numbers[i];
    }
}

// ---- TextTableWriter ----

void TextTableWriter::fault(const std::string& what)
{
    if (error_.empty()) {
        error_ = table_fault(name_, line_, column_, what);
    }
}

void TextTableWriter::write_header(std::string_view header)
{
    if (header.empty()) {
        return;
    }
    // A carriage return inside the header is kept as it was read: only a line
    // end would break the table.
    if (header.find('\n') != std::string_view::npos) {
        fault("the header holds a line end");
        return;
    }
    text_.append(header);
    text_ += '\n';
    ++line_;
}

void TextTableWriter::add_int(int value)
{
    text_ += std::to_string(value);
    text_ += '\t';
    ++column_;
}

void TextTableWriter::add_text(const char* field, int size)
{
    const int length = field_text_length(field, size);
    if (length < 0) {
        fault("the text fills its whole field of " + std::to_string(size) + " characters and has no end");
    } else if (std::strpbrk(field, "\t\r\n")) {
        fault("the text \"" + std::string(field) + "\" holds a tab or a line end");
    } else if (length == 0) {
        text_ += ' ';
    } else {
        text_.append(field, static_cast<std::size_t>(length));
    }
    text_ += '\t';
    ++column_;
}

void TextTableWriter::add_list(const int* values, int count)
{
    for (int i = 0; i < count; ++i) {
        text_ += std::to_string(values[i]);
        text_ += ',';
    }
    text_ += '\t';
    ++column_;
}

void TextTableWriter::end_row()
{
    text_ += '\n';
    ++line_;
    column_ = 0;
}

bool TextTableWriter::save(const char* path, std::string* error) const
{
    if (!ok()) {
        *error = error_;
        return false;
    }
    return save_text_file(path, text_, error);
}
