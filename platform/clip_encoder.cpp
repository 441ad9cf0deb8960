// The clip encoder over libavformat and libavcodec.
#include "platform/clip_encoder.h"

#include <cstdio>
#include <cstring>

#include "platform/codec_library.h"

namespace {

// The libraries' functions; write_clip_file loads them first.
const CodecLibrary& av()
{
    // Dereferences the result unchecked, so a load must have succeeded first. write_clip_file
    // returns before it builds an Encoder when loading fails, and that covers the destructor's
    // calls too.
    return *load_codec_library(nullptr);
}

// Owns everything one write_clip_file call allocates, so each early return there frees it. The two
// streams are only borrowed: they belong to the format context and go with it.
struct Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Members not reached yet are still null, which the libav free functions accept. The output
    // file is closed here only when pb is still set; after a complete write avio_closep has
    // already nulled it.
    ~Encoder()
    {
        av().av_packet_free(&packet);
        av().av_frame_free(&frame);
        av().avcodec_free_context(&video);
        av().avcodec_free_context(&audio);
        if (format) {
            if (format->pb) {
                (void)av().avio_closep(&format->pb);
            }
            av().avformat_free_context(format);
        }
    }
};

// Moves the packets the encoder has ready into the file. It has to run after every frame sent, and
// once more after the closing null frame.
bool drain(Encoder& e, AVCodecContext* codec, AVStream* stream)
{
    for (;;) {
        const int rc = av().avcodec_receive_packet(codec, e.packet);
        // EAGAIN means the encoder wants another frame first, and EOF that it has been flushed;
        // both are a normal end of this round.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
            return true;
        }
        if (rc < 0) {
            return false;
        }
        // The encoder stamps packets in its own time base, but avformat_write_header may have
        // given the stream another one, so the stamps are converted before writing.
        av().av_packet_rescale_ts(e.packet, codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        // The muxer takes over the packet's reference and leaves the packet blank, so the same one
        // serves the next round without an unref.
        if (av().av_interleaved_write_frame(e.format, e.packet) < 0) {
            return false;
        }
    }
}

// Returns false so that a caller can report and leave in one statement. Unlike load_codec_library
// it needs a non-null error.
bool fail(std::string* error, const std::string& what)
{
    *error = what;
    return false;
}

}  // namespace

// The order is fixed: open the encoders and describe the streams, open the file, write the header,
// send the pictures with their sound in between, flush, write the trailer, close, rename. Each
// picture must hold width x height bytes.
bool write_clip_file(const std::string& path, const ClipPicture& clip, std::string* error)
{
    if (!load_codec_library(error)) {
        return false;
    }
    // The partial file lies beside the target, so the rename stays within one directory. Its
    // suffix says nothing of the format, which is why "avi" is named below.
    const std::string temporary = path + ".part";
    Encoder e;
    if (av().avformat_alloc_output_context2(&e.format, nullptr, "avi", temporary.c_str()) < 0 || !e.format) {
        return fail(error, "no AVI writer");
    }
    const AVCodec* zmbv = av().avcodec_find_encoder(AV_CODEC_ID_ZMBV);
    const AVCodec* pcm = av().avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!zmbv || !pcm) {
        return fail(error, "no ZMBV or PCM encoder");
    }
    e.video = av().avcodec_alloc_context3(zmbv);
    e.video->width = clip.width;
    e.video->height = clip.height;
    e.video->pix_fmt = AV_PIX_FMT_PAL8;
    // One tick is one picture, so the frame number serves as time stamp: at 10 fps, picture 25 is
    // shown at 2.5 seconds.
    e.video->time_base = {1, clip.fps};
    e.video->framerate = {clip.fps, 1};
    e.video->gop_size = 10;
    e.video_stream = av().avformat_new_stream(e.format, nullptr);
    // The parameters are copied only after the encoder is open, because opening may fill in data
    // the stream header needs.
    if (av().avcodec_open2(e.video, zmbv, nullptr) < 0 || !e.video_stream ||
        av().avcodec_parameters_from_context(e.video_stream->codecpar, e.video) < 0) {
        return fail(error, "the ZMBV encoder cannot be opened");
    }
    e.video_stream->time_base = e.video->time_base;
    // A clip without samples gets no audio stream at all, and every later sound step hangs on this
    // flag.
    const bool with_sound = !clip.sound.empty();
    if (with_sound) {
        e.audio = av().avcodec_alloc_context3(pcm);
        e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        e.audio->sample_rate = clip.sound_rate;
        av().av_channel_layout_default(&e.audio->ch_layout, 1);
        // One tick is one sample, so the index of a block's first sample is its time stamp.
        e.audio->time_base = {1, clip.sound_rate};
        e.audio_stream = av().avformat_new_stream(e.format, nullptr);
        if (av().avcodec_open2(e.audio, pcm, nullptr) < 0 || !e.audio_stream ||
            av().avcodec_parameters_from_context(e.audio_stream->codecpar, e.audio) < 0) {
            return fail(error, "the PCM encoder cannot be opened");
        }
        e.audio_stream->time_base = e.audio->time_base;
    }
    // The file is created only now, so a missing or refused encoder leaves nothing on disk.
    if (av().avio_open(&e.format->pb, temporary.c_str(), AVIO_FLAG_WRITE) < 0) {
        return fail(error, temporary + " cannot be written");
    }
    if (av().avformat_write_header(e.format, nullptr) < 0) {
        return fail(error, "the AVI header cannot be written");
    }
    e.frame = av().av_frame_alloc();
    e.packet = av().av_packet_alloc();
    // The sound that goes with one picture: 22050 Hz at 10 fps gives 2205 samples.
    const int samples_per_frame = clip.sound_rate / clip.fps;
    std::size_t sound_at = 0;
    for (std::size_t n = 0; n < clip.frames.size(); ++n) {
        // One AVFrame carries pictures and sound in turn. Dropping the old buffers and getting new
        // ones leaves alone any data an encoder still holds a reference to.
        av().av_frame_unref(e.frame);
        e.frame->format = AV_PIX_FMT_PAL8;
        e.frame->width = clip.width;
        e.frame->height = clip.height;
        // The buffer is sized from the format, width and height, so these must be set first. For
        // PAL8 it includes the palette in data[1].
        if (av().av_frame_get_buffer(e.frame, 0) < 0) {
            return fail(error, "no memory for a frame");
        }
        for (int y = 0; y < clip.height; ++y) {
            // Copied row by row, since linesize may be wider than the picture for alignment.
            std::memcpy(e.frame->data[0] + static_cast<std::ptrdiff_t>(y) * e.frame->linesize[0],
                        clip.frames[n].data() + static_cast<std::ptrdiff_t>(y) * clip.width,
                        static_cast<std::size_t>(clip.width));
        }
        // PAL8 colours are 32-bit words of alpha, red, green and blue from the top byte down: 255,
        // 128, 0 becomes 0xFFFF8000.
        auto* pal = reinterpret_cast<std::uint32_t*>(e.frame->data[1]);
        for (int i = 0; i < 256; ++i) {
            pal[i] = 0xFF000000u | (std::uint32_t{clip.rgb[i][0]} << 16) | (std::uint32_t{clip.rgb[i][1]} << 8) |
                     clip.rgb[i][2];
        }
        e.frame->pts = static_cast<std::int64_t>(n);
        if (av().avcodec_send_frame(e.video, e.frame) < 0 || !drain(e, e.video, e.video_stream)) {
            return fail(error, "a frame cannot be encoded");
        }
        if (with_sound && sound_at < clip.sound.size()) {
            // The last block takes what is left: 5000 samples at 2205 a picture go out as 2205,
            // 2205 and 590.
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(samples_per_frame),
                                                            clip.sound.size() - sound_at);
            av().av_frame_unref(e.frame);
            e.frame->format = AV_SAMPLE_FMT_S16;
            e.frame->sample_rate = clip.sound_rate;
            e.frame->nb_samples = static_cast<int>(count);
            av().av_channel_layout_default(&e.frame->ch_layout, 1);
            if (av().av_frame_get_buffer(e.frame, 0) < 0) {
                return fail(error, "no memory for the sound");
            }
            std::memcpy(e.frame->data[0], clip.sound.data() + sound_at, count * 2);
            e.frame->pts = static_cast<std::int64_t>(sound_at);
            sound_at += count;
            if (av().avcodec_send_frame(e.audio, e.frame) < 0 || !drain(e, e.audio, e.audio_stream)) {
                return fail(error, "the sound cannot be encoded");
            }
        }
    }
    (void)av().avcodec_send_frame(e.video, nullptr);
    (void)drain(e, e.video, e.video_stream);
    // The null frame ends the stream, and drain then runs until the encoder reports EOF.
    if (with_sound) {
        (void)av().avcodec_send_frame(e.audio, nullptr);
        (void)drain(e, e.audio, e.audio_stream);
    }
    // Written after both flushes, so that the index covers the last packets too.
    if (av().av_write_trailer(e.format) < 0) {
        return fail(error, "the AVI index cannot be written");
    }
    (void)av().avio_closep(&e.format->pb);
    // The file is closed before this, so its buffered bytes are written out when it takes the
    // final name. Until then, whatever stood at path is untouched.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(error, path + " cannot be put in place");
    }
    return true;
}
