// Test helper: muxes raw pictures and PCM samples into an AVI file.
#include "tests/sound/movie_writer.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Adds a stream with the given codec and a requested time base, or returns null when FFmpeg cannot
// add one. The muxer may replace the time base when the header is written, so writePacket rescales
// against the stream's time base at write time rather than trusting this one.
AVStream* addStream(AVFormatContext* context, AVMediaType type, AVCodecID codec, AVRational timeBase) {
    AVStream* stream = avformat_new_stream(context, nullptr);
    if (stream == nullptr) return nullptr;
    stream->codecpar->codec_type = type;
    stream->codecpar->codec_id = codec;
    stream->time_base = timeBase;
    return stream;
}

// Copies `bytes` into a new packet for stream index `stream`, whose pts and duration are given in
// `timeBase` units. For example, picture 3 at 1/10 s is pts 3 before rescaling. Returns false if
// allocation or the write fails, and the packet is freed on every path.
bool writePacket(AVFormatContext* context, int stream, const std::vector<uint8_t>& bytes, int64_t pts, int64_t duration,
                 AVRational timeBase) {
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr || av_new_packet(packet, static_cast<int>(bytes.size())) < 0) {
        av_packet_free(&packet);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), packet->data);
    packet->stream_index = stream;
    // Uncompressed data has no reordering, so the decode time equals the presentation time.
    packet->pts = packet->dts = av_rescale_q(pts, timeBase, context->streams[stream]->time_base);
    packet->duration = av_rescale_q(duration, timeBase, context->streams[stream]->time_base);
    // Each packet is a whole raw picture or a self-contained block of PCM samples, so every one is
    // marked as a key packet.
    packet->flags |= AV_PKT_FLAG_KEY;
    // The interleaving writer takes the packet's data reference, so only the empty packet shell
    // remains to free.
    const bool written = av_interleaved_write_frame(context, packet) == 0;
    av_packet_free(&packet);
    return written;
}

}  // namespace

// Order matters: streams are added video first, then audio, so they get indices 0 and 1, which the
// packet loops below hard-code. All codec parameters must be set before the header is written, the
// trailer follows the last packet, and the context is freed on every path after allocation.
bool writeMovie(const std::string& path, const MovieWithSound& movie) {
    AVFormatContext* context = nullptr;
    // The container is chosen by the name "avi", not guessed from the path's extension.
    if (avformat_alloc_output_context2(&context, nullptr, "avi", path.c_str()) < 0) return false;
    // With these time bases a picture's index and a sample's index serve directly as their
    // timestamps.
    const AVRational pictureTime{1, movie.picturesPerSecond};
    const AVRational sampleTime{1, static_cast<int>(movie.rate)};
    AVStream* video = addStream(context, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_RAWVIDEO, pictureTime);
    AVStream* audio = addStream(context, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_PCM_S16LE, sampleTime);
    // A failed stream leaves `ok` false, so every later step is skipped, but the context is still
    // freed below.
    bool ok = video != nullptr && audio != nullptr;
    if (ok) {
        video->codecpar->format = AV_PIX_FMT_YUV420P;
        video->codecpar->width = movie.width;
        video->codecpar->height = movie.height;
        audio->codecpar->format = AV_SAMPLE_FMT_S16;
        audio->codecpar->sample_rate = static_cast<int>(movie.rate);
        audio->codecpar->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        audio->codecpar->bits_per_coded_sample = 16;
        audio->codecpar->block_align = 2;
        // The header can only be written once the output file is open, and only if both earlier
        // steps succeeded.
        ok = avio_open(&context->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(context, nullptr) >= 0;
    }
    // A YUV 4:2:0 picture is a luma plane plus two quarter-size chroma planes. For 32x16, that is
    // 512 luma bytes set to the picture's grey, then 256 chroma bytes at 128, the neutral value,
    // giving 768 bytes.
    const size_t lumaBytes = static_cast<size_t>(movie.width) * movie.height;
    for (size_t i = 0; ok && i < movie.pictureLumas.size(); ++i) {
        std::vector<uint8_t> picture(lumaBytes, movie.pictureLumas[i]);
        picture.resize(lumaBytes * 3 / 2, 128);
        ok = writePacket(context, 0, picture, static_cast<int64_t>(i), 1, pictureTime);
    }
    // Audio goes out in pieces of a tenth of a second. At 22050 Hz that is 2205 samples, and the
    // last piece holds whatever is left.
    const size_t piece = movie.rate / 10;
    for (size_t at = 0; ok && at < movie.samples.size(); at += piece) {
        const size_t n = std::min(piece, movie.samples.size() - at);
        std::vector<uint8_t> bytes(2 * n);
        for (size_t k = 0; k < n; ++k) {
            // Each sample is written low byte first, as PCM_S16LE expects. For example, 0x1234
            // becomes 0x34 then 0x12.
            bytes[2 * k] = static_cast<uint8_t>(movie.samples[at + k] & 0xFF);
            bytes[2 * k + 1] = static_cast<uint8_t>((movie.samples[at + k] >> 8) & 0xFF);
        }
        // The piece's pts is the index of its first sample, and its duration is its sample count.
        ok = writePacket(context, 1, bytes, static_cast<int64_t>(at), static_cast<int64_t>(n), sampleTime);
    }
    // The trailer is written only after every packet succeeded.
    if (ok) ok = av_write_trailer(context) == 0;
    // The output file is closed only if it was opened, and freeing the context also frees its
    // streams.
    if (context->pb != nullptr) avio_closep(&context->pb);
    avformat_free_context(context);
    return ok;
}
