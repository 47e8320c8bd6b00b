// pathfind: the find-path command's search over maps of even costs. Standard
// C++ only.
#include "runtime/pathfind/even_cost_search.h"

#include <algorithm>  // Required for: std::sort
#include <cstdlib>    // Required for: std::abs

#include "runtime/pathfind/cell_cost.h"
#include "runtime/pathfind/grid_steps.h"

namespace {

// The orthogonal steps in the planner's order of visiting.
struct Step {
    int32_t dx;
    int32_t dy;
};
constexpr uint32_t kStepCount = 4;
constexpr Step kSteps[kStepCount] = {{kGridSteps[1].dx, kGridSteps[1].dy},
                                     {kGridSteps[3].dx, kGridSteps[3].dy},
                                     {kGridSteps[4].dx, kGridSteps[4].dy},
                                     {kGridSteps[6].dx, kGridSteps[6].dy}};
static_assert(!kGridSteps[1].diagonal && !kGridSteps[3].diagonal && !kGridSteps[4].diagonal &&
              !kGridSteps[6].diagonal);

// With at most 2^22 cells a path has fewer steps, so g = 2 x steps and
// (h + g) / 2 stay below 2^23 and the planner's keys are exact halves.
constexpr uint64_t kMostCells = uint64_t{1} << 22;

// A walk of the goal's neighbourhood for every so many expansions: a walled-in
// goal is known almost at once.
constexpr uint32_t kExpansionsPerFloodStep = 8;

}  // namespace

bool EvenCostSearch::fits(int32_t width, int32_t height) {
    return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= kMostCells;
}

int32_t EvenCostSearch::offsetOf(uint32_t step) const { return kSteps[step].dy * width_ + kSteps[step].dx; }

void EvenCostSearch::beginGeneration(uint32_t n) {
    if (n > capacity_) {
        // Zeroed marks: generation 0, older than every search.
        cells_.reset();
        order_.reset();
        cells_.reset(new Cell[n]());
        order_.reset(new uint32_t[n]);
        capacity_ = n;
        generation_ = 0;
    }
    if (generation_ >= lastGeneration_) {
        for (uint32_t i = 0; i < capacity_; ++i) {
            cells_[i].mark = 0;
        }
        generation_ = 0;
    }
    ++generation_;
}

uint32_t EvenCostSearch::find(const double* map, int32_t width, int32_t height, int32_t startX, int32_t startY,
                              int32_t goalX, int32_t goalY) {
    map_ = map;
    width_ = width;
    height_ = height;
    goal_ = uint32_t(goalY) * uint32_t(width) + uint32_t(goalX);
    length_ = 0;
    // A blocked goal is never entered.
    if (!cell_cost::isOpen(map[goal_])) {
        return 0;
    }
    beginGeneration(uint32_t(width) * uint32_t(height));
    const uint32_t start = uint32_t(startY) * uint32_t(width) + uint32_t(startX);
    cells_[start].steps = 0;
    setFlags(start, kReached);
    bucket_.assign(1, start);
    nextBucket_.clear();
    flood_.assign(1, goal_);
    floodHead_ = 0;
    setFlags(goal_, kFlooded);
    if (!reachesGoal(start)) {
        return 0;
    }
    rankShortestPathCells();
    length_ = uint32_t(cells_[goal_].steps) + 1;
    return length_;
}

// The A* with the exact heuristic: a cell's key, steps + h, never falls along
// a step and rises by 0 or 2, so two buckets hold the open cells, and a cell
// leaves its bucket with its fewest steps. Every cell with a key up to the
// goal's is closed: those are all the cells that can lie on a shortest path.
bool EvenCostSearch::reachesGoal(uint32_t start) {
    const double* const map = map_;
    const int32_t width = width_;
    const int32_t height = height_;
    const int32_t goalX = int32_t(goal_ % uint32_t(width));
    const int32_t goalY = int32_t(goal_ / uint32_t(width));
    int32_t key = std::abs(goalX - int32_t(start % uint32_t(width))) +
                  std::abs(goalY - int32_t(start / uint32_t(width)));
    bool found = false;
    bool flooding = true;
    uint32_t expansions = 0;
    for (;;) {
        while (!bucket_.empty()) {
            const uint32_t current = bucket_.back();
            bucket_.pop_back();
            const uint32_t flags = flagsOf(current);
            if ((flags & kClosed) != 0) {
                continue;  // entered again with fewer steps and closed since
            }
            setFlags(current, flags | kClosed);
            if (current == goal_) {
                found = true;
                continue;
            }
            const int32_t y = int32_t(current / uint32_t(width));
            const int32_t x = int32_t(current) - y * width;
            const int32_t steps = cells_[current].steps + 1;
            for (const Step& s : kSteps) {
                const int32_t nx = x + s.dx;
                const int32_t ny = y + s.dy;
                if (nx < 0 || nx >= width || ny < 0 || ny >= height) {
                    continue;
                }
                const uint32_t next = uint32_t(ny * width + nx);
                if (!cell_cost::isOpen(map[next])) {
                    continue;
                }
                Cell& c = cells_[next];
                const uint32_t nextFlags = flagsOf(next);
                if ((nextFlags & kClosed) != 0 || ((nextFlags & kReached) != 0 && c.steps <= steps)) {
                    continue;
                }
                c.steps = steps;
                setFlags(next, nextFlags | kReached);
                if (steps + std::abs(goalX - nx) + std::abs(goalY - ny) == key) {
                    bucket_.push_back(next);
                } else if (!found) {
                    nextBucket_.push_back(next);
                }
            }
            if (flooding && ++expansions % kExpansionsPerFloodStep == 0) {
                const FloodVerdict verdict = floodStep();
                if (verdict == FloodVerdict::kUnreachable) {
                    return false;
                }
                flooding = verdict == FloodVerdict::kUnknown;
            }
        }
        if (found) {
            return true;
        }
        if (nextBucket_.empty()) {
            return false;
        }
        bucket_.swap(nextBucket_);
        key += 2;
    }
}

// One more cell of the breadth-first walk from the goal over open cells. It
// ends as soon as it meets a cell the search has reached (the start among
// them, blocked or not), or when it runs out of cells first: then the search
// would only go on to close every cell it can reach.
EvenCostSearch::FloodVerdict EvenCostSearch::floodStep() {
    const uint32_t cell = flood_[floodHead_++];
    const int32_t x = int32_t(cell % uint32_t(width_));
    const int32_t y = int32_t(cell / uint32_t(width_));
    for (const Step& s : kSteps) {
        const int32_t nx = x + s.dx;
        const int32_t ny = y + s.dy;
        if (nx < 0 || nx >= width_ || ny < 0 || ny >= height_) {
            continue;
        }
        const uint32_t next = uint32_t(ny * width_ + nx);
        const uint32_t flags = flagsOf(next);
        if ((flags & kReached) != 0) {
            return FloodVerdict::kReachable;
        }
        if ((flags & kFlooded) != 0 || !cell_cost::isOpen(map_[next])) {
            continue;
        }
        setFlags(next, flags | kFlooded);
        flood_.push_back(next);
    }
    return floodHead_ == flood_.size() ? FloodVerdict::kUnreachable : FloodVerdict::kUnknown;
}

// The cells on a shortest path are gathered from the goal back, each level of
// steps in turn; then, from the start's level up, every cell takes as parent
// its neighbour one step nearer the start that ranks first, and the level is
// ranked by (h, the parent's rank, the step from the parent): the order in
// which the planner expands a level's cells, whose keys differ only in h and
// whose entries are made as their parents are expanded, in step order.
void EvenCostSearch::rankShortestPathCells() {
    const int32_t goalX = int32_t(goal_ % uint32_t(width_));
    const int32_t goalY = int32_t(goal_ / uint32_t(width_));
    onPath_.assign(1, goal_);
    setFlags(goal_, flagsOf(goal_) | kOnShortestPath);
    for (size_t i = 0; i < onPath_.size(); ++i) {
        const uint32_t cell = onPath_[i];
        const int32_t steps = cells_[cell].steps - 1;
        if (steps < 0) {
            continue;
        }
        const int32_t x = int32_t(cell % uint32_t(width_));
        const int32_t y = int32_t(cell / uint32_t(width_));
        for (const Step& s : kSteps) {
            const int32_t px = x - s.dx;
            const int32_t py = y - s.dy;
            if (px < 0 || px >= width_ || py < 0 || py >= height_) {
                continue;
            }
            const uint32_t parent = uint32_t(py * width_ + px);
            const uint32_t flags = flagsOf(parent);
            if ((flags & (kClosed | kOnShortestPath)) == kClosed && cells_[parent].steps == steps) {
                setFlags(parent, flags | kOnShortestPath);
                onPath_.push_back(parent);
            }
        }
    }
    // onPath_ runs from the goal's level down to the start's, which is the start alone.
    order_[onPath_.back()] = 0;
    size_t end = onPath_.size() - 1;
    while (end > 0) {
        const int32_t steps = cells_[onPath_[end - 1]].steps;
        size_t begin = end - 1;
        while (begin > 0 && cells_[onPath_[begin - 1]].steps == steps) {
            --begin;
        }
        level_.clear();
        for (size_t i = begin; i < end; ++i) {
            const uint32_t cell = onPath_[i];
            const int32_t x = int32_t(cell % uint32_t(width_));
            const int32_t y = int32_t(cell / uint32_t(width_));
            uint32_t best = UINT32_MAX;
            for (uint32_t step = 0; step < kStepCount; ++step) {
                const int32_t px = x - kSteps[step].dx;
                const int32_t py = y - kSteps[step].dy;
                if (px < 0 || px >= width_ || py < 0 || py >= height_) {
                    continue;
                }
                const uint32_t parent = uint32_t(py * width_ + px);
                if ((flagsOf(parent) & kOnShortestPath) != 0 && cells_[parent].steps == steps - 1) {
                    best = std::min(best, (order_[parent] & ~kStepMask) | step);
                }
            }
            order_[cell] = best;
            const uint32_t h = uint32_t(std::abs(goalX - x) + std::abs(goalY - y));
            level_.push_back(uint64_t(h) << 32 | i);
        }
        // Keys: h, then the parent's rank and step, kept in order_ until ranked.
        std::sort(level_.begin(), level_.end(), [&](uint64_t a, uint64_t b) {
            if ((a >> 32) != (b >> 32)) {
                return a < b;
            }
            return order_[onPath_[uint32_t(a)]] < order_[onPath_[uint32_t(b)]];
        });
        for (size_t r = 0; r < level_.size(); ++r) {
            const uint32_t cell = onPath_[uint32_t(level_[r])];
            order_[cell] = uint32_t(r) << 2 | (order_[cell] & kStepMask);
        }
        end = begin;
    }
}
