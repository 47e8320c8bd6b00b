// The yardstick of the find-path command's re-planning: a plain A* over the
// four orthogonal neighbours. Dense g and parent arrays of the map's size are
// made once and told apart from one call to the next by a generation stamp;
// the open list is a binary heap of (f, cell) entries with lazy deletion; the
// heuristic is the Manhattan distance times the cheapest step. Each call makes
// one vector pass over the map for its largest cost and its cheapest open
// cell, and searches in the command's costs, value / largest + 1, so that both
// find paths of equal cost.
#pragma once

#include <cstdint>
#include <vector>

struct FourWayResult {
    bool found = false;
    float cost = -1.0f;
    uint32_t pathLength = 0;
};

class FourWayHeapAStar {
public:
    FourWayResult find(const double* cells, int32_t width, int32_t height, int32_t startX, int32_t startY,
                       int32_t goalX, int32_t goalY);

private:
    struct Entry {
        float f;
        int32_t cell;
    };

    void push(float f, int32_t cell);
    int32_t pop();

    std::vector<float> g_;
    std::vector<int32_t> parent_;
    std::vector<uint32_t> stamp_;  // 2 x generation: reached this call; + 1: closed
    std::vector<Entry> heap_;
    uint32_t generation_ = 0;
};
