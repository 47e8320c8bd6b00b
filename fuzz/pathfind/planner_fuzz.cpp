// Searches over maps a program hands in, with any costs (negative, NaN,
// infinite) and any search limits. A path found must run from the start to
// the goal in single steps the request allows, inside the map, over open cells,
// and be found again unchanged by a second search over the same set-up. The
// same map with every open cell set to one value must give the even-cost
// search the planner's path at weight 0.5 over four neighbours.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/pathfind/astar_planner.h"
#include "runtime/pathfind/cell_cost.h"
#include "runtime/pathfind/even_cost_search.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;

    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    uint32_t word() { return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24; }
};

// A cell's cost: mostly small costs and walls, sometimes a hostile number.
double cellCost(Bytes& in) {
    const uint8_t b = in.byte();
    switch (b >> 5) {
        case 0: return 0.0;
        case 1: return -double(b & 31);
        case 2: {
            static constexpr double kOdd[] = {NAN, INFINITY, -INFINITY, -0.0, 1e-300, 1e300, 5e-324, 3.4e38};
            return kOdd[b & 7];
        }
        default: return double(b & 31) + 1.0;
    }
}

struct Step {
    int32_t x;
    int32_t y;
};

void checkPath(const AStarPlanner& planner, const PathRequest& r, const std::vector<Step>& path) {
    if (path.empty() || path.front().x != r.startX || path.front().y != r.startY || path.back().x != r.goalX ||
        path.back().y != r.goalY) {
        __builtin_trap();
    }
    for (size_t k = 1; k < path.size(); ++k) {
        const Step& a = path[k - 1];
        const Step& b = path[k];
        if (b.x < 0 || b.y < 0 || b.x >= r.width || b.y >= r.height) __builtin_trap();
        const int32_t dx = std::abs(b.x - a.x);
        const int32_t dy = std::abs(b.y - a.y);
        if (dx > 1 || dy > 1 || dx + dy == 0) __builtin_trap();
        if (dx + dy == 2 && r.allowDiagonals == 0) __builtin_trap();
        if (planner.getGridCost(b.x, b.y) == Planner::kBlocked) __builtin_trap();
    }
}

std::vector<Step> pathOf(const AStarPlanner& planner) {
    std::vector<Step> path(planner.getPathLength());
    planner.walkPath([&](uint32_t k, int32_t x, int32_t y) { path[k] = Step{x, y}; });
    return path;
}

// The map's open cells all set to the first open one's value (walls stay as
// they are), searched both ways from the same start to the same goal.
void checkEvenCostSearch(const PathRequest& request, const std::vector<double>& cells) {
    std::vector<double> even = cells;
    double value = 0.0;
    for (double& c : even) {
        if (cell_cost::isOpen(c)) {
            value = value > 0.0 ? value : c;
            c = value;
        }
    }
    PathRequest r = request;
    r.cells = even.data();
    r.allowDiagonals = 0;
    r.poolSize = 0;
    r.openCapacity = 0;
    r.weight = 0.5f;
    AStarPlanner planner;
    if (!planner.setup(r) || cell_cost::evenness(even.data(), uint32_t(even.size())) != cell_cost::Evenness::kEven) {
        return;
    }
    planner.reset();
    planner.search();
    const std::vector<Step> expected = pathOf(planner);
    EvenCostSearch search;
    std::vector<Step> path(search.find(r.cells, r.width, r.height, r.startX, r.startY, r.goalX, r.goalY));
    search.walkPath([&](uint32_t k, int32_t x, int32_t y) { path[k] = Step{x, y}; });
    if (path.size() != expected.size()) __builtin_trap();
    for (size_t k = 0; k < path.size(); ++k) {
        if (path[k].x != expected[k].x || path[k].y != expected[k].y) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    PathRequest r;
    r.width = 1 + in.byte() % 24;
    r.height = 1 + in.byte() % 24;
    // Starts and goals may lie outside the map: set-up must refuse them.
    r.startX = int32_t(in.byte() % 28) - 2;
    r.startY = int32_t(in.byte() % 28) - 2;
    r.goalX = int32_t(in.byte() % 28) - 2;
    r.goalY = int32_t(in.byte() % 28) - 2;
    const uint8_t flags = in.byte();
    r.allowDiagonals = flags & 1;
    r.diagonalCost = (flags >> 1) & 1;
    r.hashBits = (flags >> 2) & 15;
    r.poolSize = (flags & 64) ? in.byte() : 0;
    r.openCapacity = (flags & 128) ? in.byte() : 0;
    uint32_t weightBits = in.word();
    std::memcpy(&r.weight, &weightBits, sizeof r.weight);
    std::vector<double> cells(size_t(r.width) * size_t(r.height));
    for (double& c : cells) c = cellCost(in);
    r.cells = cells.data();

    checkEvenCostSearch(r, cells);

    AStarPlanner planner;
    if (!planner.setup(r)) return 0;
    planner.reset();
    planner.search();
    if (!planner.isDone()) __builtin_trap();
    const std::vector<Step> first = pathOf(planner);
    const float firstCost = planner.getPathCost();
    if (planner.hasResult()) checkPath(planner, r, first);

    planner.clearNodes();
    planner.reset();
    planner.search();
    const std::vector<Step> second = pathOf(planner);
    if (second.size() != first.size()) __builtin_trap();
    for (size_t k = 0; k < first.size(); ++k) {
        if (first[k].x != second[k].x || first[k].y != second[k].y) __builtin_trap();
    }
    const float secondCost = planner.getPathCost();
    if (!(firstCost == secondCost || (std::isnan(firstCost) && std::isnan(secondCost)))) __builtin_trap();
    return 0;
}
