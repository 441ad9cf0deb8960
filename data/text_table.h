// The tab-separated text tables that every table file of the game uses (rule
// tables, map, label, unit, organisation and leader files): the one tokenizer,
// a reader of a row's fields that reports the file, line and column of a fault,
// and the matching writer.
//
// The format: a file of lines; a line is a row when its leading integer lies in
// the table's id range (other lines - titles, headings, blank lines - are
// skipped); fields are separated by tabs, a run of tabs counting as one, so a
// field is never empty; column 0 is the row's id; a list field holds numbers
// each followed by ","; the first line, when it is not a row, is the file's
// header, kept to be written back. Columns are counted from 0.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_file.h"

// Which lines of a table are rows.
struct TextRowRule {
    int min_id;
    int max_id;
    // A line beginning with this text is a row too, of id 0 ("0000" in the
    // terrain-effect table, "0" in the map hex file); null for none.
    const char* zero_prefix = nullptr;
};

struct TextRow {
    int line;  // in the file, from 1
    int id;    // the line's leading integer
    // Views of the table's content, valid while the table (or a copy of it) lives.
    std::span<const std::string_view> fields;
};

struct TextTable {
    std::string name;    // the file as error texts name it
    std::string header;  // the first line when it is not a row, else empty
    std::vector<TextRow> rows;
    // The text the fields view and the list of every row's fields, shared by
    // copies of the table.
    std::shared_ptr<const std::string> content;
    std::shared_ptr<const std::vector<std::string_view>> fields;
};

// The line's leading integer as a plain decimal conversion reads it: leading
// blanks skipped, an optional sign, digits up to the first non-digit; 0 when
// there are none. Far too large values come out beyond every id range.
long long leading_integer(std::string_view line);

// True when the line is a row of a table with this rule.
bool is_table_row(std::string_view line, const TextRowRule& rule);

// Splits a file's content into its header and rows; the table keeps the content.
void split_text_table(std::string content, const char* name, const TextRowRule& rule, TextTable* table);

// Reads and splits a file; false with "File not found: <path>" when it cannot be read.
bool read_text_table(const char* path, const TextRowRule& rule, TextTable* table, std::string* error);

// "<file>, line <n>, column <c>: <what>", the form of every table fault.
std::string table_fault(const std::string& file, int line, int column, const std::string& what);

// Reads the fields of one row. Each read that fails keeps the first fault (file,
// line, column and what is wrong) and leaves its target unchanged; a caller
// reads every field it wants and then asks ok().
class RowReader {
public:
    RowReader(const TextTable& table, const TextRow& row) : table_(table), row_(row) {}

    int columns() const { return static_cast<int>(row_.fields.size()); }
    bool has(int column) const { return column >= 0 && column < columns(); }

    // A fault unless the row has at least this many columns; names the first missing one.
    void require_columns(int count);

    // A whole number in min..max.
    void read_int(int column, int& value, int min, int max)
    {
        // Most fields are one to nine digits alone and in range: read here, the
        // rest (and every fault) by the full reading.
        int number = 0;
        if (has(column) && parse_plain_digits(row_.fields[static_cast<std::size_t>(column)], &number) &&
            number >= min && number <= max) {
            value = number;
            return;
        }
        read_int_fully(column, value, min, max);
    }
    // A text into a char field of "size" bytes, its terminator included; a text
    // that does not fit is a fault, a field of blanks reads as an empty text.
    void read_text(int column, char* field, int size);
    template <std::size_t N>
    void read_text(int column, char (&field)[N])
    {
        read_text(column, field, static_cast<int>(N));
    }
    // A list of exactly "count" numbers, each in min..max. Each piece keeps only
    // its digits and "-" signs before it is read.
    void read_list(int column, int* values, int count, int min, int max);

    // Records a fault the caller found in the row's values.
    void fail(int column, const std::string& what);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int line() const { return row_.line; }

private:
    const std::string_view* field(int column);
    void read_int_fully(int column, int& value, int min, int max);

    const TextTable& table_;
    const TextRow& row_;
    std::string error_;
};

// Reads every row of a table with read_row (row reader, new row), in file
// order; the table is replaced only when every row reads, else false with
// the first fault.
template <class Row, class ReadRow>
bool read_rows(const TextTable& text, std::vector<Row>* table, ReadRow read_row, std::string* error)
{
    std::vector<Row> rows;
    rows.reserve(text.rows.size());
    for (const TextRow& source : text.rows) {
        RowReader r(text, source);
        Row row{};
        read_row(r, row);
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        rows.push_back(row);
    }
    *table = std::move(rows);
    return true;
}

// Writes a table in the same format: each value followed by one tab, each row
// ended by "\n". It never writes an empty field (that would shift every later
// column when read back): an empty text is written as one blank. A text that
// does not fit its field, or that holds a tab or a line end, is refused and the
// first such fault kept, naming the file, line and column.
class TextTableWriter {
public:
    explicit TextTableWriter(std::string name) : name_(std::move(name)) {}

    // The kept header, written as the first line; nothing when it is empty.
    void write_header(std::string_view header);
    void add_int(int value);
    // A text from a char field of "size" bytes (terminator included).
    void add_text(const char* field, int size);
    template <std::size_t N>
    void add_text(const char (&field)[N])
    {
        add_text(field, static_cast<int>(N));
    }
    void add_list(const int* values, int count);
    void end_row();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }

    // Writes the text to the file (atomically); false with the first fault, and
    // nothing written, when a value was refused.
    bool save(const char* path, std::string* error) const;

private:
    void fault(const std::string& what);

    std::string name_;
    std::string text_;
    std::string error_;
    int line_ = 1;
    int column_ = 0;
};
