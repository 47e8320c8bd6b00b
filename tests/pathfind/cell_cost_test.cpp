// The one pass over a map for its largest cost, which every search makes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/pathfind/cell_cost.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// The pass reads maps of any length in steps of several cells: the largest is
// found in every lane and in the tail, and what never counts (NaN, infinities,
// blocked values) is ignored wherever it lies.
TEST(CellCost, LargestIsFoundAtEveryPositionOfEveryLength) {
    struct Noise {
        const char* name;
        double value;
    };
    for (const Noise noise : {Noise{"none", 1.0}, Noise{"NaN", std::nan("")}, Noise{"+inf", kInf},
                              Noise{"-inf", -kInf}, Noise{"negative", -7.0}}) {
        for (uint32_t n = 1; n <= 21; ++n) {
            for (uint32_t at = 0; at < n; ++at) {
                std::vector<double> cells(n, 1.0);
                cells[at] = 5.0;
                // The noise sits at every other place in turn.
                const uint32_t other = (at + n / 2) % n;
                if (other != at) {
                    cells[other] = noise.value;
                }
                EXPECT_EQ(cell_cost::largest(cells.data(), n), 5.0f) << noise.name << " n=" << n << " at=" << at;
            }
        }
    }
}

TEST(CellCost, LargestOfMapsWithoutAnOpenCellIsBlocked) {
    for (uint32_t n = 1; n <= 17; ++n) {
        for (const double value : {0.0, -0.0, -3.0, std::nan(""), kInf, -kInf}) {
            const std::vector<double> cells(n, value);
            EXPECT_EQ(cell_cost::largest(cells.data(), n), cell_cost::kBlocked) << value << " n=" << n;
        }
    }
}

// The check that lets the command take its even-cost search: one odd cell at
// any place of a map of any length makes the map uneven; walls of every kind
// leave it even; an infinite cell, a wall to the search, is not told apart
// cheaply and counts as uneven.
TEST(CellCost, EvennessSeesEveryCellOfEveryLength) {
    struct Odd {
        const char* name;
        double value;
        cell_cost::Evenness expected;
    };
    const Odd odds[] = {
        {"wall 0", 0.0, cell_cost::Evenness::kEven},
        {"wall -0", -0.0, cell_cost::Evenness::kEven},
        {"wall -3", -3.0, cell_cost::Evenness::kEven},
        {"wall NaN", std::nan(""), cell_cost::Evenness::kEven},
        {"wall -inf", -kInf, cell_cost::Evenness::kEven},
        {"+inf", kInf, cell_cost::Evenness::kUneven},
        {"dearer", 2.5, cell_cost::Evenness::kUneven},
        {"cheaper", 2.0 - 1e-12, cell_cost::Evenness::kUneven},
        {"tiny", 1e-320, cell_cost::Evenness::kUneven},
    };
    for (const Odd& odd : odds) {
        for (uint32_t n = 2; n <= 70; ++n) {
            for (uint32_t at = 0; at < n; ++at) {
                std::vector<double> cells(n, 2.0);
                cells[at] = odd.value;
                EXPECT_EQ(cell_cost::evenness(cells.data(), n), odd.expected)
                    << odd.name << " n=" << n << " at=" << at;
            }
        }
    }
}

TEST(CellCost, EvennessOfMapsWithoutAnOpenCell) {
    for (uint32_t n = 1; n <= 40; ++n) {
        for (const double value : {0.0, -0.0, -3.0, std::nan(""), -kInf}) {
            const std::vector<double> cells(n, value);
            EXPECT_EQ(cell_cost::evenness(cells.data(), n), cell_cost::Evenness::kNoOpenCell) << value << " n=" << n;
        }
        // An infinite cell is open to the check, which leaves the verdict to the planner.
        std::vector<double> cells(n, 0.0);
        cells[n - 1] = kInf;
        EXPECT_EQ(cell_cost::evenness(cells.data(), n), cell_cost::Evenness::kUneven) << "n=" << n;
    }
}
