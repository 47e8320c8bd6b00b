/*
 * Finds the cheapest four-neighbour path on a row-major grid where cells above zero are open and
 * entering one costs value / largest + 1. find makes one peerExtremes pass, reuses the g, parent
 * and stamp arrays across calls, and uses push and pop to keep heap_ a binary min-heap on f. A
 * cell whose g improves is pushed again rather than moved, and its older entries are skipped once
 * it closes.
 */
#include "four_way_heap_astar.h"

#include <cstdlib>

#include "peer_extremes.h"

namespace {

constexpr int32_t kSteps[4][2] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}};

}  // namespace

// Sifts up by moving larger parents into the hole and writing the entry once; a parent of equal f
// stays above it.
void FourWayHeapAStar::push(float f, int32_t cell) {
    heap_.push_back({f, cell});
    size_t i = heap_.size() - 1;
    const Entry e = heap_[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (heap_[parent].f <= e.f) {
            break;
        }
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = e;
}

// The heap must not be empty; with one entry left, pop_back empties it and the refill is skipped.
int32_t FourWayHeapAStar::pop() {
    const int32_t top = heap_[0].cell;
    const Entry last = heap_.back();
    heap_.pop_back();
    const size_t n = heap_.size();
    if (n == 0) {
        return top;
    }
    size_t i = 0;
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) {
            break;
        }
        if (child + 1 < n && heap_[child + 1].f < heap_[child].f) {
            ++child;
        }
        if (last.f <= heap_[child].f) {
            break;
        }
        heap_[i] = heap_[child];
        i = child;
    }
    heap_[i] = last;
    return top;
}

FourWayResult FourWayHeapAStar::find(const double* map, int32_t width, int32_t height, int32_t startX,
                                     int32_t startY, int32_t goalX, int32_t goalY) {
    const size_t n = size_t(width) * size_t(height);
    const PeerExtremes e = peerExtremes(map, n);
    FourWayResult result;
    // No open cell, or an empty map, returns the default result: not found, cost -1, length 0.
    if (!(e.largest > 0.0f)) {
        return result;
    }
    if (g_.size() < n) {
        g_.assign(n, 0.0f);
        parent_.assign(n, -1);
        stamp_.assign(n, 0);
        generation_ = 0;
    }
    // Fresh stamps each call, so nothing is cleared: generation 3 gives reached 6 and closed 7,
    // above every stamp left by calls 1 and 2.
    ++generation_;
    const uint32_t reached = 2 * generation_;
    const uint32_t closed = reached + 1;
    const float largest = e.largest;
    // Every step costs at least this, so the Manhattan distance times it never overestimates the
    // remaining cost.
    const float cheapestStep = e.cheapest / largest + 1.0f;

    heap_.clear();
    const int32_t start = startY * width + startX;
    const int32_t goal = goalY * width + goalX;
    g_[size_t(start)] = 0.0f;
    parent_[size_t(start)] = -1;
    stamp_[size_t(start)] = reached;
    push(0.0f, start);
    while (!heap_.empty()) {
        const int32_t cell = pop();
        if (stamp_[size_t(cell)] == closed) {
            continue;  // a stale entry of a cell entered again
        }
        stamp_[size_t(cell)] = closed;
        const float g = g_[size_t(cell)];
        if (cell == goal) {
            result.found = true;
            result.cost = g;
            // Counts cells back to the start, whose parent is -1: a goal next to the start gives
            // 2.
            for (int32_t c = cell; c >= 0; c = parent_[size_t(c)]) {
                ++result.pathLength;
            }
            return result;
        }
        const int32_t x = cell % width;
        const int32_t y = cell / width;
        for (const auto& s : kSteps) {
            const int32_t nx = x + s[0];
            const int32_t ny = y + s[1];
            if (nx < 0 || nx >= width || ny < 0 || ny >= height) {
                continue;
            }
            const int32_t next = ny * width + nx;
            const float v = float(map[size_t(next)]);
            if (!(v > 0.0f)) {
                continue;
            }
            const float newG = g + (v / largest + 1.0f);
            const uint32_t stamp = stamp_[size_t(next)];
            // Only a strictly smaller g re-enters a cell; a closed cell so improved is reopened by
            // the stamp below.
            if ((stamp == reached || stamp == closed) && g_[size_t(next)] <= newG) {
                continue;
            }
            g_[size_t(next)] = newG;
            parent_[size_t(next)] = cell;
            stamp_[size_t(next)] = reached;
            const float h = float(std::abs(goalX - nx) + std::abs(goalY - ny)) * cheapestStep;
            push(newG + h, next);
        }
    }
    return result;
}
