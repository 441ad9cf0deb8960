// The clip decoder over libavformat, libavcodec and libswscale.
#include "platform/clip_decoder.h"

#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "platform/codec_library.h"

// Turns a clip's picture track into 8-bit frames with a 256-colour palette, and its sound track
// into one block of 16-bit samples. open_clip_decoder finds the track and fixes the picture size
// and frame time. Each next_clip_frame then feeds packets to the codec until a picture comes out,
// which take_frame converts. This struct carries the state between those calls, and
// close_clip_decoder releases it. read_clip_sound opens the file a second time for itself, runs
// the same feed loop to the end and shares no state with an open ClipDecoder.
struct ClipDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int stream = -1;
    int width = 0;
    int height = 0;
    // Milliseconds per frame; this value stands when the track gives no usable frame rate.
    double frame_ms = 66.0;
    // Set once the file has run out and the codec has been told so; from then on no more packets
    // are read.
    bool draining = false;
    // True until one frame has been converted. It forces a palette out with that frame, even if
    // the clip's own palette equals the zeros last_palette starts with.
    bool first = true;
    std::uint32_t last_palette[256] = {};
};

namespace {

// The libraries' functions; every entry point loads them first.
const CodecLibrary& av()
{
    // Dereferenced unchecked, so load_codec_library must already have succeeded; the entry points
    // report its error themselves, hence the null here.
    return *load_codec_library(nullptr);
}

// av_strerror writes a generic text even for a code it does not know, so its result can be
// ignored.
std::string av_fault(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    (void)av().av_strerror(code, text, sizeof text);
    return text;
}

// On failure the format and codec may be left half set up. The caller owns both in every case and
// must release them, whatever is returned.
bool open_stream(const char* path, AVMediaType type, AVFormatContext** format, AVCodecContext** codec, int* stream,
                 std::string* error)
{
    int rc = av().avformat_open_input(format, path, nullptr, nullptr);
    if (rc < 0) {
        *error = std::string(path) + ": " + av_fault(rc);
        return false;
    }
    rc = av().avformat_find_stream_info(*format, nullptr);
    if (rc < 0) {
        *error = std::string(path) + ": " + av_fault(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    *stream = av().av_find_best_stream(*format, type, -1, -1, &decoder, 0);
    if (*stream < 0 || !decoder) {
        *error = std::string(path) + (type == AVMEDIA_TYPE_VIDEO ? ": no picture track" : ": no sound track");
        return false;
    }
    *codec = av().avcodec_alloc_context3(decoder);
    // The track's parameters (size, extra data, sample layout) must be copied in before
    // avcodec_open2, which sets the decoder up from them.
    if (!*codec || av().avcodec_parameters_to_context(*codec, (*format)->streams[*stream]->codecpar) < 0 ||
        av().avcodec_open2(*codec, decoder, nullptr) < 0) {
        *error = std::string(path) + ": the decoder cannot be opened";
        return false;
    }
    return true;
}

// The cube of 6 x 6 x 5 colours that clips without their own colours are shown in, from colour 10.
constexpr int kCubeFirst = 10;
// Multiplying before dividing by 256 spreads 0 to 255 evenly over the steps: 128 in red gives 128
// * 6 / 256 = 3. White gives 10 + 5 * 30 + 5 * 5 + 4 = 189, the last colour used, so the result
// always fits a byte.
std::uint8_t cube_index(int r, int g, int b)
{
    return static_cast<std::uint8_t>(kCubeFirst + (r * 6 / 256) * 30 + (g * 6 / 256) * 5 + (b * 5 / 256));
}

// Must use the same order as cube_index: red steps by 30, green by 5, blue by 1. Entries outside
// 10 to 189 are left as they were. The steps of 51 reach 255, those of 63 reach 252.
void cube_palette(std::uint8_t rgb[256][3])
{
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 5; ++b) {
                std::uint8_t* e = rgb[kCubeFirst + r * 30 + g * 5 + b];
                e[0] = static_cast<std::uint8_t>(r * 51);
                e[1] = static_cast<std::uint8_t>(g * 51);
                e[2] = static_cast<std::uint8_t>(b * 63);
            }
        }
    }
}

// The output is always c->width x c->height, the size fixed at opening, even if a later frame has
// another size: a paletted frame is cut or padded with colour 0, any other is scaled.
void take_frame(ClipDecoder* c, ClipFrame* out)
{
    const AVFrame* f = c->frame;
    out->pixels.assign(static_cast<std::size_t>(c->width) * static_cast<std::size_t>(c->height), 0);
    out->new_palette = 0;
    const int w = f->width < c->width ? f->width : c->width;
    const int h = f->height < c->height ? f->height : c->height;
    if (f->format == AV_PIX_FMT_PAL8) {
        // Row by row, because linesize may be larger than the width through padding.
        for (int y = 0; y < h; ++y) {
            std::memcpy(out->pixels.data() + static_cast<std::ptrdiff_t>(y) * c->width,
                        f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0], static_cast<std::size_t>(w));
        }
        // For PAL8 the second plane holds 256 colours as 32-bit values with red in bits 16 to 23,
        // green in 8 to 15 and blue in 0 to 7.
        const auto* pal = reinterpret_cast<const std::uint32_t*>(f->data[1]);
        // new_palette is raised only when the colours differ from those last handed out, so the
        // caller must keep the palette between frames.
        if (c->first || std::memcmp(pal, c->last_palette, sizeof c->last_palette) != 0) {
            std::memcpy(c->last_palette, pal, sizeof c->last_palette);
            for (int i = 0; i < 256; ++i) {
                out->rgb[i][0] = static_cast<std::uint8_t>(pal[i] >> 16);
                out->rgb[i][1] = static_cast<std::uint8_t>(pal[i] >> 8);
                out->rgb[i][2] = static_cast<std::uint8_t>(pal[i]);
            }
            out->new_palette = 1;
        }
    } else {
        // Returns the old context when sizes and format are unchanged, otherwise frees it and
        // makes a new one; the result must therefore replace c->scale.
        c->scale =
            av().sws_getCachedContext(c->scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), c->width,
                                      c->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        if (c->scale) {
            std::vector<std::uint8_t> rgb(static_cast<std::size_t>(c->width) * static_cast<std::size_t>(c->height) * 3);
            std::uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
            int pitches[4] = {c->width * 3, 0, 0, 0};
            (void)av().sws_scale(c->scale, f->data, f->linesize, 0, f->height, planes, pitches);
            for (std::size_t i = 0; i < out->pixels.size(); ++i) {
                out->pixels[i] = cube_index(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
            }
        }
        // The cube never changes, so it is handed out with the first frame only.
        if (c->first) {
            cube_palette(out->rgb);
            out->new_palette = 1;
        }
    }
    c->first = false;
}

}  // namespace

// Returns null with *error filled on failure. On success the caller owns the decoder and releases
// it with close_clip_decoder.
ClipDecoder* open_clip_decoder(const char* host_path, std::string* error)
{
    if (!load_codec_library(error)) {
        *error = std::string(host_path) + ": " + *error;
        return nullptr;
    }
    auto* c = new ClipDecoder;
    if (!open_stream(host_path, AVMEDIA_TYPE_VIDEO, &c->format, &c->codec, &c->stream, error)) {
        close_clip_decoder(c);
        return nullptr;
    }
    c->width = c->codec->width;
    c->height = c->codec->height;
    // Checked before any frame is converted, since take_frame sizes its buffers from these two
    // numbers.
    if (c->width < 1 || c->height < 1 || c->width > CLIP_MAX_SIDE || c->height > CLIP_MAX_SIDE) {
        *error = std::string(host_path) + ": a picture of " + std::to_string(c->width) + " x " +
                 std::to_string(c->height);
        close_clip_decoder(c);
        return nullptr;
    }
    const AVRational rate = c->format->streams[c->stream]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // The rate is a fraction of frames per second: 30000/1001 gives 1000 * 1001 / 30000, about
        // 33.4 ms. The result is held between 5 and 1000 ms.
        const double ms = 1000.0 * rate.den / rate.num;
        c->frame_ms = ms < 5 ? 5 : (ms > 1000 ? 1000 : ms);
    }
    c->frame = av().av_frame_alloc();
    c->packet = av().av_packet_alloc();
    if (!c->frame || !c->packet) {
        *error = "no memory for the clip's frames";
        close_clip_decoder(c);
        return nullptr;
    }
    return c;
}

// Also serves a decoder whose opening failed halfway: the library's release functions accept
// members that are still null.
void close_clip_decoder(ClipDecoder* c)
{
    if (!c) {
        return;
    }
    av().sws_freeContext(c->scale);
    av().av_packet_free(&c->packet);
    av().av_frame_free(&c->frame);
    av().avcodec_free_context(&c->codec);
    av().avformat_close_input(&c->format);
    delete c;
}

// The size of every picture next_clip_frame delivers; the decoder must not be null.
int clip_width(const ClipDecoder* c)
{
    return c->width;
}
int clip_height(const ClipDecoder* c)
{
    return c->height;
}
double clip_frame_ms(const ClipDecoder* c)
{
    return c->frame_ms;
}

// Returns 1 with a picture in *out, 0 at the end of the clip, -1 with *error filled. The codec is
// asked for a picture before it is given more data, because one packet may yield none or several.
int next_clip_frame(ClipDecoder* c, ClipFrame* out, std::string* error)
{
    for (;;) {
        const int got = av().avcodec_receive_frame(c->codec, c->frame);
        if (got == 0) {
            take_frame(c, out);
            av().av_frame_unref(c->frame);
            return 1;
        }
        if (got == AVERROR_EOF) {
            return 0;
        }
        if (got != AVERROR(EAGAIN)) {
            *error = "the clip's picture cannot be decoded: " + av_fault(got);
            return -1;
        }
        if (c->draining) {
            return 0;
        }
        const int read = av().av_read_frame(c->format, c->packet);
        if (read < 0) {
            // A null packet tells the codec that no more input comes, so it gives out the pictures
            // it still holds back and then reports AVERROR_EOF.
            c->draining = true;
            (void)av().avcodec_send_packet(c->codec, nullptr);
            continue;
        }
        // Packets of other tracks, such as sound, are dropped.
        if (c->packet->stream_index == c->stream) {
            const int sent = av().avcodec_send_packet(c->codec, c->packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                av().av_packet_unref(c->packet);
                *error = "the clip's picture cannot be decoded: " + av_fault(sent);
                return -1;
            }
        }
        av().av_packet_unref(c->packet);
    }
}

// Decodes the whole track at once. *out is written only on success; a failure leaves it untouched.
bool read_clip_sound(const char* host_path, WavSound* out, std::string* error)
{
    if (!load_codec_library(error)) {
        *error = std::string(host_path) + ": " + *error;
        return false;
    }
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    bool ok = open_stream(host_path, AVMEDIA_TYPE_AUDIO, &format, &codec, &stream, error);
    // Allocated before ok is looked at, so that the releases at the end can run on every path;
    // they accept null.
    AVPacket* packet = av().av_packet_alloc();
    AVFrame* frame = av().av_frame_alloc();
    std::vector<std::int16_t> samples;
    int channels = 0;
    ok = ok && packet && frame;
    if (ok) {
        channels = codec->ch_layout.nb_channels;
        ok = channels >= 1 && channels <= WAV_MAX_CHANNELS && codec->sample_rate >= WAV_MIN_RATE &&
             codec->sample_rate <= WAV_MAX_RATE;
        if (!ok) {
            *error = std::string(host_path) + ": a sound track this game does not play";
        }
    }
    bool draining = false;
    while (ok) {
        const int got = av().avcodec_receive_frame(codec, frame);
        if (got == 0) {
            const int n = frame->nb_samples;
            const auto fmt = static_cast<AVSampleFormat>(frame->format);
            const bool planar = av().av_sample_fmt_is_planar(fmt) != 0;
            for (int i = 0; i < n; ++i) {
                for (int ch = 0; ch < channels; ++ch) {
                    // Planar formats keep each channel in its own plane, packed ones interleave
                    // them in plane 0. For sample 3 of channel 1 in stereo that is plane 1, index
                    // 3, or plane 0, index 3 * 2 + 1 = 7. The output is interleaved either way.
                    const int plane = planar ? ch : 0;
                    const int at = planar ? i : i * channels + ch;
                    const std::uint8_t* d = frame->extended_data[plane];
                    int v = 0;
                    switch (av().av_get_packed_sample_fmt(fmt)) {
                    // Unsigned bytes have their silence at 128: 0 becomes -32768 and 255 becomes
                    // 32512.
                    case AV_SAMPLE_FMT_U8: v = (d[at] - 128) * 256; break;
                    case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const std::int16_t*>(d)[at]; break;
                    case AV_SAMPLE_FMT_S32: v = reinterpret_cast<const std::int32_t*>(d)[at] >> 16; break;
                    case AV_SAMPLE_FMT_FLT: {
                        const float f = reinterpret_cast<const float*>(d)[at];
                        // Decoded floats can overshoot 1, and without the limit the cast to 16
                        // bits would wrap a loud peak round to the other sign.
                        v = static_cast<int>((f > 1 ? 1 : (f < -1 ? -1 : f)) * 32767);
                        break;
                    }
                    case AV_SAMPLE_FMT_DBL: {
                        const double f = reinterpret_cast<const double*>(d)[at];
                        v = static_cast<int>((f > 1 ? 1 : (f < -1 ? -1 : f)) * 32767);
                        break;
                    }
                    default: break;
                    }
                    samples.push_back(static_cast<std::int16_t>(v));
                }
            }
            av().av_frame_unref(frame);
            // Tested after each frame, so the buffer passes the limit by less than one frame
            // before the loop ends through ok.
            if (samples.size() * 2 > WAV_MAX_DATA_BYTES) {
                *error = std::string(host_path) + ": the sound track is too long";
                ok = false;
            }
            continue;
        }
        if (got == AVERROR_EOF || (got == AVERROR(EAGAIN) && draining)) {
            break;
        }
        if (got != AVERROR(EAGAIN)) {
            *error = std::string(host_path) + ": the sound track cannot be decoded";
            ok = false;
            break;
        }
        if (av().av_read_frame(format, packet) < 0) {
            draining = true;
            (void)av().avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == stream) {
            (void)av().avcodec_send_packet(codec, packet);
        }
        av().av_packet_unref(packet);
    }
    if (ok) {
        out->rate = codec->sample_rate;
        out->channels = channels;
        out->bits = 16;
        out->is_float = 0;
        out->samples.resize(samples.size() * 2);
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (!samples.empty()) {
            std::memcpy(out->samples.data(), samples.data(), out->samples.size());
        }
    }
    av().av_frame_free(&frame);
    av().av_packet_free(&packet);
    av().avcodec_free_context(&codec);
    av().avformat_close_input(&format);
    return ok;
}
