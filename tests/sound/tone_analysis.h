// Test helper: pure tones as a sound designer measures them. A tone is made
// at any rate; a recording is judged by the level of one frequency in it
// (a Blackman-Harris window, whose leakage lies under -92 dB) and by THD+N,
// what is left after the best-fitting sine of the tone's frequency is taken
// out. Both look only at the middle of the recording, away from the edges a
// filter rings at.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace tone_analysis {

constexpr double kPi = 3.14159265358979323846;

// `frames` frames of a sine of `hz` at `rate` with `peak` (of 32767),
// `channels` the same, rounded to 16 bits.
inline std::vector<int16_t> sine(double hz, uint32_t rate, uint32_t frames, double peak, uint32_t channels = 1) {
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<int16_t>(std::lrint(peak * 32767.0 * std::sin(2.0 * kPi * hz * i / rate)));
        for (uint32_t c = 0; c < channels; ++c) out.push_back(s);
    }
    return out;
}

// One channel of interleaved samples, the middle 80 % of it, as doubles.
inline std::vector<double> middleOf(const std::vector<int16_t>& samples, uint32_t channels, uint32_t channel = 0) {
    const size_t frames = samples.size() / channels;
    std::vector<double> out;
    for (size_t i = frames / 10; i < frames - frames / 10; ++i) out.push_back(samples[i * channels + channel]);
    return out;
}

// The amplitude of `hz` in `x` (at `rate`), as a share of full scale.
inline double amplitudeAt(const std::vector<double>& x, double hz, uint32_t rate) {
    const double n = static_cast<double>(x.size());
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = 2.0 * kPi * static_cast<double>(i) / (n - 1.0);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2.0 * t) - 0.01168 * std::cos(3.0 * t);
        const double phase = 2.0 * kPi * hz * static_cast<double>(i) / rate;
        re += w * x[i] * std::cos(phase);
        im += w * x[i] * std::sin(phase);
        windowSum += w;
    }
    return 2.0 * std::hypot(re, im) / windowSum / 32767.0;
}

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// THD+N in dB: the RMS of what is left after the sine of `hz` (and any
// offset) that fits `x` best is taken out, over the RMS of that sine.
inline double thdPlusNoiseDb(const std::vector<double>& x, double hz, uint32_t rate) {
    // Least squares over sin, cos and 1: the 3x3 normal equations.
    double a[3][4] = {};
    for (size_t i = 0; i < x.size(); ++i) {
        const double phase = 2.0 * kPi * hz * static_cast<double>(i) / rate;
        const double basis[3] = {std::sin(phase), std::cos(phase), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) a[r][c] += basis[r] * basis[c];
            a[r][3] += basis[r] * x[i];
        }
    }
    for (int p = 0; p < 3; ++p) {
        for (int r = 0; r < 3; ++r) {
            if (r == p) continue;
            const double f = a[r][p] / a[p][p];
            for (int c = p; c < 4; ++c) a[r][c] -= f * a[p][c];
        }
    }
    const double s = a[0][3] / a[0][0], co = a[1][3] / a[1][1], dc = a[2][3] / a[2][2];
    double residual = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double phase = 2.0 * kPi * hz * static_cast<double>(i) / rate;
        const double e = x[i] - (s * std::sin(phase) + co * std::cos(phase) + dc);
        residual += e * e;
    }
    const double toneRms = std::hypot(s, co) / std::sqrt(2.0);
    return decibels(std::sqrt(residual / static_cast<double>(x.size())) / toneRms);
}

// A tone whose conversion to 22050 Hz may leave a false copy of it: upward
// an image mirrored about the source's half rate, downward a tone above
// 11025 Hz folded back about the output's.
struct FalseCopy {
    uint32_t rate;
    double tone, copy;
};
constexpr FalseCopy kFalseCopies[] = {
    {8000, 3600, 4400},    {11025, 5000, 6025},   {16000, 7000, 9000},  {32000, 12000, 10050},
    {44100, 12000, 10050}, {48000, 12000, 10050}, {96000, 30000, 7950},
};

}  // namespace tone_analysis
