// The yardstick of a game loop's re-planning: a tuned A* with eight-way steps.
// Dense per-cell g, parent and stamp arrays of the map's size are made once and
// told apart from one call to the next by a generation stamp; the open list is
// a binary heap of (f, cell) entries with lazy deletion. Each call, as the
// planner must, makes one pass over the map for its largest cost (and, in the
// same pass, its cheapest open cell), then searches in costs divided by the
// largest, with the planner's steps, step order, keys and tie order, so that
// both find paths of equal cost.
#pragma once

#include <cstdint>
#include <vector>

struct TunedHeapResult {
    bool found = false;
    float cost = -1.0f;
    uint32_t pathLength = 0;
};

class TunedHeapAStar {
public:
    TunedHeapResult find(const double* cells, int32_t width, int32_t height, int32_t startX, int32_t startY,
                         int32_t goalX, int32_t goalY, float weight);

private:
    struct Entry {
        uint64_t key;  // f's bits above an entry number: equal f leave in the order they came
        int32_t cell;
        float g;  // the cell's g when entered: an entry whose g is no longer the cell's is stale
    };

    void push(float f, int32_t cell, float g);
    Entry pop();

    std::vector<float> g_;
    std::vector<int32_t> parent_;
    std::vector<uint32_t> stamp_;  // 2 x generation: reached this call; + 1: closed
    std::vector<Entry> heap_;
    uint32_t generation_ = 0;
    uint32_t nextNumber_ = 0;
};
