// A game loop's re-planning: 50 units plan again once a frame with eight-way
// steps on 1024 x 1024 maps of random walls (open cells cost 1), through the
// planner kept from call to call as the find-path command keeps it, and beside
// it the tuned heap A*, over the same maps, starts and goals. Starts and goals
// lie anywhere on open cells of one region; 4 maps of 6 frames each. A goal
// walled off from its start is left out: the peer, which reopens cells, would
// walk its start's whole region over and over (seconds a query on the larger
// maps), and walled-in goals have their own benchmark. Counters: each side's
// median thread CPU time a frame, the median of the per-frame ratios (runtime
// / peer), and "cost_mismatches", the queries whose path cost (or whether a
// path was found) differs between the two. KRV_REPLAN_SEED and KRV_REPLAN_SIZE
// choose other maps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "frame_timing.h"
#include "runtime/pathfind/astar_planner.h"
#include "tuned_heap_astar.h"

namespace {

constexpr int32_t kUnits = 50;
constexpr int32_t kMaps = 4;
constexpr int32_t kFramesPerMap = 6;

struct Query {
    int32_t startX, startY, goalX, goalY;
};

struct Frame {
    const std::vector<double>* map;
    std::vector<Query> queries;  // kUnits
};

// The open region of each cell, numbered from 1 (0: a wall), through the
// eight steps both sides take.
std::vector<int32_t> regionsOf(const std::vector<double>& cells, int32_t size) {
    std::vector<int32_t> regions(cells.size(), 0);
    std::vector<int32_t> pending;
    int32_t next = 0;
    for (size_t seed = 0; seed < cells.size(); ++seed) {
        if (!(cells[seed] > 0.0) || regions[seed] != 0) {
            continue;
        }
        regions[seed] = ++next;
        pending.assign(1, int32_t(seed));
        while (!pending.empty()) {
            const int32_t cell = pending.back();
            pending.pop_back();
            const int32_t x = cell % size, y = cell / size;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, size - 1); ++ny) {
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, size - 1); ++nx) {
                    const size_t n = size_t(ny) * size_t(size) + size_t(nx);
                    if (cells[n] > 0.0 && regions[n] == 0) {
                        regions[n] = next;
                        pending.push_back(int32_t(n));
                    }
                }
            }
        }
    }
    return regions;
}

struct Workload {
    int32_t size = 0;
    std::vector<std::vector<double>> maps;  // kMaps
    std::vector<Frame> frames;              // kMaps x kFramesPerMap
};

const Workload& workload(int32_t wallPercent) {
    static std::map<int32_t, Workload> workloads;
    auto [it, made] = workloads.try_emplace(wallPercent);
    Workload& w = it->second;
    if (!made) {
        return w;
    }
    w.size = fromEnvironment("KRV_REPLAN_SIZE", 1024);
    const uint32_t seed = uint32_t(fromEnvironment("KRV_REPLAN_SEED", 1));
    const size_t n = size_t(w.size) * size_t(w.size);
    w.maps.resize(kMaps);
    for (int32_t m = 0; m < kMaps; ++m) {
        std::mt19937 rng(seed * 7919u + uint32_t(m * 100 + wallPercent));
        std::vector<double>& cells = w.maps[size_t(m)];
        cells.resize(n);
        for (double& c : cells) {
            c = int32_t(rng() % 100) < wallPercent ? 0.0 : 1.0;
        }
        std::uniform_int_distribution<int32_t> anywhere(0, w.size - 1);
        const std::vector<int32_t> regions = regionsOf(cells, w.size);
        auto at = [&](int32_t x, int32_t y) { return size_t(y) * size_t(w.size) + size_t(x); };
        for (int32_t f = 0; f < kFramesPerMap; ++f) {
            Frame frame{&cells, {}};
            while (frame.queries.size() < size_t(kUnits)) {
                const Query q{anywhere(rng), anywhere(rng), anywhere(rng), anywhere(rng)};
                const int32_t region = regions[at(q.startX, q.startY)];
                if (region != 0 && region == regions[at(q.goalX, q.goalY)] &&
                    (q.startX != q.goalX || q.startY != q.goalY)) {
                    frame.queries.push_back(q);
                }
            }
            w.frames.push_back(std::move(frame));
        }
    }
    return w;
}

struct Answer {
    bool found;
    float cost;
    uint32_t length;
};

Answer plan(AStarPlanner& planner, const Workload& w, const Frame& frame, const Query& q, float weight) {
    PathRequest request;
    request.startX = q.startX;
    request.startY = q.startY;
    request.goalX = q.goalX;
    request.goalY = q.goalY;
    request.diagonalCost = 1;
    request.allowDiagonals = 1;
    request.weight = weight;
    request.width = w.size;
    request.height = w.size;
    request.cells = frame.map->data();
    Answer a{false, -1.0f, 0};
    if (planner.setup(request)) {
        planner.reset();
        planner.search();
        a = {planner.hasResult(), planner.getPathCost(), planner.getPathLength()};
        planner.clearNodes();
    }
    return a;
}

Answer plan(TunedHeapAStar& peer, const Workload& w, const Frame& frame, const Query& q, float weight) {
    const TunedHeapResult r =
        peer.find(frame.map->data(), w.size, w.size, q.startX, q.startY, q.goalX, q.goalY, weight);
    return {r.found, r.cost, r.pathLength};
}

// Runs one frame's queries on one side, its thread CPU time in ms.
template <typename Side>
double frameMs(Side& side, const Workload& w, const Frame& frame, float weight, std::vector<Answer>& answers) {
    answers.clear();
    const double begin = threadCpuMs();
    for (const Query& q : frame.queries) {
        answers.push_back(plan(side, w, frame, q, weight));
    }
    return threadCpuMs() - begin;
}

// Each frame runs on both sides in turn, so that both meet the same load of
// the machine; the counters give medians over the frames.
void replanFrames(benchmark::State& state) {
    const Workload& w = workload(int32_t(state.range(0)));
    const float weight = float(state.range(1)) / 100.0f;
    AStarPlanner planner;
    TunedHeapAStar peer;
    // Both sides make their storage before the timing.
    plan(planner, w, w.frames[0], w.frames[0].queries[0], weight);
    plan(peer, w, w.frames[0], w.frames[0].queries[0], weight);

    std::vector<double> runtimeMs, peerMs, ratios;
    std::vector<Answer> a, b;
    int64_t mismatches = 0, found = 0, queries = 0;
    bool runtimeFirst = true;
    for (auto _ : state) {
        for (const Frame& frame : w.frames) {
            // Who goes first alternates, so that neither always meets the map
            // in the cache the other left.
            if (runtimeFirst) {
                runtimeMs.push_back(frameMs(planner, w, frame, weight, a));
                peerMs.push_back(frameMs(peer, w, frame, weight, b));
            } else {
                peerMs.push_back(frameMs(peer, w, frame, weight, b));
                runtimeMs.push_back(frameMs(planner, w, frame, weight, a));
            }
            runtimeFirst = !runtimeFirst;
            ratios.push_back(runtimeMs.back() / peerMs.back());
            for (size_t k = 0; k < a.size(); ++k) {
                found += a[k].found ? 1 : 0;
                mismatches += a[k].found != b[k].found || a[k].cost != b[k].cost ? 1 : 0;
            }
            queries += int64_t(a.size());
        }
    }
    state.counters["runtime_ms"] = median(runtimeMs);
    state.counters["peer_ms"] = median(peerMs);
    state.counters["ratio"] = median(ratios);
    state.counters["found_share"] = double(found) / double(queries);
    state.counters["cost_mismatches"] = double(mismatches);
}

void densities(benchmark::internal::Benchmark* b) {
    b->ArgNames({"walls%", "weight%"})->Unit(benchmark::kMillisecond)->Iterations(1);
    b->Args({20, 100});
    b->Args({40, 100});
}

}  // namespace

BENCHMARK(replanFrames)->Apply(densities);
