// Handing out a player id while a share of all ids is held or waits in
// quarantine: the time of one take (and the leave that makes room for the
// next) should not grow with that share.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/net/player_id_pool.h"

namespace {

// range(0): the ids, in thousandths of all, that players hold or that wait
// in quarantine, all of them where the search for a free one starts.
void BM_TakeAmongHeldIds(benchmark::State& state) {
    constexpr int64_t kForever = int64_t{1} << 40;
    PlayerIdPool pool;
    uint16_t next = PlayerIdPool::kFirst;
    const auto busy = static_cast<std::size_t>(PlayerIdPool::kIds * state.range(0) / 1000);
    for (std::size_t i = 0; i < busy; ++i) {
        const uint16_t id = pool.take(next, 0);
        if (i % 2 == 0) pool.quarantine(id, kForever);
    }
    next = PlayerIdPool::kFirst;  // the search starts among the busy ones
    for (auto _ : state) {
        uint16_t at = next;
        const uint16_t id = pool.take(at, 0);
        // Its player leaves: once the free ids are down to the reserve,
        // each take frees the oldest in quarantine.
        pool.quarantine(id, kForever);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_TakeAmongHeldIds)->Arg(0)->Arg(500)->Arg(900)->Arg(984);

}  // namespace

BENCHMARK_MAIN();
