// The demo sound effects, made from noise, tones and envelopes with a fixed seed.
#include "tools/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/paths.h"
#include "platform/wav_file.h"

namespace {

// Synthesises each demo effect as floating-point samples, scales it to 16-bit integers and writes
// it out as a WAV file. An effect maker takes a silent buffer, which fixes the length, mixes
// bursts, tones or brass notes into it by addition, and hands it to finish, which sets the
// loudness. The writer walks the table of file names and makers and calls them in turn. Times are
// in seconds until a helper turns them into sample indexes. The makers share no state: those that
// need noise own a generator with its own seed.
constexpr double kPi = 3.14159265358979323846;

// A linear congruential generator that relies on unsigned wrap-around at 32 bits. The same seed
// gives the same sequence on every run.
struct Noise {
    std::uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator, and maps the remaining
        // 24 to the range from -1 up to but not including 1.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

std::vector<double> silence(double seconds)
{
    // The fraction of a sample is cut off: 0.45 s gives 9922 samples, not 9922.5.
    return std::vector<double>(static_cast<std::size_t>(seconds * DEMO_SOUND_RATE), 0.0);
}

// Adds a burst of filtered noise with a sharp attack and an exponential decay.
void add_burst(std::vector<double>& out, double at, double decay, double gain, double smooth, Noise& noise)
{
    const std::size_t start = static_cast<std::size_t>(at * DEMO_SOUND_RATE);
    double low = 0;
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = static_cast<double>(i - start) / DEMO_SOUND_RATE;
        const double env = std::exp(-t / decay);
        // The envelope falls below 0.001 after about 6.9 decays, so a decay of 0.06 s ends the
        // burst after some 0.41 s.
        if (env < 0.001) {
            break;
        }
        // A one-pole low-pass filter: a smooth near 1 follows the noise and sounds bright, a small
        // one such as 0.02 leaves a dull rumble.
        low += (noise.next() - low) * smooth;
        out[i] += low * env * gain;
    }
}

// Adds a tone whose pitch falls from f0 to f1, with a decay.
void add_tone(std::vector<double>& out, double at, double length, double f0, double f1, double gain, double decay)
{
    const std::size_t start = static_cast<std::size_t>(at * DEMO_SOUND_RATE);
    // A tone that would run past the buffer is cut there, before its release has faded it out.
    const std::size_t end = std::min(out.size(), start + static_cast<std::size_t>(length * DEMO_SOUND_RATE));
    double phase = 0;
    for (std::size_t i = start; i < end; ++i) {
        const double t = static_cast<double>(i - start) / DEMO_SOUND_RATE;
        const double f = f0 + (f1 - f0) * t / length;
        // The phase is summed sample by sample because the pitch slides; sin(2 * pi * f * t) with
        // a changing f would sweep at the wrong rate.
        phase += 2 * kPi * f / DEMO_SOUND_RATE;
        // Ramps of 10 ms in and 20 ms out keep the tone from starting or stopping with a click.
        const double attack = std::min(1.0, t / 0.01);
        const double release = std::min(1.0, (length - t) / 0.02);
        out[i] += std::sin(phase) * gain * attack * release * std::exp(-t / decay);
    }
}

// A brass note: the first harmonics of the pitch with a soft attack.
void add_brass(std::vector<double>& out, double at, double length, double f, double gain)
{
    const std::size_t start = static_cast<std::size_t>(at * DEMO_SOUND_RATE);
    const std::size_t end = std::min(out.size(), start + static_cast<std::size_t>(length * DEMO_SOUND_RATE));
    for (std::size_t i = start; i < end; ++i) {
        const double t = static_cast<double>(i - start) / DEMO_SOUND_RATE;
        const double env = std::min(1.0, t / 0.03) * std::min(1.0, (length - t) / 0.04);
        double v = 0;
        for (int h = 1; h <= 5; ++h) {
            // The pitch is constant here, so the phase can come straight from t. Higher harmonics
            // are weaker: the first weighs 0.77, the fifth 0.15.
            v += std::sin(2 * kPi * f * h * t) / (h * 1.3);
        }
        out[i] += v * env * gain;
    }
}

std::vector<std::int16_t> finish(const std::vector<double>& samples)
{
    // Starting above zero keeps the division below defined when every sample is silent.
    double peak = 1e-9;
    for (double v : samples) {
        peak = std::max(peak, std::abs(v));
    }
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The loudest sample lands at 26000 of the possible 32767, so gains matter only relative
        // to each other within one effect. With a peak of 2.0, a sample of 1.0 becomes 13000.
        out[i] = static_cast<std::int16_t>(samples[i] / peak * 26000.0);
    }
    return out;
}

std::vector<std::int16_t> volley()
{
    std::vector<double> s = silence(1.6);
    Noise noise{11};
    for (int shot = 0; shot < 14; ++shot) {
        // Shots start between 0.02 and 0.47 s, with decays of 0.06 to 0.10 s and gains of 0.4 to
        // 0.8, so they overlap into a ragged volley.
        add_burst(s, 0.02 + 0.5 * (noise.next() + 1) * 0.45, 0.06 + 0.02 * (noise.next() + 1), 0.6 + 0.2 * noise.next(),
                  0.5, noise);
    }
    add_burst(s, 0.05, 0.5, 0.25, 0.05, noise);  // the rolling echo
    return finish(s);
}

std::vector<std::int16_t> cannon()
{
    std::vector<double> s = silence(2.0);
    Noise noise{23};
    // The boom slides from 70 to 35 Hz; the bursts add a short blast and a long, duller rumble.
    add_tone(s, 0.0, 1.6, 70, 35, 1.0, 0.45);
    add_burst(s, 0.0, 0.25, 0.9, 0.15, noise);
    add_burst(s, 0.02, 1.0, 0.3, 0.02, noise);
    return finish(s);
}

std::vector<std::int16_t> drums()
{
    std::vector<double> s = silence(1.8);
    Noise noise{37};
    // A march beat: two strokes, a roll, and a closing stroke.
    const double strokes[] = {0.0, 0.25, 0.5, 0.56, 0.62, 0.68, 0.74, 0.8, 0.86, 1.0, 1.5};
    // The roll strokes are 0.06 s apart, less than the 0.12 s of a tone, so neighbouring strokes
    // sum.
    for (double at : strokes) {
        add_burst(s, at, 0.05, 0.7, 0.6, noise);
        add_tone(s, at, 0.12, 180, 140, 0.5, 0.05);
    }
    return finish(s);
}

std::vector<std::int16_t> bugle()
{
    std::vector<double> s = silence(2.2);
    // A call on the open notes of a bugle in G: G4, C5, E5, G5.
    const double g4 = 392, c5 = 523.25, e5 = 659.25, g5 = 783.99;
    const struct {
        double at, length, f;
    } notes[] = {{0.0, 0.18, g4}, {0.2, 0.18, c5}, {0.4, 0.18, e5}, {0.6, 0.5, g5},
                 {1.15, 0.18, e5}, {1.35, 0.18, c5}, {1.55, 0.6, g5}};
    for (const auto& n : notes) {
        add_brass(s, n.at, n.length, n.f, 0.5);
    }
    return finish(s);
}

std::vector<std::int16_t> march()
{
    std::vector<double> s = silence(2.0);
    Noise noise{41};
    for (int step = 0; step < 8; ++step) {
        for (int man = 0; man < 6; ++man) {
            // The six feet of a step fall 12 ms apart with up to 10 ms of jitter, which spreads
            // the step instead of making one loud hit.
            add_burst(s, step * 0.25 + 0.012 * man + 0.005 * (noise.next() + 1), 0.03, 0.35, 0.12, noise);
        }
    }
    return finish(s);
}

std::vector<std::int16_t> gallop()
{
    std::vector<double> s = silence(2.0);
    Noise noise{43};
    for (int beat = 0; beat < 6; ++beat) {
        // Three hoofbeats 0.07 s apart, then a pause until the next group at 0.33 s.
        for (double off : {0.0, 0.07, 0.14}) {
            add_burst(s, beat * 0.33 + off, 0.025, 0.6, 0.2, noise);
            add_tone(s, beat * 0.33 + off, 0.05, 120, 90, 0.3, 0.02);
        }
    }
    return finish(s);
}

std::vector<std::int16_t> dig()
{
    std::vector<double> s = silence(1.6);
    Noise noise{47};
    for (int stroke = 0; stroke < 4; ++stroke) {
        add_burst(s, stroke * 0.38, 0.12, 0.5, 0.3, noise);
        add_tone(s, stroke * 0.38, 0.06, 900, 700, 0.2, 0.02);
    }
    return finish(s);
}

std::vector<std::int16_t> click()
{
    std::vector<double> s = silence(0.08);
    Noise noise{53};
    add_tone(s, 0.0, 0.03, 2200, 1800, 0.8, 0.008);
    add_burst(s, 0.0, 0.004, 0.5, 0.9, noise);
    return finish(s);
}

std::vector<std::int16_t> refuse()
{
    std::vector<double> s = silence(0.45);
    // Two tones 13 Hz apart beat against each other and sound harsh; the second, lower pair does
    // the same 10 Hz apart.
    add_tone(s, 0.0, 0.18, 220, 220, 0.8, 1.0);
    add_tone(s, 0.0, 0.18, 233, 233, 0.6, 1.0);
    add_tone(s, 0.22, 0.2, 165, 160, 0.8, 1.0);
    add_tone(s, 0.22, 0.2, 175, 170, 0.6, 1.0);
    return finish(s);
}

}  // namespace

const std::vector<DemoSound>& demo_sounds()
{
    // Built on the first call and kept; it holds function pointers, so nothing is synthesised
    // until a maker is called.
    static const std::vector<DemoSound> sounds = {
        {"volley.wav", volley}, {"cannon.wav", cannon}, {"drums.wav", drums}, {"bugle.wav", bugle},
        {"march.wav", march},   {"gallop.wav", gallop}, {"dig.wav", dig},     {"click.wav", click},
        {"refuse.wav", refuse},
    };
    return sounds;
}

bool write_demo_sounds(const std::string& folder, std::string* error)
{
    std::error_code ignored;
    // The result is dropped: success is judged by the file writes alone.
    std::filesystem::create_directories(folder, ignored);
    for (const DemoSound& sound : demo_sounds()) {
        const std::vector<std::int16_t> samples = sound.make();
        const std::vector<std::uint8_t> bytes = encode_wav_s16(samples.data(), samples.size(), 1, DEMO_SOUND_RATE);
        // The first failure ends the loop; files written before it stay in the folder.
        if (!write_file_atomically(folder + "/" + sound.file, bytes.data(), bytes.size(), error)) {
            return false;
        }
    }
    return true;
}
