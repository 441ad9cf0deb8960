// The demo tunes: the project's own scores of public-domain tunes of the
// 1860s, kept as text (tools/tunes/*.txt), turned into standard MIDI files
// that the build renders to Ogg Vorbis with FluidSynth.
//
// A score is lines of "key value...": "tempo" (quarter notes a minute),
// "program" (the melody's General MIDI instrument, 1-based), "bass" (the
// bass line's instrument, 0 none), "drums" (1: a snare on every beat),
// "repeat" (how often the whole plays), and "melody" and "bassline" lines
// of notes, each a name with octave ("C4", "F#3", "Bb4", "R" a rest) and a
// length in eighth notes ("C4:2"). A line whose first word begins with "#"
// is a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The MIDI file of a score text; false with "line N: what is wrong".
bool score_to_midi(const std::string& score, std::vector<std::uint8_t>* midi, std::string* error);
