// pathfind: the find-path command's search at weight 0.5 over a map whose open
// cells all cost the same. There each step costs 2, g is twice the number of
// steps and f = (g + h) / 2, so the planner expands its nodes in the order of
// (2 x steps + h, entry number): it walks every cell with a key below twice
// the path's length before it reaches the goal. This search finds the same
// path with far fewer cells: an A* with the exact heuristic, steps + h in
// buckets of equal key, gives the steps of every cell that can lie on a
// shortest path; then, level by level from the start over those cells, each
// cell takes as parent the neighbour the planner would have expanded first,
// and the cells of a level are ranked in the planner's order of expansion:
// h, then the parent's rank, then the step from the parent.
#pragma once

#include <cstdint>  // Required for: fixed-width integers
#include <memory>   // Required for: std::unique_ptr
#include <vector>   // Required for: std::vector

class EvenCostSearch {
public:
    // Generations are 28 bits; a smaller last one lets tests reach the wrap.
    explicit EvenCostSearch(uint32_t lastGeneration = kLastGeneration) : lastGeneration_(lastGeneration) {}

    // Whether a map of width x height fits the search: steps and keys stay
    // exact in the planner's float sums.
    static bool fits(int32_t width, int32_t height);

    // The number of points of the path from start to goal, 0 when there is
    // none. The map is even (cell_cost::evenness), so a cell is open when it
    // is positive; start and goal lie inside it and differ; it stays
    // unchanged until the path has been read.
    uint32_t find(const double* map, int32_t width, int32_t height, int32_t startX, int32_t startY, int32_t goalX,
                  int32_t goalY);

    // Calls visit(k, x, y) for each point of the path found last, from the
    // goal (k = length-1) back to the start (k = 0).
    template <typename Visit>
    void walkPath(Visit&& visit) const {
        uint32_t cell = goal_;
        for (uint32_t k = length_; k > 0; --k) {
            visit(k - 1, int32_t(cell % uint32_t(width_)), int32_t(cell / uint32_t(width_)));
            if (k > 1) {
                cell -= uint32_t(offsetOf(order_[cell] & kStepMask));
            }
        }
    }

private:
    struct Point {
        int32_t x;
        int32_t y;
    };
    struct Cell {
        uint32_t mark;  // generation << kFlagBits | flags
        int32_t steps;  // from the start, where the flags say the cell was reached
    };
    enum Flag : uint32_t { kReached = 1, kClosed = 2, kFlooded = 4, kOnShortestPath = 8 };
    static constexpr uint32_t kFlagBits = 4;
    static constexpr uint32_t kLastGeneration = UINT32_MAX >> kFlagBits;
    static constexpr uint32_t kStepMask = 3;

    int32_t offsetOf(uint32_t step) const;
    uint32_t flagsOf(uint32_t cell) const {
        const uint32_t mark = cells_[cell].mark;
        return (mark >> kFlagBits) == generation_ ? mark & ((1u << kFlagBits) - 1) : 0;
    }
    void setFlags(uint32_t cell, uint32_t flags) { cells_[cell].mark = generation_ << kFlagBits | flags; }
    void beginGeneration(uint32_t n);
    enum class FloodVerdict { kUnknown, kReachable, kUnreachable };

    // A level's cell with its key: h, then the parent's rank and the step from it.
    struct Ranked {
        uint64_t key;
        uint32_t cell;
    };

    bool reachesGoal(Point goal);
    FloodVerdict floodStep();
    void rankShortestPathCells(Point goal);

    uint32_t lastGeneration_;
    const double* map_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint32_t goal_ = 0;
    uint32_t length_ = 0;
    std::unique_ptr<Cell[]> cells_;
    std::unique_ptr<uint32_t[]> order_;  // rank in its level << 2 | step from the parent
    uint32_t capacity_ = 0;
    uint32_t generation_ = 0;
    std::vector<Point> bucket_;      // cells of the key being expanded
    std::vector<Point> nextBucket_;  // cells of the key above it
    std::vector<Point> flood_;       // the walk from the goal, kept between searches
    size_t floodHead_ = 0;
    std::vector<Point> onPath_;      // cells that lie on a shortest path, goal first
    std::vector<Ranked> level_;      // one level's cells while it is ranked
};
