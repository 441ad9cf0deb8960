// The reader of the computer player's tuning file.
#include "ai/ai_prefs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"

// Loads the computer player's tuning numbers from a text file into these globals. read_ai_prefs
// finds the file, read_ai_prefs_file loads it whole, and parse_ai_prefs cuts the text into pieces
// that apply_piece matches against the known keys. Values are written as they are met, so a second
// file read without reset_ai_prefs in between is laid over the first.
float ai_global_attack_threshold = 0.0F;
int ai_global_change_chance = 0;
int ai_hq_order_from_global_change_chance = 0;
int ai_group_order_from_hq_change_chance = 0;
int ai_defensive_vp_weight = 10;
int ai_defensive_morale_weight = 15;
LOCAL_STATE(ai_global_attack_threshold);
LOCAL_STATE(ai_global_change_chance);
LOCAL_STATE(ai_hq_order_from_global_change_chance);
LOCAL_STATE(ai_group_order_from_hq_change_chance);
LOCAL_STATE(ai_defensive_vp_weight);
LOCAL_STATE(ai_defensive_morale_weight);

namespace {

// The room of a line read: a longer line goes on as the next piece.
constexpr std::size_t kPieceLength = 498;

// The decimal real at the start of the text; 0 when there is none or it is
// not finite.
double leading_real(std::string_view text)
{
    // strtod needs a terminated string, and a string_view has no terminator; the copy also keeps
    // the number from running on into the text after the piece.
    char buffer[kPieceLength + 1];
    const std::size_t n = text.size() < kPieceLength ? text.size() : kPieceLength;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    // Only a plain decimal number counts: no hexadecimal, infinities or NaN.
    const char* p = buffer;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') {
        ++p;
    }
    const char* q = p;
    if (*q == '+' || *q == '-') {
        ++q;
    }
    // A digit must come first, or right after a sign or point: "-.5" passes, while ".", "inf" and
    // "nan" give 0 before strtod could accept them.
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) {
        return 0.0;
    }
    if (*q == '0' && (q[1] == 'x' || q[1] == 'X')) {
        return 0.0;  // the "0" alone, as a decimal reading stops at the x
    }
    const double value = std::strtod(p, nullptr);
    return std::isfinite(value) ? value : 0.0;
}

int truncated(double value)
{
    // Converting a double outside the int range is undefined, so the bounds are tested before the
    // cast. Within them 12.9 gives 12 and -3.7 gives -3.
    if (value >= 2147483647.0 || value <= -2147483648.0) {
        return 0;
    }
    return static_cast<int>(value);
}

void apply_piece(std::string_view piece)
{
    struct Key {
        const char* text;
        int* whole;
    };
    static const Key kWholeKeys[] = {
        {"global change chance=", &ai_global_change_chance},
        {"hq order from global change chance=", &ai_hq_order_from_global_change_chance},
        {"group order from hq change chance=", &ai_group_order_from_hq_change_chance},
        {"defensive VP weight=", &ai_defensive_vp_weight},
        {"defensive morale weight=", &ai_defensive_morale_weight},
    };
    constexpr std::string_view kThreshold = "global attack threshold=";
    if (piece.starts_with(kThreshold)) {
        const double value = leading_real(piece.substr(kThreshold.size()));
        // The limit lies just under the largest float, so the narrowing cast below stays in range.
        const bool fits = std::fabs(value) <= 3.4e38;
        ai_global_attack_threshold = fits ? static_cast<float>(value) : 0.0F;
        return;
    }
    // No key is the beginning of another, so the order of the table does not affect which one
    // matches.
    for (const Key& k : kWholeKeys) {
        const std::string_view key = k.text;
        if (piece.starts_with(key)) {
            *k.whole = truncated(leading_real(piece.substr(key.size())));
            return;
        }
    }
}

}  // namespace

void parse_ai_prefs(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a newline, end is npos and substr takes all that is left, so a last line needs
        // no line break. A carriage return before the newline stays in the line, and the number
        // simply ends ahead of it.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A line of 1000 characters is applied as pieces of 498, 498 and 4. An empty line passes
        // through once and matches no key.
        do {
            apply_piece(line.substr(0, kPieceLength));
            line = line.size() > kPieceLength ? line.substr(kPieceLength) : std::string_view();
        } while (!line.empty());
    }
}

bool read_ai_prefs_file(const char* path, std::string* error)
{
    std::string content;
    // Parsing starts after the whole file has been read, so a failed read cannot leave half of the
    // values changed.
    if (!read_whole_file(path, &content, error)) {
        return false;
    }
    parse_ai_prefs(content);
    return true;
}

void read_ai_prefs()
{
    const char* path = locate_data_file(AI_PREFS_FILE, FOLDER_SPREAD);
    if (path == nullptr) {
        tarni_log(TRACE_WARNING, "%s not found: the computer player keeps its tuning as it stands", AI_PREFS_FILE);
        return;
    }
    std::string error;
    if (!read_ai_prefs_file(path, &error)) {
        tarni_log(TRACE_WARNING, "%s: %s; the computer player keeps its tuning as it stands", AI_PREFS_FILE,
                  error.c_str());
    }
}

void reset_ai_prefs()
{
    // These repeat the initial values at the variables' definitions; change both together, or a
    // reset will differ from a fresh start.
    ai_global_attack_threshold = 0.0F;
    ai_global_change_chance = 0;
    ai_hq_order_from_global_change_chance = 0;
    ai_group_order_from_hq_change_chance = 0;
    ai_defensive_vp_weight = 10;
    ai_defensive_morale_weight = 15;
}
RESET_ENTRY(reset_ai_prefs);
