// sound: setting up libswresample for the mixer's rate; plain computation.
#include "runtime/sound/resampler.h"

extern "C" {
#include <libavutil/opt.h>  // Required for: av_opt_set
}

Resampler makeResampler(AVChannelLayout& outLayout, int outRate, AVChannelLayout& inLayout,
                        AVSampleFormat inFormat, int inRate) {
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, outRate, &inLayout, inFormat, inRate,
                                         0, nullptr);
    Resampler resampler(raw);
    if (made < 0 || resampler == nullptr) return nullptr;
    // The library's own engine leaves images 25 dB down at its defaults; the
    // SoX engine's default filter needs no tuning. Working in float rather
    // than 16 bits keeps it from dithering: the only noise left is the
    // output's rounding.
    if (av_opt_set(resampler.get(), "resampler", "soxr", 0) < 0 ||
        av_opt_set(resampler.get(), "internal_sample_fmt", "fltp", 0) < 0 || swr_init(resampler.get()) < 0) {
        return nullptr;
    }
    return resampler;
}
