// pathfind: the find-path command's search over maps of even costs. Standard
// C++ only.
#include "runtime/pathfind/even_cost_search.h"

#include <algorithm>  // Required for: std::sort
#include <bit>        // Required for: std::countr_zero
#include <cstdlib>    // Required for: std::abs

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
    if (!(map[goal_] > 0.0)) {
        return 0;
    }
    beginGeneration(uint32_t(width) * uint32_t(height));
    const uint32_t start = uint32_t(startY) * uint32_t(width) + uint32_t(startX);
    cells_[start].steps = 0;
    setFlags(start, kReached);
    bucket_.assign(1, Point{startX, startY});
    nextBucket_.clear();
    flood_.assign(1, Point{goalX, goalY});
    floodHead_ = 0;
    setFlags(goal_, kFlooded);
    if (!reachesGoal(Point{goalX, goalY})) {
        return 0;
    }
    rankShortestPathCells(Point{goalX, goalY});
    length_ = uint32_t(cells_[goal_].steps) + 1;
    return length_;
}

// The A* with the exact heuristic: a cell's key, steps + h, never falls along
// a step and rises by 0 or 2, so two buckets hold the open cells, and a cell
// leaves its bucket with its fewest steps. Every cell with a key up to the
// goal's is closed: those are all the cells that can lie on a shortest path.
bool EvenCostSearch::reachesGoal(Point goal) {
    const double* const map = map_;
    const int32_t width = width_;
    const int32_t height = height_;
    bool found = false;
    bool flooding = true;
    uint32_t expansions = 0;
    int32_t offsets[kStepCount];
    for (uint32_t step = 0; step < kStepCount; ++step) {
        offsets[step] = offsetOf(step);
    }
    for (;;) {
        while (!bucket_.empty()) {
            const Point current = bucket_.back();
            bucket_.pop_back();
            const uint32_t cell = uint32_t(current.y * width + current.x);
            const uint32_t flags = flagsOf(cell);
            if ((flags & kClosed) != 0) {
                continue;  // entered again with fewer steps and closed since
            }
            setFlags(cell, flags | kClosed);
            if (cell == goal_) {
                found = true;
                continue;
            }
            const int32_t steps = cells_[cell].steps + 1;
            // Away from the edges every neighbour lies inside the map.
            const bool inner = current.x > 0 && current.y > 0 && current.x < width - 1 && current.y < height - 1;
            for (uint32_t step = 0; step < kStepCount; ++step) {
                const Step& s = kSteps[step];
                const Point next{current.x + s.dx, current.y + s.dy};
                if (!inner && (next.x < 0 || next.x >= width || next.y < 0 || next.y >= height)) {
                    continue;
                }
                // A cell reached before is open: the map is read only for new ones.
                const uint32_t nextCell = cell + uint32_t(offsets[step]);
                Cell& c = cells_[nextCell];
                const uint32_t nextFlags = flagsOf(nextCell);
                if ((nextFlags & kReached) != 0 ? (nextFlags & kClosed) != 0 || c.steps <= steps
                                                : !(map[nextCell] > 0.0)) {
                    continue;
                }
                c.steps = steps;
                setFlags(nextCell, nextFlags | kReached);
                // A step toward the goal keeps the key; any other raises it by 2.
                const bool towardGoal = s.dx > 0   ? current.x < goal.x
                                        : s.dx < 0 ? current.x > goal.x
                                        : s.dy > 0 ? current.y < goal.y
                                                   : current.y > goal.y;
                if (towardGoal) {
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
    }
}

// One more cell of the breadth-first walk from the goal over open cells. It
// ends as soon as it meets a cell the search has reached (the start among
// them, blocked or not), or when it runs out of cells first: then the search
// would only go on to close every cell it can reach.
EvenCostSearch::FloodVerdict EvenCostSearch::floodStep() {
    const Point cell = flood_[floodHead_++];
    for (const Step& s : kSteps) {
        const Point next{cell.x + s.dx, cell.y + s.dy};
        if (next.x < 0 || next.x >= width_ || next.y < 0 || next.y >= height_) {
            continue;
        }
        const uint32_t nextCell = uint32_t(next.y * width_ + next.x);
        const uint32_t flags = flagsOf(nextCell);
        if ((flags & kReached) != 0) {
            return FloodVerdict::kReachable;
        }
        if ((flags & kFlooded) != 0 || !(map_[nextCell] > 0.0)) {
            continue;
        }
        setFlags(nextCell, flags | kFlooded);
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
void EvenCostSearch::rankShortestPathCells(Point goal) {
    onPath_.assign(1, goal);
    setFlags(goal_, flagsOf(goal_) | kOnShortestPath);
    for (size_t i = 0; i < onPath_.size(); ++i) {
        const Point cell = onPath_[i];
        const uint32_t index = uint32_t(cell.y * width_ + cell.x);
        const int32_t steps = cells_[index].steps - 1;
        if (steps < 0) {
            continue;
        }
        const bool inner = cell.x > 0 && cell.y > 0 && cell.x < width_ - 1 && cell.y < height_ - 1;
        // The steps its parents may have reached it by, kept for the ranking.
        uint32_t parentSteps = 0;
        for (uint32_t step = 0; step < kStepCount; ++step) {
            const Point parent{cell.x - kSteps[step].dx, cell.y - kSteps[step].dy};
            if (!inner && (parent.x < 0 || parent.x >= width_ || parent.y < 0 || parent.y >= height_)) {
                continue;
            }
            const uint32_t parentCell = index - uint32_t(offsetOf(step));
            const uint32_t flags = flagsOf(parentCell);
            if ((flags & kClosed) == 0 || cells_[parentCell].steps != steps) {
                continue;
            }
            parentSteps |= 1u << step;
            if ((flags & kOnShortestPath) == 0) {
                setFlags(parentCell, flags | kOnShortestPath);
                onPath_.push_back(parent);
            }
        }
        order_[index] = parentSteps;
    }
    // onPath_ runs from the goal's level down to the start's, which is the start alone.
    const Point start = onPath_.back();
    order_[uint32_t(start.y * width_ + start.x)] = 0;
    size_t end = onPath_.size() - 1;
    while (end > 0) {
        level_.clear();
        const int32_t steps = cells_[uint32_t(onPath_[end - 1].y * width_ + onPath_[end - 1].x)].steps;
        for (size_t i = end; i-- > 0;) {
            const Point cell = onPath_[i];
            const uint32_t index = uint32_t(cell.y * width_ + cell.x);
            if (cells_[index].steps != steps) {
                break;
            }
            uint32_t best = UINT32_MAX;
            for (uint32_t parentSteps = order_[index]; parentSteps != 0; parentSteps &= parentSteps - 1) {
                const uint32_t step = uint32_t(std::countr_zero(parentSteps));
                const uint32_t parentCell = index - uint32_t(offsetOf(step));
                best = std::min(best, (order_[parentCell] & ~kStepMask) | step);
            }
            const uint64_t h = uint64_t(std::abs(goal.x - cell.x) + std::abs(goal.y - cell.y));
            level_.push_back(Ranked{h << 32 | best, index});
        }
        std::sort(level_.begin(), level_.end(), [](const Ranked& a, const Ranked& b) { return a.key < b.key; });
        for (size_t r = 0; r < level_.size(); ++r) {
            order_[level_[r].cell] = uint32_t(r) << 2 | (uint32_t(level_[r].key) & kStepMask);
        }
        end -= level_.size();
    }
}
