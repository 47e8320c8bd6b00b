// pathfind: set-up, node sweep and queries of the planner base.
// Uses only the standard library; the search itself is the derived planner's.
#include "runtime/pathfind/planner.h"

#include <limits>  // Required for: std::numeric_limits

#include "runtime/pathfind/reachable_cells.h"

namespace {

// A value is inside when it lies in [0, size); with a size of 0 or less, no value is.
bool inside(int32_t v, int32_t size) { return v >= 0 && v < size; }

}  // namespace

Planner::~Planner() = default;

// Reads only the request's numbers, never the map. A start equal to the goal is refused. The cell
// count is multiplied in 64 bits, so a 50000 x 50000 grid (2.5e9 cells) is refused rather than
// wrapping around.
bool Planner::hasSearchableEnds(const PathRequest& request) {
    if (!inside(request.startX, request.width) || !inside(request.goalX, request.width) ||
        !inside(request.startY, request.height) || !inside(request.goalY, request.height) ||
        (request.startX == request.goalX && request.startY == request.goalY)) {
        return false;
    }
    // Cell indices are int32 and the map's storage must exist.
    const uint64_t cells = uint64_t(request.width) * uint64_t(request.height);
    return cells <= uint64_t(std::numeric_limits<int32_t>::max()) && request.cells != nullptr;
}

// Refusing the ends returns before any state is touched, so the last set-up stays. Past that
// check, a map whose largest cost is not above 0 (NaN included) leaves ready_ false and request_
// empty.
bool Planner::setup(const PathRequest& request) {
    if (!hasSearchableEnds(request)) {
        return false;
    }
    const uint64_t cells = uint64_t(request.width) * uint64_t(request.height);
    ready_ = false;
    searchCount_ = 0;
    result_ = -1;
    request_ = PathRequest{};

    const uint32_t n = static_cast<uint32_t>(cells);
    const float maximum = cell_cost::largest(request.cells, n);
    if (!(maximum > 0.0f)) {
        return false;
    }
    grid_.prepare(request.cells, n, maximum);
    open_.clear();
    heldCount_ = 0;
    openCount_ = 0;
    closedCount_ = 0;
    closedAllReachable_ = false;
    // A pool size or open capacity of 0 means one node per cell, which is exactly what
    // mayStopWhenUnreachable needs to allow an early end.
    poolLimit_ = request.poolSize != 0 ? request.poolSize : n;
    openLimit_ = request.openCapacity != 0 ? request.openCapacity : n;

    request_ = request;
    // NaN counts as 0: a NaN weight would make every key NaN and the order arbitrary.
    if (!(request_.weight > 0.0f)) {
        request_.weight = 0.0f;
    } else if (request_.weight > 1.0f) {
        request_.weight = 1.0f;
    }
    ready_ = true;
    // Set-up leaves the planner marked done; reset clears that before a search.
    done_ = 1;
    return true;
}

// Only the done flag, search count and result are cleared here; the nodes of an earlier search
// stay until clearNodes sweeps them.
bool Planner::reset() {
    done_ = 0;
    searchCount_ = 0;
    result_ = -1;
    return true;
}

// The grid stays prepared and ready_ stays set, so another reset and search over the same map need
// no new set-up.
void Planner::clearNodes() {
    grid_.forgetNodes();
    open_.clear();
    heldCount_ = 0;
    openCount_ = 0;
    closedCount_ = 0;
    closedAllReachable_ = false;
    result_ = -1;
    done_ = 1;
}

// Returns at once when nothing is set up. Otherwise the heap and the flood are replaced by new
// empty ones.
void Planner::releaseGrid() {
    if (!ready_ && !grid_.isPrepared()) {
        return;
    }
    ready_ = false;
    grid_.release();
    open_ = OpenHeap();
    flood_ = GoalFlood();
    heldCount_ = 0;
    openCount_ = 0;
    closedCount_ = 0;
    closedAllReachable_ = false;
    searchCount_ = 0;
    result_ = -1;
    request_ = PathRequest{};
}

bool Planner::mayStopWhenUnreachable() const {
    return poolLimit_ >= grid_.size() && openLimit_ >= grid_.size();
}

bool Planner::finishUnreachable() {
    open_.clear();
    openCount_ = 0;
    closedAllReachable_ = true;
    done_ = 1;
    result_ = -1;
    return true;
}

// Recounting reads request_.cells, so the map must still be there when this is called after an
// early end.
uint32_t Planner::getClosedCount() const {
    // Counted only when asked: finding paths never needs it.
    return closedAllReachable_ ? countReachableCells(request_) : closedCount_;
}

// The parent is found by undoing the stored step. With a width of 10, a step of dx 1, dy 0 reaches
// 25 from 24, so 25 - (0 x 10 + 1) gives 24.
int32_t Planner::parentOf(int32_t cell) const {
    const uint32_t step = cell_state::stepOf(SearchGrid::stateOf(grid_.at(uint32_t(cell))));
    if (step == cell_state::kNoParent) {
        return -1;
    }
    return cell - (kGridSteps[step].dy * request_.width + kGridSteps[step].dx);
}

float Planner::getPathCost() const { return result_ >= 0 ? grid_.at(uint32_t(result_)).g : -1.0f; }

// Counts both ends: a goal next to the start gives 2.
uint32_t Planner::getPathLength() const {
    uint32_t length = 0;
    for (int32_t cell = result_; cell >= 0; cell = parentOf(cell)) {
        ++length;
    }
    return length;
}

// A cell outside the grid, or any cell before set-up, reads as blocked.
float Planner::getGridCost(int32_t x, int32_t y) const {
    if (!ready_ || !inside(x, request_.width) || !inside(y, request_.height)) {
        return kBlocked;
    }
    return grid_.costOf(uint32_t(y) * uint32_t(request_.width) + uint32_t(x));
}
