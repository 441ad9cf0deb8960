// What the picture fuzzers run on one input; the corpus replay test runs the same.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets up what the loaders' error reports need: their own refusal of a
// damaged file is answered Ignore; any other box fails the run.
void init_picture_fuzzing();

// The input as an LBM file through the chunk parser, the body decoder and the three loaders.
void fuzz_lbm_input(const std::uint8_t* data, std::size_t size);

// The input as a PCX file through the header and row decoder and the reader.
void fuzz_pcx_input(const std::uint8_t* data, std::size_t size);
