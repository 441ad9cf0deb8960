// The demo clips: small scenes drawn in the clip colours 10 to 213.
#include "tools/demo_clips.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/demo_sounds.h"
#include "tools/lbm_writer.h"

namespace {

// The clip colours: sky, ground, smoke, fire, and the flags' cloth.
constexpr int kSky = 10;     // 32 shades, light at the horizon
// Each ramp fills 32 entries, so the bases stand 32 apart: 10, 42, 74, 106, then 138 for the
// single colours. Drawing code adds a shade of 0 to 31 to a base; a larger shade would land in the
// next ramp.
constexpr int kGround = 42;  // 32 shades of field green to brown
constexpr int kSmoke = 74;   // 32 greys, dark to light
constexpr int kFire = 106;   // 32 shades, red to yellow-white
constexpr int kRed = 138;
constexpr int kWhite = 139;
constexpr int kBlue = 140;
constexpr int kGrey = 141;
constexpr int kButternut = 142;
constexpr int kPole = 143;
constexpr int kIron = 144;
constexpr int kWood = 145;
constexpr int kBlack = 146;
constexpr int kStar = 147;

void clip_palette(ClipPicture& c)
{
    auto set = [&c](int i, int r, int g, int b) {
        c.rgb[i][0] = static_cast<std::uint8_t>(r);
        c.rgb[i][1] = static_cast<std::uint8_t>(g);
        c.rgb[i][2] = static_cast<std::uint8_t>(b);
    };
    // The set helper casts to a byte without clamping, so the factors must keep each channel
    // within 255 at i = 31: fire ends at 200 + 55 = 255, 40 + 186 = 226 and 10 + 155 = 165.
    for (int i = 0; i < 32; ++i) {
        set(kSky + i, 90 + i * 3, 120 + i * 3, 170 + i * 2);
        set(kGround + i, 60 + i * 2, 95 - i, 40 + i / 2);
        set(kSmoke + i, 70 + i * 5, 70 + i * 5, 72 + i * 5);
        set(kFire + i, 200 + i * 55 / 31, 40 + i * 6, 10 + i * 5);
    }
    set(kRed, 180, 30, 35);
    set(kWhite, 235, 230, 215);
    set(kBlue, 30, 45, 120);
    set(kGrey, 130, 130, 135);
    set(kButternut, 175, 135, 70);
    set(kPole, 110, 80, 45);
    set(kIron, 45, 48, 52);
    set(kWood, 95, 60, 30);
    set(kBlack, 0, 0, 0);
    set(kStar, 250, 250, 245);
}

// One frame of palette indices, stored row by row; px must hold w * h bytes, because put bounds
// its index by w and h alone.
struct Canvas {
    int w;
    int h;
    std::vector<std::uint8_t> px;
    // Points outside the canvas are dropped, which lets smoke drift over the edge without a check
    // in the callers.
    void put(int x, int y, int c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(c);
        }
    }
    // The ends x1 and y1 are excluded, so an empty or reversed range draws nothing.
    void fill(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                put(x, y, c);
            }
        }
    }
};

// Sky above the horizon, a field below it.
Canvas landscape(int w, int h)
{
    Canvas c{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h))};
    const int horizon = h * 3 / 5;
    for (int y = 0; y < h; ++y) {
        // With h = 150 the horizon is row 90: row 89 gets sky shade 89 * 31 / 90 = 30, and row 90
        // starts the ground at shade 0. The division by horizon is reached only for rows above it,
        // so it never divides by zero.
        const int shade = y < horizon ? kSky + std::min(31, y * 31 / horizon)
                                      : kGround + std::min(31, (y - horizon) * 31 / std::max(1, h - horizon));
        c.fill(0, y, w, y + 1, shade);
    }
    return c;
}

// One round of smoke: lighter in the middle, cut off at the radius.
void blob(Canvas& c, double cx, double cy, double r, int brightness)
{
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            // Distance as a fraction of the radius, so r must be above zero.
            const double d = std::hypot(x - cx, y - cy) / r;
            if (d <= 1.0) {
                // Brightness 24 gives shade 28 at the centre and 20 at the rim; the clamp keeps
                // old, dim smoke inside the grey ramp.
                c.put(x, y, kSmoke + std::clamp(static_cast<int>(brightness + 4 - d * 8), 0, 31));
            }
        }
    }
}

// A cloud of powder smoke: a few rounds of it, uneven at the edge.
void puff(Canvas& c, double cx, double cy, double r, int brightness)
{
    // Each row is an x offset, a y offset and a radius, all as fractions of r. The round with the
    // negative y offset sits highest and comes out two shades lighter; the last and largest is
    // painted over the others.
    const double offsets[4][3] = {{-0.45, 0.15, 0.65}, {0.45, 0.2, 0.6}, {0.05, -0.35, 0.7}, {0.0, 0.1, 0.8}};
    for (const auto& o : offsets) {
        blob(c, cx + o[0] * r, cy + o[1] * r, r * o[2], brightness - static_cast<int>(o[1] * 6));
    }
}

// A burst flattened by the 1.6 on the vertical distance: it reaches r columns to each side but
// only r / 1.6 rows up and down. The shade falls from 31 at the centre to 0 at the rim.
void flash(Canvas& c, double cx, double cy, double r)
{
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            const double d = std::hypot(x - cx, (y - cy) * 1.6) / r;
            if (d <= 1.0) {
                c.put(x, y, kFire + std::clamp(static_cast<int>(31 - d * 31), 0, 31));
            }
        }
    }
}

// A flag on its pole, its cloth waving with the frame number.
void flag(Canvas& c, int x0, int y0, int fw, int fh, int side, int frame)
{
    c.fill(x0 - 2, y0 - 4, x0, y0 + fh * 3, kPole);
    for (int x = 0; x < fw; ++x) {
        // The factor x / fw holds the cloth still at the pole and lets it swing up to 3 rows at
        // the free end. Each frame moves the ripple 0.7 / 0.18, about 4 columns, away from the
        // pole.
        const int wave = static_cast<int>(std::sin(x * 0.18 - frame * 0.7) * 3.0 * x / fw);
        for (int y = 0; y < fh; ++y) {
            int colour = 0;
            if (side == 0) {
                // A red field with a white-edged blue saltire.
                const int dx = x * fh / fw;
                const bool on_cross = std::abs(dx - y) <= 2 || std::abs(dx - (fh - 1 - y)) <= 2;
                const bool edge = std::abs(dx - y) <= 3 || std::abs(dx - (fh - 1 - y)) <= 3;
                colour = on_cross ? kBlue : (edge ? kWhite : kRed);
            } else {
                // Stripes with a blue canton of stars.
                colour = (y * 13 / fh) % 2 == 0 ? kRed : kWhite;
                if (x < fw * 2 / 5 && y < fh * 7 / 13) {
                    colour = (x % 6 == 3 && y % 5 == 2) ? kStar : kBlue;
                }
            }
            c.put(x0 + x, y0 + y + wave, colour);
        }
    }
}

void cannon_body(Canvas& c, int x, int y)
{
    // The barrel is 8 rows thick and climbs one row every 8 columns, ending 4 rows higher at the
    // muzzle.
    for (int i = 0; i < 40; ++i) {
        c.fill(x + i, y - 4 - i / 8, x + i + 1, y + 4 - i / 8, kIron);
    }
    // The wheel is a ring of radius 9 to 12. Steps of 3 degrees move about 0.6 pixel at radius 12,
    // close enough to leave no gaps.
    for (int a = 0; a < 360; a += 3) {
        const double r = a * 3.14159265 / 180;
        for (int k = 9; k <= 12; ++k) {
            c.put(x + 6 + static_cast<int>(k * std::cos(r)), y + 8 + static_cast<int>(k * std::sin(r)), kWood);
        }
    }
}

// Cuts the named sound or pads it with silence to exactly the given length; an unknown name gives
// an empty track.
std::vector<std::int16_t> sound_of(const char* file, double seconds)
{
    for (const DemoSound& s : demo_sounds()) {
        if (std::string(s.file) == file) {
            std::vector<std::int16_t> samples = s.make();
            samples.resize(static_cast<std::size_t>(seconds * DEMO_SOUND_RATE), 0);
            return samples;
        }
    }
    return {};
}

ClipPicture begin(int w, int h, int fps)
{
    ClipPicture c;
    c.width = w;
    c.height = h;
    c.fps = fps;
    c.sound_rate = DEMO_SOUND_RATE;
    clip_palette(c);
    return c;
}

// Every second man stands shots_row rows lower, so 0 gives one line and 6 gives two ranks.
ClipPicture volley_clip(int shots_row)
{
    ClipPicture clip = begin(200, 150, 10);
    for (int f = 0; f < 15; ++f) {
        Canvas c = landscape(clip.width, clip.height);
        for (int man = 0; man < 8; ++man) {
            const int x = 20 + man * 22;
            const int y = 100 + (man % 2) * shots_row;
            c.fill(x, y - 14, x + 5, y, kGrey);
            c.fill(x + 5, y - 11, x + 14, y - 10, kIron);
            // The men fire in three groups, flashing in frames 1, 2 and 3. Smoke starts in the
            // same frame and is recomputed from its age, as each frame begins on a fresh
            // landscape.
            const int shot_at = man % 3;
            if (f == shot_at + 1) {
                flash(c, x + 17, y - 10, 5);
            }
            if (f > shot_at) {
                const double age = f - shot_at;
                puff(c, x + 18 + age * 2.0, y - 12 - age * 1.5, 4 + age * 1.6, 24 - static_cast<int>(age));
            }
        }
        clip.frames.push_back(c.px);
    }
    clip.sound = sound_of("volley.wav", 1.5);
    return clip;
}

ClipPicture volley1()
{
    return volley_clip(0);
}
ClipPicture volley2()
{
    return volley_clip(6);
}

ClipPicture cannon1()
{
    ClipPicture clip = begin(200, 150, 10);
    for (int f = 0; f < 18; ++f) {
        Canvas c = landscape(clip.width, clip.height);
        cannon_body(c, 50, 105);
        if (f >= 3 && f <= 5) {
            flash(c, 98, 98, 10 + (f - 3) * 6);
        }
        // Smoke starts one frame after the flash and is drawn over it. Two puffs of different
        // speed and growth pull apart as they age.
        if (f >= 4) {
            const double age = f - 4;
            puff(c, 100 + age * 3, 95 - age * 2, 8 + age * 2.5, 26 - static_cast<int>(age));
            puff(c, 88 + age * 1.5, 100 - age * 1.2, 6 + age * 2.0, 22 - static_cast<int>(age));
        }
        clip.frames.push_back(c.px);
    }
    clip.sound = sound_of("cannon.wav", 1.8);
    return clip;
}

ClipPicture flag_clip(int side, const char* sound, int frames)
{
    ClipPicture clip = begin(200, 150, 10);
    for (int f = 0; f < frames; ++f) {
        Canvas c = landscape(clip.width, clip.height);
        flag(c, 70, 30, 80, 48, side, f);
        clip.frames.push_back(c.px);
    }
    // The 10.0 must match the frame rate passed to begin, or sound and picture differ in length.
    clip.sound = sound_of(sound, frames / 10.0);
    return clip;
}

ClipPicture flag0()
{
    return flag_clip(0, "drums.wav", 15);
}
ClipPicture flag1()
{
    return flag_clip(1, "drums.wav", 15);
}
ClipPicture winc()
{
    return flag_clip(0, "bugle.wav", 20);
}
ClipPicture winu()
{
    return flag_clip(1, "bugle.wav", 20);
}
// Flies the opposite flag to winc, as loseu does to winu.
ClipPicture losec()
{
    ClipPicture clip = flag_clip(1, "drums.wav", 20);
    return clip;
}
ClipPicture loseu()
{
    ClipPicture clip = flag_clip(0, "drums.wav", 20);
    return clip;
}

ClipPicture intro()
{
    ClipPicture clip = begin(320, 200, 10);
    for (int f = 0; f < 30; ++f) {
        Canvas c = landscape(clip.width, clip.height);
        flag(c, 40, 40, 90, 54, 0, f);
        // The 3 frames of offset keep the two flags from waving in step.
        flag(c, 200, 40, 90, 54, 1, f + 3);
        cannon_body(c, 130, 165);
        if (f % 10 == 4) {
            flash(c, 178, 158, 12);
        }
        for (int p = 0; p < 4; ++p) {
            // Four puffs share a 28-frame cycle, 7 frames apart: frame 0 shows ages 0, 7, 14 and
            // 21. A puff reaching age 28 starts again at the muzzle, so smoke is present in every
            // frame, whether or not the gun flashes.
            const double age = (f + p * 7) % 28;
            puff(c, 180 + age * 3, 155 - age * 2.2, 6 + age * 1.2, 26 - static_cast<int>(age / 2));
        }
        clip.frames.push_back(c.px);
    }
    clip.sound = sound_of("bugle.wav", 2.2);
    return clip;
}

}  // namespace

// The table is built on the first call and lives until the program ends; the pictures are made
// only when an entry's make is called. Both intro files use the same scene.
const std::vector<DemoClip>& demo_clips()
{
    static const std::vector<DemoClip> clips = {
        {"intro1.avi", intro},   {"intro2.avi", intro}, {"winc.avi", winc},       {"losec.avi", losec},
        {"winu.avi", winu},      {"loseu.avi", loseu},  {"volley1.avi", volley1}, {"volley2.avi", volley2},
        {"cannon1.avi", cannon1}, {"flag0.avi", flag0}, {"flag1.avi", flag1},
    };
    return clips;
}

void demo_grey_ramp(std::uint8_t rgb[32][3])
{
    for (int i = 0; i < 32; ++i) {
        // Runs from 63 down to 0, a 0 to 63 scale unlike the 8-bit levels of clip_palette.
        const auto level = static_cast<std::uint8_t>((31 - i) * 63 / 31);
        rgb[i][0] = rgb[i][1] = rgb[i][2] = level;
    }
}

bool write_demo_clips(const std::string& video_folder, const std::string& pics_folder, std::string* error)
{
    // Folder errors are dropped here; a folder that is really missing shows up when the first file
    // in it is written.
    std::error_code ignored;
    std::filesystem::create_directories(video_folder, ignored);
    std::filesystem::create_directories(pics_folder, ignored);
    for (const DemoClip& clip : demo_clips()) {
        if (!write_clip_file(video_folder + "/" + clip.file, clip.make(), error)) {
            *error = std::string(clip.file) + ": " + *error;
            return false;
        }
    }
    // The clip frame picture: a dark frame whose colours 214 to 245 are the grey ramp.
    Palette palette{};
    std::uint8_t ramp[32][3];
    demo_grey_ramp(ramp);
    for (int i = 0; i < 32; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The clips draw with entries 10 to 147 only, so the ramp shares none with them.
            palette.rgb[214 + i][k] = ramp[i][k];
        }
    }
    // Entry 245 is the ramp's last step, level 0; the 8-pixel border uses 230, step 16, which is
    // 15 * 63 / 31 = 30.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(640) * 480, 245);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < 8 || y < 8 || x >= 632 || y >= 472) {
                pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = 230;
            }
        }
    }
    return write_lbm(pics_folder + "/vidfram1.lbm", pixels.data(), 640, 480, &palette, error);
}
