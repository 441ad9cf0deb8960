// Scores as text to standard MIDI files.
#include "tools/demo_tunes.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

// Parses a score line by line into settings and two note lists, lays the notes out as events at
// absolute ticks, and serialises them as a single-track MIDI file. Melody, bass and drums are
// appended one after the other for every repeat, so the events must be sorted before their ticks
// can become the differences that MIDI stores. The track is built in full before the header,
// because its length precedes it. An eighth note is 240 ticks, hence 480 to the quarter.
constexpr int kTicksPerEighth = 240;

// The pitch is a MIDI note number from 0 to 127, with middle C (C4) at 60.
struct Note {
    int pitch;  // -1 a rest
    int eighths;
};

// The defaults stand for settings a score leaves out. Instruments are kept 1-based as written,
// which leaves 0 free to mean no bass; a bassline is then parsed but not played.
struct Score {
    int tempo = 100;
    int program = 57;
    int bass = 0;
    int drums = 0;
    int repeat = 1;
    std::vector<Note> melody;
    std::vector<Note> bassline;
};

// Splits the token at the colon, then reads letter, optional accidental and one octave digit.
// "Bb4:2" gives 11 - 1 + 12 * 5 = 70 for two eighths. On false the note may be half filled, so the
// caller must discard it.
bool parse_note(const std::string& token, Note* note)
{
    const std::size_t colon = token.find(':');
    const std::string name = token.substr(0, colon);
    note->eighths = 1;
    if (colon != std::string::npos) {
        // stoi throws when there is no number or it overflows; both count as a bad note.
        try {
            note->eighths = std::stoi(token.substr(colon + 1));
        } catch (...) {
            return false;
        }
        if (note->eighths < 1 || note->eighths > 64) {
            return false;
        }
    }
    if (name == "R") {
        note->pitch = -1;
        return true;
    }
    // Semitones above C, indexed from A, because octave numbers change at C and not at A.
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') {
        return false;
    }
    int pitch = steps[name[0] - 'A'];
    std::size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pitch += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one digit must be left, so a missing octave, a second accidental or a two-digit
    // octave is refused.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) {
        return false;
    }
    note->pitch = pitch + 12 * (name[i] - '0' + 1);
    // The top of the range matters: G9 is 127 and passes, G#9 is 128 and does not.
    return note->pitch >= 0 && note->pitch <= 127;
}

// Writes a MIDI variable-length number: 7 bits a byte, highest group first, the top bit set on all
// but the last byte. The groups are collected lowest first and pushed in reverse, so 240 becomes
// 0x81 0x70. Five bytes cover all 32 bits.
void var_length(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0) {
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    }
    while (n > 0) {
        out.push_back(bytes[--n]);
    }
}

// The tick is absolute, counted from the start of the tune; status is the MIDI command with its
// channel, a and b its two data bytes.
struct Event {
    std::uint32_t tick;
    std::uint8_t status, a, b;
};

void add_line(std::vector<Event>& events, const std::vector<Note>& notes, int channel, int velocity,
              std::uint32_t start, std::uint32_t* end)
{
    std::uint32_t t = start;
    for (const Note& n : notes) {
        const std::uint32_t length = static_cast<std::uint32_t>(n.eighths * kTicksPerEighth);
        // A rest adds no events but still moves the time on.
        if (n.pitch >= 0) {
            events.push_back({t, static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(n.pitch),
                              static_cast<std::uint8_t>(velocity)});
            // The note ends 20 ticks early, so that a repeated pitch is released before it is
            // struck again. The shortest note has 240 ticks, so the release stays after the start.
            events.push_back({t + length - 20, static_cast<std::uint8_t>(0x80 | channel),
                              static_cast<std::uint8_t>(n.pitch), 0});
        }
        t += length;
    }
    *end = t;
}

}  // namespace

bool score_to_midi(const std::string& text, std::vector<std::uint8_t>* midi, std::string* error)
{
    Score score;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') {
            continue;
        }
        auto bad = [&](const std::string& what) {
            *error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // Notes are appended, so a melody or bassline may be spread over several lines.
        if (key == "melody" || key == "bassline") {
            std::string token;
            while (words >> token) {
                Note n{};
                if (!parse_note(token, &n)) {
                    return bad("\"" + token + "\" is not a note");
                }
                (key == "melody" ? score.melody : score.bassline).push_back(n);
            }
            continue;
        }
        int value = 0;
        if (!(words >> value)) {
            return bad("\"" + key + "\" wants a number");
        }
        // A known key with a value out of range falls through to the same error as an unknown key.
        if (key == "tempo" && value >= 20 && value <= 300) {
            score.tempo = value;
        } else if (key == "program" && value >= 1 && value <= 128) {
            score.program = value;
        } else if (key == "bass" && value >= 0 && value <= 128) {
            score.bass = value;
        } else if (key == "drums" && (value == 0 || value == 1)) {
            score.drums = value;
        } else if (key == "repeat" && value >= 1 && value <= 8) {
            score.repeat = value;
        } else {
            return bad("\"" + key + " " + std::to_string(value) + "\" is not understood");
        }
    }
    if (score.melody.empty()) {
        *error = "the score has no melody";
        return false;
    }
    std::vector<Event> events;
    std::uint32_t t = 0;
    for (int r = 0; r < score.repeat; ++r) {
        // Both ends start at t, so a bass that is switched off does not affect where the next
        // repeat begins.
        std::uint32_t melody_end = t;
        std::uint32_t bass_end = t;
        add_line(events, score.melody, 0, 100, t, &melody_end);
        if (score.bass) {
            add_line(events, score.bassline, 1, 80, t, &bass_end);
        }
        if (score.drums) {
            // One snare stroke per quarter note, for as long as the melody lasts even if the bass
            // runs longer.
            for (std::uint32_t beat = t; beat < melody_end; beat += 2 * kTicksPerEighth) {
                events.push_back({beat, 0x99, 38, 70});
                events.push_back({beat + 100, 0x89, 38, 0});
            }
        }
        // The next repeat waits for the longer line, which keeps the two from overlapping.
        t = std::max(melody_end, bass_end);
    }
    // Differences of ticks are unsigned and would wrap if an event came before its predecessor.
    // Stability keeps events of the same tick in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });

    std::vector<std::uint8_t> track;
    // MIDI stores the tempo as microseconds per quarter in three bytes: 100 gives 600000, or 09 27
    // C0. The slowest tempo, 20, gives 3000000 and still fits.
    const std::uint32_t us_per_quarter = 60000000u / static_cast<std::uint32_t>(score.tempo);
    for (std::uint8_t b : {std::uint8_t{0}, std::uint8_t{0xFF}, std::uint8_t{0x51}, std::uint8_t{3}}) {
        track.push_back(b);
    }
    track.push_back(static_cast<std::uint8_t>(us_per_quarter >> 16));
    track.push_back(static_cast<std::uint8_t>(us_per_quarter >> 8));
    track.push_back(static_cast<std::uint8_t>(us_per_quarter));
    // The leading 0 is the time difference; MIDI counts programs from 0, so the 1-based number
    // drops by one.
    track.insert(track.end(), {0, 0xC0, static_cast<std::uint8_t>(score.program - 1)});
    if (score.bass) {
        track.insert(track.end(), {0, 0xC1, static_cast<std::uint8_t>(score.bass - 1)});
    }
    std::uint32_t last = 0;
    for (const Event& e : events) {
        var_length(track, e.tick - last);
        last = e.tick;
        track.insert(track.end(), {e.status, e.a, e.b});
    }
    // A beat of silence lets the last note ring out before the end.
    var_length(track, 2 * kTicksPerEighth);
    // The end-of-track event, which the format requires; the silence written just above is its
    // time difference.
    track.insert(track.end(), {0xFF, 0x2F, 0});

    // The output is first touched here, so a score that fails leaves it as it was.
    midi->clear();
    auto put32 = [midi](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) {
            midi->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    for (char c : std::string("MThd")) {
        midi->push_back(static_cast<std::uint8_t>(c));
    }
    put32(6);
    // Format 0, one track, and 480 ticks to the quarter as two bytes, 01 E0.
    midi->insert(midi->end(), {0, 0, 0, 1, static_cast<std::uint8_t>((kTicksPerEighth * 2) >> 8),
                               static_cast<std::uint8_t>(kTicksPerEighth * 2)});
    for (char c : std::string("MTrk")) {
        midi->push_back(static_cast<std::uint8_t>(c));
    }
    put32(static_cast<std::uint32_t>(track.size()));
    midi->insert(midi->end(), track.begin(), track.end());
    return true;
}
