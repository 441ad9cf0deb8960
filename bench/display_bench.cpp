// Speed of putting the picture on the screen: the palette conversion of a
// whole 640 x 480 frame beside a plain lookup loop, its upload, and the block
// copies beside a memcpy of each of their rows at the screen's pitch, with the
// ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/picture_buffers.h"
#include "bench/ratio_report.h"
#include "platform/display.h"
#include "platform/sdl/display_sdl.h"
#include "platform/surface.h"

namespace {

// Every copy reads the same source and writes the same screen, placed as the
// game's picture buffers are, so that the copies and their yardsticks meet the
// same caches and the same alignment.
const std::uint8_t* source_pixels()
{
    return bench::picture_pair(SCREEN_BYTES).source;
}

std::uint8_t* screen_pixels()
{
    return bench::picture_pair(SCREEN_BYTES).target;
}

// The converted frame, as the SDL backend keeps it: whole, in a buffer of its own.
std::uint32_t* converted_pixels()
{
    alignas(64) static std::uint32_t converted[DISPLAY_PIXELS];
    return converted;
}

void BM_ConvertFullFrame(benchmark::State& state)
{
    const std::uint8_t* picture = source_pixels();
    std::vector<DisplayColor> colors(256);
    for (int i = 0; i < 256; ++i) {
        colors[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 7)};
    }
    std::uint32_t* out = converted_pixels();
    for (auto _ : state) {
        (void)_;
        convert_picture_box(picture, DISPLAY_WIDTH, colors.data(), {0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT}, out,
                            DISPLAY_WIDTH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * DISPLAY_PIXELS);
}
BENCHMARK(BM_ConvertFullFrame);

// The yardstick of the conversion: a lookup table ready, one loop over the
// frame into the same buffer.
void BM_PlainLookupLoop(benchmark::State& state)
{
    const std::uint8_t* picture = source_pixels();
    std::uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) {
        lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
    }
    std::uint32_t* out = converted_pixels();
    for (auto _ : state) {
        (void)_;
        for (int i = 0; i < DISPLAY_PIXELS; ++i) {
            out[i] = lookup[picture[i]];
        }
        benchmark::ClobberMemory();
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
        (void)_;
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
    std::memcpy(display_picture(), source_pixels(), DISPLAY_PIXELS);
    for (auto _ : state) {
        (void)_;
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
    const std::uint8_t* block = source_pixels();
    std::uint8_t* screen = screen_pixels();
    for (auto _ : state) {
        (void)_;
        copy(block, w, h, screen, 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h);
}
BENCHMARK_CAPTURE(BM_CopyRect, Opaque, copy_rect_clipped_opaque)->Args({640, 480})->Args({200, 100})->Args({32, 32});
BENCHMARK_CAPTURE(BM_CopyRect, Transparent, copy_rect_clipped)->Args({640, 480})->Args({200, 100})->Args({32, 32});

// The portable keyed copy, row by row as the transparent copy runs it.
int copy_rect_keyed_portable(const std::uint8_t* block, int width, int height, std::uint8_t* destination, int x, int y,
                             const ClipBox*)
{
    for (int row = 0; row < height; ++row) {
        copy_row_keyed_portable(destination + static_cast<std::ptrdiff_t>(y + row) * SCREEN_PITCH + x,
                                block + static_cast<std::ptrdiff_t>(row) * width, width);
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
        (void)_;
        copy_box_to_window(source_pixels(), 0, 0, SCREEN_PITCH, MAP_AREA_ROWS, 0, 0);
        benchmark::ClobberMemory();
    }
    reset_surfaces();
    state.SetBytesProcessed(state.iterations() * SCREEN_PITCH * MAP_AREA_ROWS);
}
BENCHMARK(BM_CopyBoxToWindow);

void BM_Memcpy(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const std::uint8_t* block = source_pixels();
    std::uint8_t* screen = screen_pixels();
    for (auto _ : state) {
        (void)_;
        std::memcpy(screen, block, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(std::int64_t{640} * 480)->Arg(std::int64_t{640} * 440);

// The yardstick of a block copy to the screen: its rows copied as they are,
// one memcpy each, from the packed block to the 640-pitch screen.
void BM_MemcpyRows(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const std::uint8_t* block = source_pixels();
    std::uint8_t* screen = screen_pixels();
    for (auto _ : state) {
        (void)_;
        for (int row = 0; row < h; ++row) {
            std::memcpy(screen + static_cast<std::ptrdiff_t>(row) * SCREEN_PITCH,
                        block + static_cast<std::ptrdiff_t>(row) * w, static_cast<std::size_t>(w));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_MemcpyRows)->Args({640, 480})->Args({200, 100})->Args({32, 32});

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "Time against its yardstick of the same bytes",
                                  {
                                      {"BM_CopyRect/Opaque/640/480", "BM_MemcpyRows/640/480"},
                                      {"BM_CopyRect/Opaque/200/100", "BM_MemcpyRows/200/100"},
                                      {"BM_CopyRect/Opaque/32/32", "BM_MemcpyRows/32/32"},
                                      {"BM_CopyRect/Transparent/640/480", "BM_MemcpyRows/640/480"},
                                      {"BM_CopyRect/Transparent/200/100", "BM_MemcpyRows/200/100", 2},
                                      {"BM_CopyRect/Transparent/32/32", "BM_MemcpyRows/32/32", 4},
                                      {"BM_CopyRect/TransparentPortable/640/480", "BM_MemcpyRows/640/480"},
                                      {"BM_CopyRect/TransparentPortable/200/100", "BM_MemcpyRows/200/100"},
                                      {"BM_CopyRect/TransparentPortable/32/32", "BM_MemcpyRows/32/32"},
                                      {"BM_CopyBoxToWindow", "BM_Memcpy/281600"},
                                      {"BM_ConvertFullFrame", "BM_PlainLookupLoop", 1.2},
                                      {"BM_ConvertFullFrame", "BM_MemcpyConvertedFrame"},
                                      {"BM_PresentFullFrameSdl", "BM_Memcpy/307200"},
                                  });
}
