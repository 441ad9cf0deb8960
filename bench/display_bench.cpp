// Speed of putting the picture on the screen: the palette conversion and
// upload of a whole 640 x 480 frame, and the block copies beside memcpy of
// the same bytes, with the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "platform/display.h"
#include "platform/sdl/display_sdl.h"
#include "platform/surface.h"

namespace {

std::vector<std::uint8_t> picture_with_holes()
{
    // Sprite-like pixels: about one in four is the transparent colour 0.
    std::vector<std::uint8_t> p(SCREEN_BYTES);
    std::uint32_t seed = 12345;
    for (std::uint8_t& v : p) {
        seed = seed * 214013u + 2531011u;
        const std::uint8_t r = static_cast<std::uint8_t>(seed >> 16);
        v = (r & 3) == 0 ? 0 : r;
    }
    return p;
}

// Every copy reads the same source and writes the same screen, so that the
// copies and memcpy meet the same caches and the same alignment.
const std::vector<std::uint8_t>& source_pixels()
{
    static const std::vector<std::uint8_t> source = picture_with_holes();
    return source;
}

std::uint8_t* screen_pixels()
{
    // Off a page boundary from the source, as two separate buffers of the game are.
    static std::vector<std::uint8_t> screen(SCREEN_BYTES + 4096);
    return screen.data() + 1344;
}

void BM_ConvertFullFrame(benchmark::State& state)
{
    const std::vector<std::uint8_t>& picture = source_pixels();
    std::vector<DisplayColor> colors(256);
    for (int i = 0; i < 256; ++i) {
        colors[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 7)};
    }
    std::vector<std::uint32_t> out(DISPLAY_PIXELS);
    for (auto _ : state) {
        convert_picture_box(picture.data(), DISPLAY_WIDTH, colors.data(), {0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT},
                            out.data(), DISPLAY_WIDTH);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * DISPLAY_PIXELS);
}
BENCHMARK(BM_ConvertFullFrame);

// The yardstick of the conversion: a lookup table ready, one loop over the frame.
void BM_PlainLookupLoop(benchmark::State& state)
{
    const std::vector<std::uint8_t>& picture = source_pixels();
    std::vector<std::uint32_t> lookup(256);
    for (int i = 0; i < 256; ++i) {
        lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
    }
    std::vector<std::uint32_t> out(DISPLAY_PIXELS);
    for (auto _ : state) {
        for (int i = 0; i < DISPLAY_PIXELS; ++i) {
            out[i] = lookup[picture[i]];
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * DISPLAY_PIXELS);
}
BENCHMARK(BM_PlainLookupLoop);

// The memory limit of the conversion: writing the converted frame's bytes.
void BM_MemcpyConvertedFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> from(DISPLAY_PIXELS, 1);
    std::vector<std::uint32_t> to(DISPLAY_PIXELS);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), DISPLAY_PIXELS * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * DISPLAY_PIXELS * 4);
}
BENCHMARK(BM_MemcpyConvertedFrame);

// The whole path of a frame: conversion, texture upload, drawing and present.
void BM_PresentFullFrameSdl(benchmark::State& state)
{
    SdlDisplayOptions options;
    options.window_width = DISPLAY_WIDTH;
    options.window_height = DISPLAY_HEIGHT;
    std::string error;
    if (!open_sdl_display(options, &error)) {
        state.SkipWithError(("no SDL display: " + error).c_str());
        return;
    }
    std::memcpy(display_picture(), source_pixels().data(), DISPLAY_PIXELS);
    for (auto _ : state) {
        mark_whole_display_changed();
        flush_display();
    }
    close_sdl_display();
    state.SetBytesProcessed(state.iterations() * DISPLAY_PIXELS);
}
BENCHMARK(BM_PresentFullFrameSdl)->Unit(benchmark::kMicrosecond);

using BlockCopy = int (*)(const std::uint8_t*, int, int, std::uint8_t*, int, int, const ClipBox*);

void BM_CopyRect(benchmark::State& state, BlockCopy copy)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const std::uint8_t* block = source_pixels().data();
    std::uint8_t* screen = screen_pixels();
    for (auto _ : state) {
        copy(block, w, h, screen, 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h);
}
BENCHMARK_CAPTURE(BM_CopyRect, Opaque, copy_rect_clipped_opaque)->Args({640, 480})->Args({200, 100})->Args({32, 32});
BENCHMARK_CAPTURE(BM_CopyRect, Transparent, copy_rect_clipped)->Args({640, 480})->Args({200, 100})->Args({32, 32});

// The portable keyed copy, row by row as the transparent copy runs it.
int copy_rect_keyed_portable(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x,
                             int y, const ClipBox*)
{
    for (int row = 0; row < height; ++row) {
        copy_row_keyed_portable(destination + (y + row) * SCREEN_PITCH + x, block + row * width, width);
    }
    return 0;
}
BENCHMARK_CAPTURE(BM_CopyRect, TransparentPortable, copy_rect_keyed_portable)
    ->Args({640, 480})
    ->Args({200, 100})
    ->Args({32, 32});

// The map area to the screen surface and the headless window.
void BM_CopyBoxToWindow(benchmark::State& state)
{
    screen_dc = create_wing_surface_quiet(SCREEN_PITCH, SCREEN_ROWS, &screen_buffer);
    for (auto _ : state) {
        copy_box_to_window(source_pixels().data(), 0, 0, SCREEN_PITCH, MAP_AREA_ROWS, 0, 0);
        benchmark::ClobberMemory();
    }
    reset_surfaces();
    state.SetBytesProcessed(state.iterations() * SCREEN_PITCH * MAP_AREA_ROWS);
}
BENCHMARK(BM_CopyBoxToWindow);

void BM_Memcpy(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const std::uint8_t* block = source_pixels().data();
    std::uint8_t* screen = screen_pixels();
    for (auto _ : state) {
        std::memcpy(screen, block, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(640 * 480)->Arg(640 * 440)->Arg(200 * 100)->Arg(32 * 32);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(
        argc, argv, "Time against its yardstick of the same bytes",
        {
            {"BM_CopyRect/Opaque/640/480", "BM_Memcpy/307200"},
            {"BM_CopyRect/Opaque/200/100", "BM_Memcpy/20000"},
            {"BM_CopyRect/Opaque/32/32", "BM_Memcpy/1024"},
            {"BM_CopyRect/Transparent/640/480", "BM_Memcpy/307200"},
            {"BM_CopyRect/Transparent/200/100", "BM_Memcpy/20000"},
            {"BM_CopyRect/Transparent/32/32", "BM_Memcpy/1024"},
            {"BM_CopyRect/TransparentPortable/640/480", "BM_Memcpy/307200"},
            {"BM_CopyRect/TransparentPortable/200/100", "BM_Memcpy/20000"},
            {"BM_CopyRect/TransparentPortable/32/32", "BM_Memcpy/1024"},
            {"BM_CopyBoxToWindow", "BM_Memcpy/281600"},
            {"BM_ConvertFullFrame", "BM_PlainLookupLoop"},
            {"BM_ConvertFullFrame", "BM_MemcpyConvertedFrame"},
            {"BM_PresentFullFrameSdl", "BM_Memcpy/307200"},
        });
}
