// The find-path command over maps whose open cells all cost the same, at
// weight 0.5, where it takes its own search: every path must be the one the
// literal search finds, point for point, ties included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "grid_fixtures.h"
#include "runtime/pathfind/even_cost_search.h"
#include "runtime/pathfind/find_path.h"

namespace {

std::vector<GridPoint> findPathPoints(const CostGrid& grid, GridPoint start, GridPoint goal, double weight) {
    RtArray<double> map;
    map.dim(grid.width, grid.height);
    for (int32_t y = 0; y < grid.height; ++y) {
        for (int32_t x = 0; x < grid.width; ++x) {
            map.at(x, y) = grid.cells[size_t(y) * size_t(grid.width) + size_t(x)];
        }
    }
    RtArray<int32_t> solution;
    const int32_t count = findPath(map, solution, weight, start.x, start.y, goal.x, goal.y);
    std::vector<GridPoint> points;
    for (int32_t k = 0; k < count; ++k) {
        points.push_back({solution.at(k, 0), solution.at(k, 1)});
    }
    return points;
}

std::vector<GridPoint> evenCostPoints(EvenCostSearch& search, const CostGrid& grid, GridPoint start,
                                      GridPoint goal) {
    std::vector<GridPoint> points(search.find(grid.cells.data(), grid.width, grid.height, start.x, start.y,
                                              goal.x, goal.y));
    search.walkPath([&](uint32_t k, int32_t x, int32_t y) { points[k] = GridPoint{x, y}; });
    return points;
}

// Walls of the given share; every other cell holds the same value.
CostGrid evenGrid(std::mt19937& rng, int32_t width, int32_t height, double wallShare, double value) {
    CostGrid grid{width, height, std::vector<double>(size_t(width) * size_t(height))};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double& c : grid.cells) {
        c = unit(rng) < wallShare ? 0.0 : value;
    }
    return grid;
}

std::string describe(const CostGrid& grid, GridPoint start, GridPoint goal) {
    return std::to_string(grid.width) + "x" + std::to_string(grid.height) + " from " + std::to_string(start.x) +
           "," + std::to_string(start.y) + " to " + std::to_string(goal.x) + "," + std::to_string(goal.y);
}

// Open values that all normalise to 2: plain, large and tiny ones, and walls
// of 0 or below, against the literal search; values too large or too small
// for a float and walls of NaN and infinity, which the literal search does not
// know, against the planner. A wall may also stand on the start.
TEST(EvenCostSearch, RandomMapsGiveTheLiteralSearchsPaths) {
    std::mt19937 rng(31337);
    static const double kPlainValues[] = {1.0, 7.5, 0.25};
    static const double kOddValues[] = {1e300, 1e-320};
    static const double kPlainWalls[] = {0.0, -4.0};
    static const double kOddWalls[] = {std::nan(""), std::numeric_limits<double>::infinity()};
    int found = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int32_t width = 1 + int32_t(rng() % 30);
        const int32_t height = 1 + int32_t(rng() % 30);
        const bool plain = trial % 4 != 0;
        const double value = plain ? kPlainValues[rng() % std::size(kPlainValues)] : kOddValues[rng() % 2];
        CostGrid grid = evenGrid(rng, width, height, 0.1 * (rng() % 6), value);
        for (double& c : grid.cells) {
            if (c == 0.0) {
                c = plain ? kPlainWalls[rng() % 2] : kOddWalls[rng() % 2];
            }
        }
        const GridPoint start{int32_t(rng() % unsigned(width)), int32_t(rng() % unsigned(height))};
        const GridPoint goal{int32_t(rng() % unsigned(width)), int32_t(rng() % unsigned(height))};
        const PathRequest request = requestFor(grid, start, goal, 0.5f);
        const Outcome yardstick = plain ? runLiteral(request) : runDense(request);
        if (!yardstick.setUp) {
            continue;
        }
        found += yardstick.found ? 1 : 0;
        ASSERT_EQ(findPathPoints(grid, start, goal, 0.5), yardstick.path) << describe(grid, start, goal);
    }
    EXPECT_GT(found, 1000);
}

// Open fields and mazes hold the most ties: long runs of cells with equal keys
// whose order only the parents' order decides. The planner, which matches the
// literal search node for node, is the yardstick on the larger maps.
TEST(EvenCostSearch, OpenFieldsAndMazesGiveThePlannersPaths) {
    std::mt19937 rng(8);
    EvenCostSearch search;
    for (int trial = 0; trial < 60; ++trial) {
        const int32_t size = 41 + 2 * int32_t(rng() % 40);
        const CostGrid grid = trial % 3 == 2 ? mazeGrid(rng, size, size)
                                             : evenGrid(rng, size, size, trial % 3 == 0 ? 0.0 : 0.05, 1.0);
        for (int query = 0; query < 10; ++query) {
            GridPoint start{int32_t(rng() % unsigned(size)), int32_t(rng() % unsigned(size))};
            GridPoint goal{int32_t(rng() % unsigned(size)), int32_t(rng() % unsigned(size))};
            if (trial % 3 == 2) {
                start = {start.x | 1, start.y | 1};
                goal = {goal.x | 1, goal.y | 1};
                start = {std::min(start.x, size - 2), std::min(start.y, size - 2)};
                goal = {std::min(goal.x, size - 2), std::min(goal.y, size - 2)};
            }
            const Outcome dense = runDense(requestFor(grid, start, goal, 0.5f));
            if (!dense.setUp) {
                continue;
            }
            ASSERT_EQ(evenCostPoints(search, grid, start, goal), dense.path) << describe(grid, start, goal);
        }
    }
}

// The search's marks tell one search's cells from the next by a generation
// number; when the numbers run out, every mark goes back to the oldest.
TEST(EvenCostSearch, GenerationsThatRunOutLeaveNoMarkBehind) {
    std::mt19937 rng(3);
    EvenCostSearch search(3);
    const CostGrid grid = evenGrid(rng, 24, 24, 0.2, 1.0);
    for (int query = 0; query < 12; ++query) {
        const GridPoint start{int32_t(rng() % 24u), int32_t(rng() % 24u)};
        const GridPoint goal{int32_t(rng() % 24u), int32_t(rng() % 24u)};
        const Outcome literal = runLiteral(requestFor(grid, start, goal, 0.5f));
        if (literal.setUp) {
            ASSERT_EQ(evenCostPoints(search, grid, start, goal), literal.path) << describe(grid, start, goal);
        }
    }
}

// Only an even map at weight 0.5 takes the search; uneven costs, other weights
// and walled-in goals are the planner's, with its paths.
TEST(EvenCostSearch, TheCommandKeepsThePlannersPathsEverywhereElse) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        GridPoint start, goal;
        double weight;
    };
    const std::vector<Case> cases = {
        {"uneven costs", {"11111", "19991", "11111"}, {0, 1}, {4, 1}, 0.5},
        {"even, weight 0.25", {"11111", "1#1#1", "11111"}, {0, 0}, {4, 2}, 0.25},
        {"even, weight 1", {"11111", "1#1#1", "11111"}, {0, 0}, {4, 2}, 1.0},
        {"even, weight 0.5", {"11111", "1#1#1", "11111"}, {0, 0}, {4, 2}, 0.5},
        {"even, weight 7 clamped", {"11111", "1#1#1", "11111"}, {0, 0}, {4, 2}, 7.0},
        {"goal walled in", {"111#1", "111##", "11111"}, {0, 0}, {4, 0}, 0.5},
        {"goal blocked", {"1111#", "11111"}, {0, 0}, {4, 0}, 0.5},
        {"start blocked", {"#1111", "11111"}, {0, 0}, {4, 1}, 0.5},
    };
    for (const Case& c : cases) {
        const CostGrid grid = gridFromRows(c.rows);
        const Outcome literal = runLiteral(requestFor(grid, c.start, c.goal, float(std::min(c.weight, 1.0))));
        EXPECT_EQ(findPathPoints(grid, c.start, c.goal, c.weight), literal.path) << c.name;
    }
}

}  // namespace
