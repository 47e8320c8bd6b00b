// A game loop's re-planning through the find-path command as games call it:
// 50 units plan again once a frame with findPath(map, solution, weight, ...)
// (four neighbours) on 1024 x 1024 maps of random walls (open cells cost 1),
// goals 64 to 512 cells (Manhattan) from the start in the start's region; 4
// maps of 6 frames each. Beside it the plain four-neighbour heap A*, over the
// same maps, starts and goals. Counters: each side's median thread CPU time a
// frame, the median of the per-frame ratios (runtime / peer), "cost_mismatches"
// (queries whose path cost under the command's costs, or whether a path was
// found, differs from the peer's; at weight 1 the command searches greedily,
// so there only whether a path was found counts) and "path_mismatches" (the
// command's points against the planner's own search, outside the timing).
// KRV_REPLAN_SEED and KRV_REPLAN_SIZE choose other maps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "four_way_heap_astar.h"
#include "frame_timing.h"
#include "runtime/pathfind/astar_planner.h"
#include "runtime/pathfind/find_path.h"

namespace {

constexpr int32_t kUnits = 50;
constexpr int32_t kMaps = 4;
constexpr int32_t kFramesPerMap = 6;
constexpr int32_t kNearest = 64;
constexpr int32_t kFarthest = 512;
// Every open cell's value, and so the largest of each map.
constexpr double kOpenValue = 1.0;

struct Query {
    int32_t startX, startY, goalX, goalY;
};

struct Frame {
    const RtArray<double>* map;
    std::vector<Query> queries;  // kUnits
};

// The open region of each cell through the four orthogonal steps, numbered
// from 1 (0: a wall).
std::vector<int32_t> regionsOf(const RtArray<double>& map, int32_t size) {
    std::vector<int32_t> regions(size_t(size) * size_t(size), 0);
    std::vector<int32_t> pending;
    int32_t next = 0;
    for (size_t seed = 0; seed < regions.size(); ++seed) {
        if (!(map.data[seed] > 0.0) || regions[seed] != 0) {
            continue;
        }
        regions[seed] = ++next;
        pending.assign(1, int32_t(seed));
        while (!pending.empty()) {
            const int32_t cell = pending.back();
            pending.pop_back();
            const int32_t x = cell % size, y = cell / size;
            const int32_t steps[4][2] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}};
            for (const auto& s : steps) {
                const int32_t nx = x + s[0], ny = y + s[1];
                if (nx < 0 || nx >= size || ny < 0 || ny >= size) {
                    continue;
                }
                const size_t n = size_t(ny) * size_t(size) + size_t(nx);
                if (map.data[n] > 0.0 && regions[n] == 0) {
                    regions[n] = next;
                    pending.push_back(int32_t(n));
                }
            }
        }
    }
    return regions;
}

struct Workload {
    int32_t size = 0;
    std::vector<RtArray<double>> maps;  // kMaps
    std::vector<Frame> frames;          // kMaps x kFramesPerMap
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
    w.maps.resize(kMaps);
    for (int32_t m = 0; m < kMaps; ++m) {
        std::mt19937 rng(seed * 7919u + uint32_t(m * 100 + wallPercent));
        RtArray<double>& map = w.maps[size_t(m)];
        map.dim(w.size, w.size);
        for (int32_t y = 0; y < w.size; ++y) {
            for (int32_t x = 0; x < w.size; ++x) {
                map.at(x, y) = int32_t(rng() % 100) < wallPercent ? 0.0 : kOpenValue;
            }
        }
        const std::vector<int32_t> regions = regionsOf(map, w.size);
        auto regionAt = [&](int32_t x, int32_t y) { return regions[size_t(y) * size_t(w.size) + size_t(x)]; };
        std::uniform_int_distribution<int32_t> anywhere(0, w.size - 1);
        std::uniform_int_distribution<int32_t> offset(-kFarthest, kFarthest);
        for (int32_t f = 0; f < kFramesPerMap; ++f) {
            Frame frame{&map, {}};
            while (frame.queries.size() < size_t(kUnits)) {
                const Query q{anywhere(rng), anywhere(rng), 0, 0};
                const int32_t dx = offset(rng), dy = offset(rng);
                const int32_t distance = std::abs(dx) + std::abs(dy);
                const Query full{q.startX, q.startY, q.startX + dx, q.startY + dy};
                if (distance < kNearest || distance > kFarthest || full.goalX < 0 || full.goalX >= w.size ||
                    full.goalY < 0 || full.goalY >= w.size) {
                    continue;
                }
                const int32_t region = regionAt(full.startX, full.startY);
                if (region != 0 && region == regionAt(full.goalX, full.goalY)) {
                    frame.queries.push_back(full);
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
};

// The cost of the command's points under its costs (each cell's value over the
// map's largest, plus 1), summed as its search sums them; -1 for a path that is
// no chain of open orthogonal neighbours.
float costOf(const RtArray<double>& map, double largest, const RtArray<int32_t>& points, int32_t count) {
    float cost = 0.0f;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t x = points.at(k, 0), y = points.at(k, 1);
        const int32_t step = std::abs(x - points.at(k - 1, 0)) + std::abs(y - points.at(k - 1, 1));
        const double value = map.at(x, y);
        if (step != 1 || !(value > 0.0)) {
            return -1.0f;
        }
        cost += float(value) / float(largest) + 1.0f;
    }
    return cost;
}

struct CommandSide {
    std::vector<int32_t> counts;
    std::vector<RtArray<int32_t>> kept;  // each query's points, read after the timing
};

double commandFrameMs(CommandSide& side, const Frame& frame, double weight) {
    side.kept.resize(frame.queries.size());
    side.counts.resize(frame.queries.size());
    const double begin = threadCpuMs();
    for (size_t k = 0; k < frame.queries.size(); ++k) {
        const Query& q = frame.queries[k];
        side.counts[k] = findPath(*frame.map, side.kept[k], weight, q.startX, q.startY, q.goalX, q.goalY);
    }
    return threadCpuMs() - begin;
}

double peerFrameMs(FourWayHeapAStar& peer, const Workload& w, const Frame& frame, std::vector<Answer>& answers) {
    answers.clear();
    const double begin = threadCpuMs();
    for (const Query& q : frame.queries) {
        const FourWayResult r = peer.find(frame.map->data, w.size, w.size, q.startX, q.startY, q.goalX, q.goalY);
        answers.push_back({r.found, r.cost});
    }
    return threadCpuMs() - begin;
}

// Whether the command's points are those the planner's own search finds.
bool sameAsPlanner(AStarPlanner& planner, const RtArray<double>& map, const Query& q, float weight,
                   const RtArray<int32_t>& points, int32_t count) {
    PathRequest request;
    request.startX = q.startX;
    request.startY = q.startY;
    request.goalX = q.goalX;
    request.goalY = q.goalY;
    request.diagonalCost = 1;
    request.weight = weight;
    request.width = map.bounds(0);
    request.height = map.bounds(1);
    request.cells = map.data;
    if (!planner.setup(request)) {
        return count == 0;
    }
    planner.reset();
    planner.search();
    bool same = int32_t(planner.getPathLength()) == count;
    if (same) {
        planner.walkPath([&](uint32_t k, int32_t x, int32_t y) {
            same = same && points.at(int32_t(k), 0) == x && points.at(int32_t(k), 1) == y;
        });
    }
    planner.clearNodes();
    return same;
}

// Each frame runs on both sides in turn, who goes first alternating, so that
// both meet the same load of the machine and neither always finds the map in
// the cache the other left.
void findPathFrames(benchmark::State& state) {
    const Workload& w = workload(int32_t(state.range(0)));
    const double weight = double(state.range(1)) / 100.0;
    CommandSide command;
    FourWayHeapAStar peer;
    // Both sides make their storage before the timing.
    const Query& first = w.frames[0].queries[0];
    RtArray<int32_t> solution;
    findPath(*w.frames[0].map, solution, weight, first.startX, first.startY, first.goalX, first.goalY);
    peer.find(w.frames[0].map->data, w.size, w.size, first.startX, first.startY, first.goalX, first.goalY);

    std::vector<double> runtimeMs, peerMs, ratios;
    std::vector<Answer> b;
    AStarPlanner planner;
    int64_t mismatches = 0, pathMismatches = 0;
    bool runtimeFirst = true;
    for (auto _ : state) {
        for (const Frame& frame : w.frames) {
            if (runtimeFirst) {
                runtimeMs.push_back(commandFrameMs(command, frame, weight));
                peerMs.push_back(peerFrameMs(peer, w, frame, b));
            } else {
                peerMs.push_back(peerFrameMs(peer, w, frame, b));
                runtimeMs.push_back(commandFrameMs(command, frame, weight));
            }
            runtimeFirst = !runtimeFirst;
            ratios.push_back(runtimeMs.back() / peerMs.back());
            for (size_t k = 0; k < b.size(); ++k) {
                const bool found = command.counts[k] > 0;
                const float cost = found ? costOf(*frame.map, kOpenValue, command.kept[k], command.counts[k]) : -1.0f;
                mismatches += found != b[k].found || (weight < 1.0 && cost != b[k].cost) ? 1 : 0;
                pathMismatches += sameAsPlanner(planner, *frame.map, frame.queries[k], float(weight),
                                                command.kept[k], command.counts[k])
                                      ? 0
                                      : 1;
            }
        }
    }
    state.counters["runtime_ms"] = median(runtimeMs);
    state.counters["peer_ms"] = median(peerMs);
    state.counters["ratio"] = median(ratios);
    state.counters["cost_mismatches"] = double(mismatches);
    state.counters["path_mismatches"] = double(pathMismatches);
}

void densities(benchmark::internal::Benchmark* b) {
    b->ArgNames({"walls%", "weight%"})->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const int64_t walls : {20, 40}) {
        for (const int64_t weight : {50, 100}) {
            b->Args({walls, weight});
        }
    }
}

}  // namespace

BENCHMARK(findPathFrames)->Apply(densities);
