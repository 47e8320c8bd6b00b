// sound: the one set-up of FFmpeg's libswresample that sounds and music are
// converted with: the SoX resampler engine working in floating point. Its
// filter is flat up to about 92 % of the lower half rate (-3 dB at 95 %) and
// holds everything above the lower half rate (images above the source's,
// tones folded back from above the output's) more than 110 dB down; THD+N
// of a tone stays near the 16-bit floor (under -96 dB).
#pragma once

extern "C" {
#include <libswresample/swresample.h>  // Required for: SwrContext
}

#include <memory>  // Required for: std::unique_ptr

struct ResamplerFreer {
    void operator()(SwrContext* p) const { swr_free(&p); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

// A converter from `in` to 16-bit samples in `out`; null when it cannot be
// set up.
Resampler makeResampler(AVChannelLayout& outLayout, int outRate, AVChannelLayout& inLayout,
                        AVSampleFormat inFormat, int inRate);
