// The video codec libraries (libavformat, libavcodec, libswscale, libavutil),
// loaded when a clip is first read or written rather than at start, with the
// functions the clip decoder and encoder call.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

// clang-format off
#define IRONVALE_CODEC_FUNCTIONS(X) \
    X(av_channel_layout_default) \
    X(av_find_best_stream) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_unref) \
    X(av_get_packed_sample_fmt) \
    X(av_interleaved_write_frame) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_rescale_ts) \
    X(av_packet_unref) \
    X(av_read_frame) \
    X(av_sample_fmt_is_planar) \
    X(av_strerror) \
    X(av_write_trailer) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_encoder) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_receive_packet) \
    X(avcodec_send_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_output_context2) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_free_context) \
    X(avformat_new_stream) \
    X(avformat_open_input) \
    X(avformat_write_header) \
    X(avio_closep) \
    X(avio_open) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_scale)
// clang-format on

struct CodecLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name of the member declared
#define IRONVALE_CODEC_MEMBER(name) decltype(&::name) name = nullptr;
    IRONVALE_CODEC_FUNCTIONS(IRONVALE_CODEC_MEMBER)
#undef IRONVALE_CODEC_MEMBER
};

// The libraries' functions, loaded at the first call and kept; null, with
// the library or function that could not be found, when they cannot be (and
// at every later call).
const CodecLibrary* load_codec_library(std::string* error);
