// Benchmark helper: encodes a sweep of sound and a moving picture with
// FFmpeg's encoders and muxers into a file.
#include "bench/sound/media_maker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// One encoder's state while a file is made: codec context, its stream in the output, a reused
// frame and every encoded packet, held in memory until the track is done; the stream belongs to
// the format context and is not freed here.
struct Track {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    int64_t next = 0;  // in the codec's time base
    std::vector<AVPacket*> packets;
    ~Track() {
        for (AVPacket* p : packets) av_packet_free(&p);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

// Sets up the named encoder with fixed settings, adds its stream to out and allocates a matching
// frame; false when the encoder is unknown or a step fails, leaving what was allocated in t for
// its destructor.
bool openTrack(Track& t, AVFormatContext* out, const char* name, const MediaRecipe& recipe, bool video) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(name);
    if (encoder == nullptr) return false;
    t.codec = avcodec_alloc_context3(encoder);
    t.frame = av_frame_alloc();
    if (video) {
        t.codec->width = recipe.width;
        t.codec->height = recipe.height;
        t.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        t.codec->time_base = AVRational{1, recipe.framesPerSecond};
        t.codec->framerate = AVRational{recipe.framesPerSecond, 1};
        // One key picture per second.
        t.codec->gop_size = recipe.framesPerSecond;
        t.codec->bit_rate = 2'000'000;
        av_opt_set(t.codec->priv_data, "preset", "ultrafast", 0);
    } else {
        t.codec->sample_rate = 44100;
        t.codec->bit_rate = 128'000;
        av_channel_layout_default(&t.codec->ch_layout, 2);
        // fillSound handles 16- and 32-bit integers and writes float for any other format.
        t.codec->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        t.codec->time_base = AVRational{1, 44100};
    }
    // Must be set before avcodec_open2 so the encoder's headers go into the extradata the stream
    // parameters copy.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(t.codec, encoder, nullptr) < 0) return false;
    t.stream = avformat_new_stream(out, nullptr);
    if (t.stream == nullptr || avcodec_parameters_from_context(t.stream->codecpar, t.codec) < 0) return false;
    t.stream->time_base = t.codec->time_base;
    if (video) {
        t.frame->format = t.codec->pix_fmt;
        t.frame->width = recipe.width;
        t.frame->height = recipe.height;
    } else {
        t.frame->format = t.codec->sample_fmt;
        // An encoder reporting frame size 0 accepts any count, so 1024 samples are sent per frame.
        t.frame->nb_samples = t.codec->frame_size > 0 ? t.codec->frame_size : 1024;
        av_channel_layout_copy(&t.frame->ch_layout, &t.codec->ch_layout);
        t.frame->sample_rate = 44100;
    }
    return av_frame_get_buffer(t.frame, 0) >= 0;
}

// A stereo sweep from sample number first on: 220 Hz wobbling by up to 40 Hz, at 0.3 of full
// scale, the same in both channels.
void fillSound(AVFrame* f, int64_t first) {
    av_frame_make_writable(f);
    const auto format = static_cast<AVSampleFormat>(f->format);
    const bool planar = av_sample_fmt_is_planar(format);
    for (int i = 0; i < f->nb_samples; ++i) {
        const double t = static_cast<double>(first + i) / 44100.0;
        const double value = 0.3 * std::sin(2.0 * M_PI * (220.0 + 40.0 * std::sin(t)) * t);
        for (int c = 0; c < 2; ++c) {
            uint8_t* base = planar ? f->extended_data[c] : f->extended_data[0];
            // Planar formats keep one plane per channel; packed ones interleave, so i = 3, c = 1
            // lands at index 7 of plane 0.
            const int index = planar ? i : 2 * i + c;
            switch (av_get_packed_sample_fmt(format)) {
                case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(base)[index] = static_cast<int16_t>(value * 32767); break;
                case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(base)[index] = static_cast<int32_t>(value * 2.1e9); break;
                default: reinterpret_cast<float*>(base)[index] = static_cast<float>(value); break;
            }
        }
    }
}

// YUV 4:2:0 gradients shifted by picture number n, so each frame differs; values wrap through the
// uint8_t cast, and rows step by linesize because planes may be padded.
void fillPicture(AVFrame* f, int64_t n) {
    av_frame_make_writable(f);
    for (int y = 0; y < f->height; ++y) {
        for (int x = 0; x < f->width; ++x) f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>(x + y + 3 * n);
    }
    for (int y = 0; y < f->height / 2; ++y) {
        for (int x = 0; x < f->width / 2; ++x) {
            f->data[1][y * f->linesize[1] + x] = static_cast<uint8_t>(128 + y + n);
            f->data[2][y * f->linesize[2] + x] = static_cast<uint8_t>(64 + x + n);
        }
    }
}

// Sends a frame (null: the end) and keeps what comes out, in the codec's time base.
void encode(Track& t, AVFrame* frame) {
    if (avcodec_send_frame(t.codec, frame) < 0) return;
    // Any negative result (more input needed, end reached or an error) ends the drain.
    for (;;) {
        AVPacket* p = av_packet_alloc();
        if (avcodec_receive_packet(t.codec, p) < 0) {
            av_packet_free(&p);
            return;
        }
        p->stream_index = t.stream->index;
        t.packets.push_back(p);
    }
}

}  // namespace

bool makeMedia(const std::string& path, const MediaRecipe& recipe) {
    // An existing file counts as made; its contents are not checked.
    if (std::filesystem::exists(path)) return true;
    // Written under this name and renamed only on success, so path never names a half-written
    // file.
    const std::string partial = path + ".part";
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, recipe.container, partial.c_str()) < 0) return false;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(out, avformat_free_context);
    Track sound, picture;
    if (recipe.audioCodec != nullptr && !openTrack(sound, out, recipe.audioCodec, recipe, false)) return false;
    if (recipe.videoCodec != nullptr && !openTrack(picture, out, recipe.videoCodec, recipe, true)) return false;
    const int64_t samples = static_cast<int64_t>(recipe.seconds * 44100);
    const int64_t pictures = static_cast<int64_t>(recipe.seconds * recipe.framesPerSecond);
    for (;;) {
        const bool soundLeft = sound.codec != nullptr && sound.next < samples;
        const bool pictureLeft = picture.codec != nullptr && picture.next < pictures;
        if (!soundLeft && !pictureLeft) break;
        // The earlier track goes first, compared by cross-multiplying: at 30 fps, sound at 1024
        // against picture 1 gives 30720 < 44100, so sound; ties go to the picture.
        const bool soundFirst = soundLeft && (!pictureLeft || sound.next * recipe.framesPerSecond < picture.next * 44100);
        Track& t = soundFirst ? sound : picture;
        if (soundFirst) {
            fillSound(t.frame, t.next);
        } else {
            fillPicture(t.frame, t.next);
        }
        t.frame->pts = t.next;
        encode(t, t.frame);
        // Sound moves by whole frames and can pass samples: 10 s is 441,000 samples, and 431
        // frames of 1024 end at 441,344; next then holds each track's full length, the offset per
        // repeat.
        t.next += soundFirst ? t.frame->nb_samples : 1;
    }
    // Null flushes the encoder so held-back packets join the list.
    if (sound.codec != nullptr) encode(sound, nullptr);
    if (picture.codec != nullptr) encode(picture, nullptr);

    // Opened only after all encoding, so the loop below writes packets already in memory.
    if (avio_open(&out->pb, partial.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    bool written = avformat_write_header(out, nullptr) >= 0;
    for (int r = 0; written && r < recipe.repeats; ++r) {
        // Packets of both tracks in the order they were made, moved on by the repeats before.
        size_t i = 0, j = 0;
        while (written && (i < sound.packets.size() || j < picture.packets.size())) {
            const bool takeSound =
                j == picture.packets.size() ||
                (i < sound.packets.size() &&
                 av_compare_ts(sound.packets[i]->dts, sound.codec->time_base, picture.packets[j]->dts,
                               picture.codec->time_base) <= 0);
            Track& t = takeSound ? sound : picture;
            // Cloned because the write takes the packet it is given, and the kept one must stay
            // unshifted for later repeats.
            AVPacket* copy = av_packet_clone(takeSound ? sound.packets[i++] : picture.packets[j++]);
            // The muxer may have chosen its own time base when the header was written.
            if (copy->pts != AV_NOPTS_VALUE) copy->pts += r * t.next;
            // Repeat r is moved on by r whole track lengths, still in the codec time base.
            if (copy->dts != AV_NOPTS_VALUE) copy->dts += r * t.next;
            av_packet_rescale_ts(copy, t.codec->time_base, t.stream->time_base);
            written = av_interleaved_write_frame(out, copy) >= 0;
            av_packet_free(&copy);
        }
    }
    // The trailer only follows if every packet went through; the file is closed either way.
    written = written && av_write_trailer(out) >= 0;
    avio_closep(&out->pb);
    if (!written) return false;
    std::filesystem::rename(partial, path);
    return true;
}
