// The one pass over a map the heap peers make on every call, as the runtime
// must: its largest value and the smallest of its open cells, as floats.
#pragma once

#include <cstddef>

struct PeerExtremes {
    float largest = -1.0f;
    float cheapest = 0.0f;  // of the open cells
};

PeerExtremes peerExtremes(const double* cells, size_t n);
