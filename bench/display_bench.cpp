// Speed of putting the picture on the screen: the palette conversion and
// upload of a whole 640 x 480 frame, and the block copies beside memcpy of
// the same bytes, with the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

// Prints the runs as usual and keeps each one's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                // Seconds per iteration, whatever unit the run prints in.
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const struct {
        const char* copy;
        const char* plain;
    } pairs[] = {
        {"BM_CopyRect/Opaque/640/480", "BM_Memcpy/307200"},
        {"BM_CopyRect/Opaque/200/100", "BM_Memcpy/20000"},
        {"BM_CopyRect/Opaque/32/32", "BM_Memcpy/1024"},
        {"BM_CopyRect/Transparent/640/480", "BM_Memcpy/307200"},
        {"BM_CopyRect/Transparent/200/100", "BM_Memcpy/20000"},
        {"BM_CopyRect/Transparent/32/32", "BM_Memcpy/1024"},
        {"BM_CopyBoxToWindow", "BM_Memcpy/281600"},
        {"BM_ConvertFullFrame", "BM_Memcpy/307200"},
        {"BM_PresentFullFrameSdl", "BM_Memcpy/307200"},
    };
    std::printf("\nTime against memcpy of the same bytes:\n");
    for (const auto& p : pairs) {
        const auto copy = reporter.times.find(p.copy);
        const auto plain = reporter.times.find(p.plain);
        if (copy == reporter.times.end() || plain == reporter.times.end() || plain->second <= 0) {
            continue;
        }
        std::printf("  %-32s %8.2f x %s\n", p.copy, copy->second / plain->second, p.plain);
    }
    return 0;
}
