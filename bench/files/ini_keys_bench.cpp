// INI tables that keep one key per tile of a map: every key written into an
// empty table, then every key read back, for maps of 64 x 64 to 256 x 256
// tiles. The keys sit in one section, or in one section per map row.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/files/ini_file.h"

namespace {

struct TileKey {
    RtString section;
    RtString key;
    RtString value;
};

// Keys "x_y" of a side x side map; the section is "map" or the row "row<y>".
std::vector<TileKey> tileKeys(int side, bool sectionPerRow) {
    std::vector<TileKey> keys;
    keys.reserve(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
        const std::string section = sectionPerRow ? "row" + std::to_string(y) : "map";
        for (int x = 0; x < side; ++x) {
            const std::string key = std::to_string(x) + "_" + std::to_string(y);
            keys.push_back({RtString(section.c_str()), RtString(key.c_str()), RtString(std::to_string(x ^ y).c_str())});
        }
    }
    return keys;
}

void writeAll(IniFile& ini, const std::vector<TileKey>& keys) {
    for (const TileKey& tile : keys) ini.write(tile.section, tile.key, tile.value);
}

void BM_IniWriteTileKeys(benchmark::State& state) {
    const std::vector<TileKey> keys = tileKeys(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        IniFile ini;
        writeAll(ini, keys);
        benchmark::DoNotOptimize(ini.sections.count);
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}

void BM_IniReadTileKeys(benchmark::State& state) {
    const std::vector<TileKey> keys = tileKeys(static_cast<int>(state.range(0)), state.range(1) != 0);
    IniFile ini;
    writeAll(ini, keys);
    const RtString missing("?");
    for (auto _ : state) {
        for (const TileKey& tile : keys) benchmark::DoNotOptimize(ini.get(tile.section, tile.key, missing).length);
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}

// Side of the map; 1: a section per row, 0: one section.
void mapSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"side", "sectionPerRow"});
    for (int perRow : {0, 1}) {
        for (int side : {64, 128, 256}) bench->Args({side, perRow});
    }
    bench->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_IniWriteTileKeys)->Apply(mapSizes);
BENCHMARK(BM_IniReadTileKeys)->Apply(mapSizes);

}  // namespace
