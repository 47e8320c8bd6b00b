/*
 * Runs a weighted eight-neighbour A* on the same grids, with the same reused arrays and generation
 * stamps, as the four-way search. push keys each entry by f's bits above a running number, so
 * entries of equal f pop in push order, and stores the g it was pushed with. pop returns the whole
 * entry so find can drop one whose g is no longer the cell's. find returns the goal's g and the
 * number of cells on the path.
 */
#include "tuned_heap_astar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "peer_extremes.h"

namespace {

// The factor a diagonal step multiplies the entered cell's cost by, given as an exact float bit
// pattern.
constexpr float kDiagonalFactor = std::bit_cast<float>(0x3FB504F4u);

struct Step {
    int32_t dx, dy;
    bool diagonal;
};
// Tried in this order; together with the entry numbers, the order fixes which of several equal-f
// entries pops first.
constexpr Step kSteps[8] = {
    {-1, -1, true}, {0, -1, false}, {1, -1, true}, {1, 0, false},
    {-1, 0, false}, {-1, 1, true},  {0, 1, false}, {1, 1, true},
};

}  // namespace

void TunedHeapAStar::push(float f, int32_t cell, float g) {
    // For non-negative f the float's bits order like its value, so keys compare f first, then push
    // order.
    const Entry e{(uint64_t{std::bit_cast<uint32_t>(f)} << 32) | nextNumber_++, cell, g};
    size_t i = heap_.size();
    heap_.push_back(e);
    Entry* const h = heap_.data();
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (h[parent].key <= e.key) {
            break;
        }
        h[i] = h[parent];
        i = parent;
    }
    h[i] = e;
}

// The heap must not be empty; the last entry is written back only when something remains.
TunedHeapAStar::Entry TunedHeapAStar::pop() {
    Entry* const h = heap_.data();
    const Entry top = h[0];
    const Entry last = heap_.back();
    heap_.pop_back();
    const size_t n = heap_.size();
    size_t i = 0;
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) {
            break;
        }
        if (child + 1 < n && h[child + 1].key < h[child].key) {
            ++child;
        }
        if (last.key <= h[child].key) {
            break;
        }
        h[i] = h[child];
        i = child;
    }
    if (n > 0) {
        h[i] = last;
    }
    return top;
}

TunedHeapResult TunedHeapAStar::find(const double* map, int32_t width, int32_t height, int32_t startX,
                                     int32_t startY, int32_t goalX, int32_t goalY, float weight) {
    const size_t n = size_t(width) * size_t(height);
    const PeerExtremes e = peerExtremes(map, n);
    TunedHeapResult result;
    if (!(e.largest > 0.0f)) {
        return result;
    }
    if (g_.size() < n) {
        g_.assign(n, 0.0f);
        parent_.assign(n, -1);
        stamp_.assign(n, 0);
        generation_ = 0;
    }
    ++generation_;
    const uint32_t reached = 2 * generation_;
    const uint32_t closed = reached + 1;
    // Where every open cell costs the same, each costs exactly 2.
    const bool uniform = e.cheapest == e.largest;
    const float largest = e.largest;

    heap_.clear();
    nextNumber_ = 0;
    const int32_t start = startY * width + startX;
    const int32_t goal = goalY * width + goalX;
    g_[size_t(start)] = 0.0f;
    parent_[size_t(start)] = -1;
    stamp_[size_t(start)] = reached;
    push(0.0f, start, 0.0f);
    while (!heap_.empty()) {
        const Entry top = pop();
        const int32_t cell = top.cell;
        // Skips closed cells and entries pushed before the cell's g was lowered; only the entry
        // carrying the current g is expanded.
        if (stamp_[size_t(cell)] != reached || g_[size_t(cell)] != top.g) {
            continue;
        }
        stamp_[size_t(cell)] = closed;
        const float g = g_[size_t(cell)];
        if (cell == goal) {
            result.found = true;
            result.cost = g;
            for (int32_t c = cell; c >= 0; c = parent_[size_t(c)]) {
                ++result.pathLength;
            }
            return result;
        }
        const int32_t x = cell % width;
        const int32_t y = cell / width;
        for (const Step& s : kSteps) {
            const int32_t nx = x + s.dx;
            const int32_t ny = y + s.dy;
            if (nx < 0 || nx >= width || ny < 0 || ny >= height) {
                continue;
            }
            const int32_t next = ny * width + nx;
            const float v = float(map[size_t(next)]);
            if (!(v > 0.0f)) {
                continue;
            }
            // When uniform, every open v equals largest, so 2 is exactly what v / largest + 1
            // gives.
            const float cost = uniform ? 2.0f : v / largest + 1.0f;
            // From g 0, an orthogonal step into a cell at half the largest value gives 1.5.
            const float newG = s.diagonal ? g + cost * kDiagonalFactor : g + cost;
            const uint32_t stamp = stamp_[size_t(next)];
            if ((stamp == reached || stamp == closed) && g_[size_t(next)] <= newG) {
                continue;
            }
            g_[size_t(next)] = newG;
            parent_[size_t(next)] = cell;
            stamp_[size_t(next)] = reached;
            const float h = float(std::abs(goalX - nx) + std::abs(goalY - ny));
            // f = g + weight (h - g): weight 0.5 with g 4 and h 10 gives 7; h is the unscaled
            // Manhattan distance.
            push((h - newG) * weight + newG, next, newG);
        }
    }
    return result;
}
