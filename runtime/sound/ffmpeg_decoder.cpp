// sound: decoding media files with FFmpeg's libavformat, libavcodec,
// libswresample (set up by resampler.cpp) and libswscale; files are read
// through MediaInput alone.
// Never touches the device or OpenGL. A storage failure fails the decode.
#include "runtime/sound/ffmpeg_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>      // Required for: decoders, packets, frames
#include <libavformat/avformat.h>    // Required for: containers
#include <libswscale/swscale.h>      // Required for: picture conversion
}

#include <algorithm>  // Required for: std::min
#include <limits>     // Required for: std::numeric_limits
#include <new>        // Required for: std::bad_alloc

#include "runtime/sound/media_formats.h"
#include "runtime/sound/media_input.h"
#include "runtime/sound/resampler.h"

namespace {

// Sample rates outside this range and more channels than this are refused:
// the resampler corrupts memory at extreme ratios.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;
constexpr int kMaxSourceChannels = 8;

struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

constexpr size_t kScalerOverrun = 256;

// The best stream of that type with an opened decoder; -1 when none. Only
// the decoders that music and movies are meant to use are opened.
int openStream(AVFormatContext* format, AVMediaType type, Codec& codec) {
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index < 0 || decoder == nullptr) return -1;
    if (!mediaDecoderAllowed(decoder->name)) {
        logRefusedMedia("codec", decoder->name);
        return -1;
    }
    codec.reset(avcodec_alloc_context3(decoder));
    if (codec == nullptr || avcodec_parameters_to_context(codec.get(), format->streams[index]->codecpar) < 0) {
        return -1;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "codec_whitelist", kAllowedMediaDecoders, 0);
    const int opened = avcodec_open2(codec.get(), decoder, &options);
    av_dict_free(&options);
    return opened < 0 ? -1 : index;
}

int32_t toMs(int64_t value, AVRational base) {
    if (value == AV_NOPTS_VALUE) return 0;
    int64_t ms = av_rescale_q(value, base, AVRational{1, 1000});
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

int32_t lengthOf(const AVFormatContext* format) {
    return format->duration > 0 ? toMs(format->duration, AVRational{1, AV_TIME_BASE}) : 0;
}

// Appends converted frames (none: what the resampler still holds).
void appendSamples(SwrContext* resampler, const AVFrame* frame, uint32_t channels, std::vector<int16_t>& out) {
    const int wanted = swr_get_out_samples(resampler, frame != nullptr ? frame->nb_samples : 0);
    if (wanted <= 0) return;
    const size_t have = out.size() / channels;
    out.resize((have + static_cast<size_t>(wanted)) * channels);
    uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + have * channels);
    const int got = frame != nullptr ? swr_convert(resampler, &target, wanted,
                                                   const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples)
                                     : swr_convert(resampler, &target, wanted, nullptr, 0);
    out.resize((have + static_cast<size_t>(std::max(got, 0))) * channels);
}

}  // namespace

struct AudioDecoder::Handles {
    std::unique_ptr<MediaInput> input;
    AVFormatContext* format = nullptr;  // the input's
    Codec codec;
    Resampler resampler;
    Packet packet{av_packet_alloc()};
    Frame frame{av_frame_alloc()};
    int stream = -1;
    // What the resampler was set up for; frames of another shape are skipped.
    int sourceChannels = 0;
    int sourceRate = 0;
    int sourceFormat = -1;
};

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::open(const std::string& path, uint32_t rate) {
    try {
        if (openFile(path, rate)) return true;
    } catch (const std::bad_alloc&) {
    }
    h.reset();
    return false;
}

bool AudioDecoder::openFile(const std::string& path, uint32_t rate) {
    h = std::make_unique<Handles>();
    h->input = std::make_unique<MediaInput>(path);
    h->format = h->input->format();
    if (h->format == nullptr || h->packet == nullptr || h->frame == nullptr) return false;
    Codec& codec = h->codec;
    h->stream = openStream(h->format, AVMEDIA_TYPE_AUDIO, codec);
    if (h->stream < 0 || codec->sample_rate < kMinSourceRate || codec->sample_rate > kMaxSourceRate ||
        codec->ch_layout.nb_channels <= 0 || codec->ch_layout.nb_channels > kMaxSourceChannels) {
        return false;
    }
    AVChannelLayout input{};
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&input, codec->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&input, &codec->ch_layout) < 0) {
        return false;
    }
    // Mono stays mono: the mixer plays it at full level on both sides.
    channels_ = codec->ch_layout.nb_channels == 1 ? 1 : 2;
    AVChannelLayout output{};
    av_channel_layout_default(&output, static_cast<int>(channels_));
    h->resampler = makeResampler(output, static_cast<int>(rate), input, codec->sample_fmt, codec->sample_rate);
    av_channel_layout_uninit(&input);
    if (h->resampler == nullptr) return false;
    h->sourceChannels = codec->ch_layout.nb_channels;
    h->sourceRate = codec->sample_rate;
    h->sourceFormat = codec->sample_fmt;
    length_ = lengthOf(h->format);
    finished = false;
    return true;
}

void AudioDecoder::drain(std::vector<int16_t>& out) {
    AVFrame* frame = h->frame.get();
    while (avcodec_receive_frame(h->codec.get(), frame) == 0) {
        const bool fits = frame->ch_layout.nb_channels == h->sourceChannels && frame->sample_rate == h->sourceRate &&
                          frame->format == h->sourceFormat;
        if (fits) appendSamples(h->resampler.get(), frame, channels_, out);
        av_frame_unref(frame);
    }
}

bool AudioDecoder::decodeMore(std::vector<int16_t>& out) {
    if (h == nullptr || finished) return false;
    const size_t before = out.size();
    try {
        while (out.size() == before && !finished) {
            if (av_read_frame(h->format, h->packet.get()) >= 0) {
                if (h->packet->stream_index == h->stream && avcodec_send_packet(h->codec.get(), h->packet.get()) >= 0) {
                    drain(out);
                }
                av_packet_unref(h->packet.get());
                continue;
            }
            // The end of the file (or a read that failed): what the decoder
            // and the resampler still hold comes last.
            if (avcodec_send_packet(h->codec.get(), nullptr) >= 0) drain(out);
            appendSamples(h->resampler.get(), nullptr, channels_, out);
            finished = true;
        }
    } catch (const std::bad_alloc&) {
        av_packet_unref(h->packet.get());
        out.resize(before);
        finished = true;
    }
    return out.size() > before;
}

std::shared_ptr<PcmSound> decodeAudioFile(const std::string& path, uint32_t rate, uint32_t maxFrames) {
    AudioDecoder decoder;
    if (!decoder.open(path, rate)) return nullptr;
    try {
        auto sound = std::make_shared<PcmSound>();
        sound->rate = rate;
        sound->channels = decoder.channels();
        const size_t limit = size_t{maxFrames} * sound->channels;
        while (sound->samples.size() < limit && decoder.decodeMore(sound->samples)) {
        }
        if (sound->samples.size() > limit) sound->samples.resize(limit);
        if (sound->samples.empty()) return nullptr;
        return sound;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t mediaLengthMs(const std::string& path) {
    MediaInput input(path);
    return input.format() != nullptr ? lengthOf(input.format()) : 0;
}

struct VideoDecoder::Handles {
    std::unique_ptr<MediaInput> input;
    AVFormatContext* format = nullptr;  // the input's
    Codec codec;
    Scaler scaler;
    Packet packet{av_packet_alloc()};
    Frame frame{av_frame_alloc()};
    int stream = -1;
    int pixelFormat = -1;
    bool flushed = false;  // the end of the file was sent to the decoder
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& name) {
    try {
        return openFile(name);
    } catch (const std::bad_alloc&) {
        h.reset();
        return false;
    }
}

bool VideoDecoder::openFile(const std::string& name) {
    path = name;
    // The input read so far stays open until the new one is: a "mem://"
    // block lives only as long as a reader of it does.
    std::unique_ptr<Handles> previous = std::move(h);
    h = std::make_unique<Handles>();
    h->input = std::make_unique<MediaInput>(path);
    previous.reset();
    h->format = h->input->format();
    if (h->format == nullptr || h->packet == nullptr || h->frame == nullptr) return false;
    h->stream = openStream(h->format, AVMEDIA_TYPE_VIDEO, h->codec);
    if (h->stream < 0) return false;
    const AVCodecContext* c = h->codec.get();
    if (c->width <= 0 || c->height <= 0 || c->width > kMaxPictureSide || c->height > kMaxPictureSide ||
        c->pix_fmt == AV_PIX_FMT_NONE) {
        return false;
    }
    h->scaler.reset(sws_getContext(c->width, c->height, c->pix_fmt, c->width, c->height, AV_PIX_FMT_RGBA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (h->scaler == nullptr) return false;
    h->pixelFormat = c->pix_fmt;
    width_ = c->width;
    height_ = c->height;
    length_ = lengthOf(h->format);
    hasAudio_ = av_find_best_stream(h->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    // Pictures without a time (a raw stream) follow each other at the frame rate.
    const AVRational rate = av_guess_frame_rate(h->format, h->format->streams[h->stream], nullptr);
    untimedStepMs = rate.num > 0 && rate.den > 0 ? std::clamp<int64_t>(int64_t{1000} * rate.den / rate.num, 1, 1000)
                                                 : kUntimedStepMs;
    return true;
}

bool VideoDecoder::decodeNext() {
    if (h == nullptr || h->scaler == nullptr) return false;
    AVFrame* frame = h->frame.get();
    for (;;) {
        const int got = avcodec_receive_frame(h->codec.get(), frame);
        if (got == 0) break;
        if (got != AVERROR(EAGAIN) || h->flushed) return false;
        if (av_read_frame(h->format, h->packet.get()) < 0) {
            h->flushed = true;
            avcodec_send_packet(h->codec.get(), nullptr);
            continue;
        }
        if (h->packet->stream_index == h->stream) avcodec_send_packet(h->codec.get(), h->packet.get());
        av_packet_unref(h->packet.get());
    }
    // The scaler was made for one size and format; another picture is skipped.
    const bool fits = frame->width == width_ && frame->height == height_ && frame->format == h->pixelFormat;
    if (fits) {
        const AVStream* stream = h->format->streams[h->stream];
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        lookaheadMs = frame->best_effort_timestamp != AV_NOPTS_VALUE
                          ? av_rescale_q(frame->best_effort_timestamp - start, stream->time_base, AVRational{1, 1000})
                          : nextUntimedMs;
        nextUntimedMs = lookaheadMs + untimedStepMs;
        // The scaler's vector code may write a little past the last row's end:
        // give it room, then cut the picture to its size.
        const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
        lookahead.resize(bytes + kScalerOverrun);
        uint8_t* planes[1] = {lookahead.data()};
        const int strides[1] = {width_ * 4};
        sws_scale(h->scaler.get(), frame->data, frame->linesize, 0, height_, planes, strides);
        lookahead.resize(bytes);
    }
    av_frame_unref(frame);
    haveLookahead = fits;
    return true;
}

bool VideoDecoder::decodeNextWithin() {
    try {
        return decodeNext();
    } catch (const std::bad_alloc&) {
        return false;  // a picture that does not fit in memory ends the movie
    }
}

const std::vector<uint8_t>& VideoDecoder::pictureAt(int32_t ms) {
    while (!ended) {
        if (!haveLookahead && !decodeNextWithin()) {
            ended = true;
            break;
        }
        if (!haveLookahead) continue;
        if (lookaheadMs > ms && !picture.empty()) break;
        picture.swap(lookahead);
        haveLookahead = false;
    }
    return picture;
}

bool VideoDecoder::nextPicture(std::vector<uint8_t>& out, int64_t& ms) {
    while (!ended) {
        if (!decodeNextWithin()) {
            ended = true;
            break;
        }
        if (!haveLookahead) continue;  // a picture of another shape
        out.swap(lookahead);
        ms = lookaheadMs;
        haveLookahead = false;
        return true;
    }
    return false;
}

void VideoDecoder::rewind() {
    if (h == nullptr || h->codec == nullptr) return;
    haveLookahead = false;
    ended = false;
    nextUntimedMs = 0;
    const AVStream* stream = h->format->streams[h->stream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(h->format, h->stream, start, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(h->codec.get());
        h->flushed = false;
        return;
    }
    // A container that cannot seek is read again from its start.
    if (!open(path)) h.reset();
}
