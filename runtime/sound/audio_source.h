// sound: what a streamed sound is decoded from, a piece at a time.
#pragma once

#include <cstdint>  // Required for: fixed-width fields
#include <vector>   // Required for: std::vector

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // 1 or 2; samples are interleaved when there are two.
    virtual uint32_t channels() const = 0;
    // The length its file gives in milliseconds; 0 when it does not say.
    virtual int32_t lengthMs() const = 0;
    // Appends the samples of the next piece; false once there are no more
    // (nothing was appended).
    virtual bool decodeMore(std::vector<int16_t>& out) = 0;
};
