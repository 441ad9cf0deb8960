// The displayed frame, its colours, the backend switch and the headless backend.
#include "platform/display.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_probe.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"

namespace {

// The frame without any layer. compose reads it and writes elsewhere, so a layer can move or close
// without the frame being redrawn.
std::uint8_t g_picture[DISPLAY_PIXELS];
// The frame with the layers over it, as presented.
std::uint8_t g_shown[DISPLAY_PIXELS];
DisplayColor g_colors[256];

struct DisplayLayer {
    int in_use = 0;
    PixelRect box;
    std::uint32_t order = 0;
    std::vector<std::uint8_t> pixels;
};
// A layer's handle is its index here plus one, which leaves 0 free to mean no layer.
DisplayLayer g_layers[MAX_DISPLAY_LAYERS];
// The one box that waits for the next flush_display; mark_display_changed keeps it inside the
// display.
PixelRect g_changed;
int g_presented = 0;
int g_window_frames = 0;

const PixelRect kWholeDisplay{0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT};

// The headless backend's ring of kept frames.
std::unique_ptr<PresentedFrame[]> g_kept;
int g_kept_count = 0;
int g_kept_next = 0;

// Copies the frame into the ring, overwriting the oldest once all places are taken. The ring is
// allocated at the first frame presented.
void headless_present(const std::uint8_t* picture, const DisplayColor* colors, const PixelRect& changed)
{
    if (!g_kept) {
        g_kept = std::make_unique<PresentedFrame[]>(HEADLESS_KEPT_FRAMES);
    }
    PresentedFrame& frame = g_kept[g_kept_next];
    count_window_frame();
    std::memcpy(frame.pixels, picture, DISPLAY_PIXELS);
    std::memcpy(frame.colors, colors, sizeof frame.colors);
    frame.changed = changed;
    frame.tick = get_tick_count();
    // flush_display counts before it presents, so the first frame after a reset has number 1.
    frame.number = g_presented;
    g_kept_next = (g_kept_next + 1) % HEADLESS_KEPT_FRAMES;
    if (g_kept_count < HEADLESS_KEPT_FRAMES) {
        ++g_kept_count;
    }
}

// draw_probe and wait_input are not given here, and their callers test for them. The other
// functions are called without a test, so a backend must supply them.
const DisplayBackend kHeadless = {
    headless_present, [] {}, [](int) {}, [](int, int) {}, [](const char*) {}, [] {},
};

const DisplayBackend* g_backend = &kHeadless;

// Low byte first, as BMP wants it on any machine.
void put_u16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

}  // namespace

std::uint8_t* display_picture()
{
    return g_picture;
}

const std::uint8_t* display_shown_picture()
{
    return g_shown;
}

namespace {

// Turns a handle into its layer. Handles out of range and closed layers give null, which the
// public functions treat as nothing to do.
DisplayLayer* layer_of(int layer)
{
    if (layer < 1 || layer > MAX_DISPLAY_LAYERS || !g_layers[layer - 1].in_use) {
        return nullptr;
    }
    return &g_layers[layer - 1];
}

std::size_t layer_size(const PixelRect& box)
{
    return rect_is_empty(box) ? 0 : static_cast<std::size_t>(box.right - box.left) * (box.bottom - box.top);
}

// The shown frame over a box: the frame's pixels, then every layer there, lowest first.
void compose(const PixelRect& box, std::uint8_t* shown)
{
    // The box must lie within the display, as nothing is clipped here. Callers pass the clipped
    // changed box or the whole display.
    const int width = box.right - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * DISPLAY_WIDTH + box.left;
        // Starting again from the bare frame removes what a moved or closed layer had left.
        std::memcpy(shown + at, g_picture + at, static_cast<std::size_t>(width));
    }
    const DisplayLayer* order[MAX_DISPLAY_LAYERS];
    int count = 0;
    for (const DisplayLayer& l : g_layers) {
        if (l.in_use && !rect_is_empty(rect_intersection(l.box, box))) {
            order[count++] = &l;
        }
    }
    // Painted from low to high, so the layer with the highest order ends on top.
    std::sort(order, order + count, [](const DisplayLayer* a, const DisplayLayer* b) { return a->order < b->order; });
    for (int i = 0; i < count; ++i) {
        const DisplayLayer& l = *order[i];
        const PixelRect part = rect_intersection(l.box, box);
        const int layer_width = l.box.right - l.box.left;
        for (int y = part.top; y < part.bottom; ++y) {
            // Steps from the layer's own corner, as it may begin outside the box. For a layer 200
            // wide at 100, 50 and a part starting at 120, 60 the offset is 10 * 200 + 20 = 2020.
            const std::uint8_t* from =
                l.pixels.data() + static_cast<std::ptrdiff_t>(y - l.box.top) * layer_width + (part.left - l.box.left);
            std::memcpy(shown + static_cast<std::ptrdiff_t>(y) * DISPLAY_WIDTH + part.left, from,
                        static_cast<std::size_t>(part.right - part.left));
        }
    }
}

}  // namespace

// Takes the first free place and returns its handle, or 0 when all are in use.
int open_display_layer(const PixelRect& box, std::uint32_t order)
{
    for (int i = 0; i < MAX_DISPLAY_LAYERS; ++i) {
        if (!g_layers[i].in_use) {
            // Set before the placing, since layer_of refuses a layer that is not in use.
            g_layers[i].in_use = 1;
            g_layers[i].box = {};
            place_display_layer(i + 1, box, order);
            return i + 1;
        }
    }
    return 0;
}

void close_display_layer(int layer)
{
    if (DisplayLayer* l = layer_of(layer)) {
        // Marked before the layer is wiped, while its box is still known.
        mark_display_changed(l->box);
        *l = {};
    }
}

// A move or a change of order keeps the layer's pixels; a change of size discards them and starts
// from the frame's.
void place_display_layer(int layer, const PixelRect& box, std::uint32_t order)
{
    DisplayLayer* l = layer_of(layer);
    if (!l) {
        return;
    }
    // The width is compared as well as the pixel count: 20 x 10 and 10 x 20 both hold 200 pixels,
    // but their rows differ.
    const bool resized = layer_size(box) != l->pixels.size() || box.right - box.left != l->box.right - l->box.left;
    // The old place is marked here and the new one at the end, so the next flush both uncovers and
    // draws.
    mark_display_changed(l->box);
    l->box = box;
    l->order = order;
    if (resized) {
        // Until its window paints, a new layer shows what the frame has there.
        l->pixels.assign(layer_size(box), 0);
        // Only the part on the display has frame pixels to copy; the rest of the layer stays 0.
        const PixelRect part = rect_intersection(box, kWholeDisplay);
        const int width = box.right - box.left;
        for (int y = part.top; y < part.bottom; ++y) {
            std::memcpy(l->pixels.data() + static_cast<std::ptrdiff_t>(y - box.top) * width + (part.left - box.left),
                        g_picture + static_cast<std::ptrdiff_t>(y) * DISPLAY_WIDTH + part.left,
                        static_cast<std::size_t>(part.right - part.left));
        }
    }
    mark_display_changed(box);
}

// Rows are as long as the layer's box is wide. The pointer must be fetched again after a placing
// that changes the size, and is void once the layer closes.
std::uint8_t* display_layer_pixels(int layer)
{
    DisplayLayer* l = layer_of(layer);
    return l && !l->pixels.empty() ? l->pixels.data() : nullptr;
}

// Counts the layer's pixels on the display that differ from the frame below. A newly opened layer
// gives 0, and a pixel painted in the colour number already beneath it is not counted.
int display_layer_pixels_drawn(int layer)
{
    const DisplayLayer* l = layer_of(layer);
    if (!l) {
        return 0;
    }
    const PixelRect part = rect_intersection(l->box, kWholeDisplay);
    const int width = l->box.right - l->box.left;
    int drawn = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            drawn += l->pixels[static_cast<std::size_t>(y - l->box.top) * width + (x - l->box.left)] !=
                             g_picture[y * DISPLAY_WIDTH + x]
                         ? 1
                         : 0;
        }
    }
    return drawn;
}

PixelRect display_layer_box(int layer)
{
    const DisplayLayer* l = layer_of(layer);
    return l ? l->box : PixelRect{};
}

const DisplayColor* display_colors()
{
    return g_colors;
}

// Entries outside 0 to 255 are skipped while the rest of the run is still taken. Setting equal
// colours marks nothing, so it causes no new frame.
void set_display_colors(int first, int count, const DisplayColor* colors)
{
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const int entry = first + i;
        if (entry < 0 || entry > 255) {
            continue;
        }
        DisplayColor& c = g_colors[entry];
        if (c.red != colors[i].red || c.green != colors[i].green || c.blue != colors[i].blue) {
            c = colors[i];
            changed = true;
        }
    }
    if (changed) {
        // A colour may be used by pixels anywhere, so no smaller box would do.
        mark_whole_display_changed();
    }
}

// Clipping here is what lets compose copy without checks of its own.
void mark_display_changed(const PixelRect& box)
{
    g_changed = rect_union(g_changed, rect_intersection(box, kWholeDisplay));
}

namespace {
int g_picture_offset = 0;
}  // namespace

void set_display_picture_offset(int rows)
{
    // Held between 0 and the display height: -5 becomes 0.
    rows = rows < 0 ? 0 : (rows > DISPLAY_HEIGHT ? DISPLAY_HEIGHT : rows);
    if (rows != g_picture_offset) {
        g_picture_offset = rows;
        mark_whole_display_changed();
    }
}

int display_picture_offset()
{
    return g_picture_offset;
}

void mark_whole_display_changed()
{
    g_changed = kWholeDisplay;
}

// Does nothing when no change is marked. Otherwise it rebuilds the changed box in g_shown and
// hands the backend the full frame with that box.
void flush_display()
{
    if (rect_is_empty(g_changed)) {
        return;
    }
    // Taken and cleared before presenting, so a change marked by the backend meanwhile waits for
    // the next flush instead of being lost.
    const PixelRect changed = g_changed;
    g_changed = {};
    compose(changed, g_shown);
    ++g_presented;
    g_backend->present(g_shown, g_colors, changed);
}

int display_frames_presented()
{
    return g_presented;
}

void count_window_frame()
{
    ++g_window_frames;
}

int display_window_frames()
{
    return g_window_frames;
}

// The box is in picture coordinates and must lie inside the picture; its top-left pixel goes to
// out[0]. picture_pitch counts bytes and out_pitch counts 32-bit pixels.
void convert_picture_box(const std::uint8_t* picture, int picture_pitch, const DisplayColor* colors,
                         const PixelRect& box, std::uint32_t* out, int out_pitch)
{
    // Each colour is converted once, so a pixel costs only a table read.
    std::uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) {
        lookup[i] = display_color_argb(colors[i]);
    }
    const int width = box.right - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint8_t* src = picture + static_cast<std::ptrdiff_t>(y) * picture_pitch + box.left;
        std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(y - box.top) * out_pitch;
        int x = 0;
        // Eight pixels a load: a store of a converted pixel might otherwise be
        // taken to change the next picture byte, which would then be read again.
        for (; x + 8 <= width; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, src + x, sizeof eight);
            // The lowest byte is taken as the leftmost pixel, the order of a little-endian
            // machine.
            dst[x] = lookup[eight & 0xFF];
            dst[x + 1] = lookup[(eight >> 8) & 0xFF];
            dst[x + 2] = lookup[(eight >> 16) & 0xFF];
            dst[x + 3] = lookup[(eight >> 24) & 0xFF];
            dst[x + 4] = lookup[(eight >> 32) & 0xFF];
            dst[x + 5] = lookup[(eight >> 40) & 0xFF];
            dst[x + 6] = lookup[(eight >> 48) & 0xFF];
            dst[x + 7] = lookup[eight >> 56];
        }
        // The pixels short of a full eight: of a row of 21, two loads cover 16 and this loop does
        // 5.
        for (; x < width; ++x) {
            dst[x] = lookup[src[x]];
        }
    }
}

namespace {
// The system pointer as last asked for: a backend installed later hides it too.
int g_cursor_visible = 1;
}  // namespace

// Null selects the headless backend. The new backend is told the pointer state at once and gets a
// complete frame at the next flush.
void set_display_backend(const DisplayBackend* backend)
{
    g_backend = backend ? backend : &kHeadless;
    g_backend->show_cursor(g_cursor_visible);
    mark_whole_display_changed();
}

// Needs room for DISPLAY_PIXELS bytes. It leaves g_shown and the pending changes alone, so it can
// be called between flushes.
void compose_display_picture(std::uint8_t* out)
{
    compose(kWholeDisplay, out);
}

bool display_draw_probe(std::vector<std::uint32_t>* pixels, int* width, int* height, PixelRect* picture_area)
{
    return g_backend->draw_probe && g_backend->draw_probe(pixels, width, height, picture_area);
}

void display_pump_input()
{
    g_backend->pump_input();
    service_frame_probe();
}

void display_wait_input(std::uint32_t timeout_ms)
{
    // A backend's own wait comes first. Without one, a manual clock jumps ahead by the whole
    // timeout with no real delay, and only a real clock makes the thread sleep.
    if (g_backend->wait_input) {
        g_backend->wait_input(timeout_ms);
    } else if (is_manual_clock()) {
        advance_manual_clock(timeout_ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    }
}

void display_show_cursor(int visible)
{
    g_cursor_visible = visible ? 1 : 0;
    g_backend->show_cursor(g_cursor_visible);
}

void display_move_cursor(int x, int y)
{
    g_backend->move_cursor(x, y);
}

void display_set_title(const char* title)
{
    g_backend->set_title(title ? title : "");
}

void display_toggle_fullscreen()
{
    g_backend->toggle_fullscreen();
}

void use_headless_display()
{
    set_display_backend(nullptr);
}

// Counts back from the newest frame, which is 0; null beyond those kept. The ring reuses its
// places, so later frames can overwrite what the pointer shows.
const PresentedFrame* headless_frame(int back)
{
    if (back < 0 || back >= g_kept_count) {
        return nullptr;
    }
    // g_kept_next is the place after the newest. Adding the ring size keeps the remainder from
    // going negative: with g_kept_next and back both 0 the index is the last place.
    const int index = (g_kept_next - 1 - back + HEADLESS_KEPT_FRAMES) % HEADLESS_KEPT_FRAMES;
    return &g_kept[index];
}

int headless_frames_kept()
{
    return g_kept_count;
}

bool write_frame_picture(const PresentedFrame& frame, const std::string& host_path, std::string* error)
{
    // An 8-bit BMP: file header, information header, 256 colours, rows bottom up
    // (640 bytes a row needs no padding).
    constexpr std::uint32_t kHeaderSize = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + DISPLAY_PIXELS);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, kHeaderSize + DISPLAY_PIXELS);
    put_u32(out, 0);
    // Where the pixels start: 14 + 40 + 1024 = 1078 bytes into the file.
    put_u32(out, kHeaderSize);
    put_u32(out, 40);
    put_u32(out, DISPLAY_WIDTH);
    // A positive height declares the rows bottom up, which the loop at the end must match.
    put_u32(out, DISPLAY_HEIGHT);
    put_u16(out, 1);
    put_u16(out, 8);
    put_u32(out, 0);               // no compression
    put_u32(out, DISPLAY_PIXELS);  // image size
    put_u32(out, 2835);            // 72 dots per inch
    put_u32(out, 2835);
    put_u32(out, 256);
    put_u32(out, 0);
    // BMP stores a colour as blue, green, red and a zero byte.
    for (const DisplayColor& c : frame.colors) {
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    for (int y = DISPLAY_HEIGHT - 1; y >= 0; --y) {
        const std::uint8_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * DISPLAY_WIDTH;
        out.insert(out.end(), row, row + DISPLAY_WIDTH);
    }
    return write_file_atomically(host_path, out.data(), out.size(), error);
}

// Closes all layers, so handles given out earlier no longer work. The ring's memory stays
// allocated, but its frames are out of reach.
void reset_display()
{
    std::memset(g_picture, 0, sizeof g_picture);
    std::memset(g_shown, 0, sizeof g_shown);
    for (DisplayLayer& l : g_layers) {
        l = {};
    }
    for (DisplayColor& c : g_colors) {
        c = {};
    }
    g_changed = {};
    g_presented = 0;
    g_window_frames = 0;
    g_kept_count = 0;
    g_kept_next = 0;
    // Set directly, not through set_display_backend, so nothing is marked and the next flush
    // presents nothing until something changes.
    g_backend = &kHeadless;
    g_picture_offset = 0;
    g_cursor_visible = 1;
}

RESET_ENTRY(reset_display);
