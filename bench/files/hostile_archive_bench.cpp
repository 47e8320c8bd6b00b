// What hostile archives cost: the first lookup in a directory of 5,000,000
// entries (time, and the memory its index keeps per entry), and the refusal
// of an 8.4 MB entry that claims to unpack to 2 GiB - 1 bytes (time). Each
// reports the largest resident size of the process so far: run one at a time
// (--benchmark_filter) for its own.
#include <benchmark/benchmark.h>
#include <malloc.h>  // Required for: mallinfo2
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/files/resource_archive.h"

namespace {

constexpr int32_t kManyEntries = 5000000;
constexpr size_t kInflatedPacked = 8400000;

void putI32(std::vector<uint8_t>& out, int64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

struct MadeFiles {
    std::vector<std::string> paths;
    ~MadeFiles() {
        std::error_code ignored;
        for (const std::string& path : paths) std::filesystem::remove(path, ignored);
    }
} madeFiles;

void writeBenchFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    madeFiles.paths.push_back(path);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::string benchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("krv_" + std::to_string(getpid()) + "_" + name)).string();
}

// Entries "e0000000" ... that all share one packed block of 1 byte.
const std::string& manyEntries() {
    static const std::string path = [] {
        const std::vector<uint8_t> block = {1, 0, 0, 0, 18, 'x', 17, 0, 0};
        std::vector<uint8_t> bytes = block;
        const int64_t entrySize = 1 + 8 + 8;
        const int64_t total = static_cast<int64_t>(block.size()) + entrySize * kManyEntries + 1 + 7;
        bytes.reserve(static_cast<size_t>(total));
        char name[16];
        for (int32_t i = 0; i < kManyEntries; ++i) {
            std::snprintf(name, sizeof name, "e%07d", i);
            bytes.push_back(8);
            bytes.insert(bytes.end(), name, name + 8);
            putI32(bytes, -total);
            putI32(bytes, static_cast<int64_t>(block.size()));
        }
        bytes.push_back(0);
        bytes.insert(bytes.end(), {'s', 'b', 'X'});
        putI32(bytes, static_cast<int64_t>(block.size()) - total);
        const std::string file = benchFile("many_entries.pak");
        writeBenchFile(file, bytes);
        return file;
    }();
    return path;
}

// One entry whose head claims 2 GiB - 1 over 8.4 MB of noise.
const std::string& inflatedClaim() {
    static const std::string path = [] {
        std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0x7F};
        std::mt19937 noise(7);
        while (bytes.size() < kInflatedPacked) bytes.push_back(static_cast<uint8_t>(noise()));
        const auto packedSize = static_cast<int64_t>(bytes.size());
        const int64_t total = packedSize + 1 + 8 + 8 + 1 + 7;
        bytes.push_back(8);
        bytes.insert(bytes.end(), {'b', 'o', 'm', 'b', '.', 'p', 'n', 'g'});
        putI32(bytes, -total);
        putI32(bytes, packedSize);
        bytes.push_back(0);
        bytes.insert(bytes.end(), {'s', 'b', 'X'});
        putI32(bytes, packedSize - total);
        const std::string file = benchFile("inflated_claim.pak");
        writeBenchFile(file, bytes);
        return file;
    }();
    return path;
}

// Bytes of the heap in use, mapped blocks included.
int64_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

int64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

// The first lookup reads and indexes the whole directory; the index stays.
void BM_FirstLookupOf5000000(benchmark::State& state) {
    const std::string& path = manyEntries();
    std::string out;
    int64_t kept = 0;
    for (auto _ : state) {
        ResourceArchive archive;
        const int64_t before = heapInUse();
        archive.reset(path.c_str());
        const int found = archiveFetch(&archive, "E4999999", out, 1);
        kept = heapInUse() - before;
        benchmark::DoNotOptimize(found);
    }
    state.counters["kept_bytes_per_entry"] = static_cast<double>(kept) / kManyEntries;
    state.counters["peak_resident_MB"] = static_cast<double>(peakResidentBytes()) / 1e6;
}

void BM_RefuseInflatedClaim(benchmark::State& state) {
    const std::string& path = inflatedClaim();
    std::string out;
    for (auto _ : state) {
        ResourceArchive archive;
        archive.reset(path.c_str());
        const int found = archiveFetch(&archive, "bomb.png", out, 1);
        if (found) state.SkipWithError("the inflated entry was accepted");
    }
    state.counters["peak_resident_MB"] = static_cast<double>(peakResidentBytes()) / 1e6;
}

BENCHMARK(BM_RefuseInflatedClaim)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstLookupOf5000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
