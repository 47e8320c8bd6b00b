// What a save costs on this machine's temporary folder: a 50-key INI text
// replaced whole (temporary, write, fsync, rename, folder fsync), in a clean
// folder and in one holding 300,000 planted ".krv-new-<ended pid>-<n>"
// names, for the first save there in the run and for the later ones.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/files/whole_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlantedNames = 300000;
constexpr uid_t kOtherUser = 4242;

std::string iniText() {
    std::string text = "[settings]\r\n";
    for (int key = 0; key < 50; ++key) text += "key" + std::to_string(key) + " = value " + std::to_string(key) + "\r\n";
    return text;
}

pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

fs::path benchFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("krv_save_bench_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A folder crowded with such names, made once and removed at the end. Run
// as root, they are another user's, as an attacker's would be (the save
// must leave them); otherwise the player's own, left by kills.
struct CrowdedFolder {
    fs::path path = benchFolder("crowded");
    CrowdedFolder() {
        const std::string mark = ".krv-new-" + std::to_string(endedProcess()) + "-";
        for (int serial = 0; serial < kPlantedNames; ++serial) {
            const fs::path name = path / (mark + std::to_string(serial));
            std::ofstream{name};
            if (geteuid() == 0 && chown(name.c_str(), kOtherUser, kOtherUser) != 0) break;
        }
        sync();  // the planting's own writes are not the save's to wait for
    }
    ~CrowdedFolder() { fs::remove_all(path); }
};

const fs::path& crowdedFolder() {
    static const CrowdedFolder folder;
    return folder.path;
}

void saveLoop(benchmark::State& state, const fs::path& folder) {
    const std::string text = iniText();
    const std::string target = (folder / "save.ini").string();
    for (auto _ : state) {
        if (!replaceWholeFile(target.c_str(), text)) state.SkipWithError("the save failed");
    }
}

void BM_SaveInACleanFolder(benchmark::State& state) {
    const fs::path folder = benchFolder("clean");
    saveLoop(state, folder);
    fs::remove_all(folder);
}

void BM_FirstSaveAmongPlantedNames(benchmark::State& state) { saveLoop(state, crowdedFolder()); }

void BM_LaterSavesAmongPlantedNames(benchmark::State& state) { saveLoop(state, crowdedFolder()); }

// Once: the folder is walked by the first save of the run only.
BENCHMARK(BM_SaveInACleanFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSaveAmongPlantedNames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterSavesAmongPlantedNames)->Unit(benchmark::kMillisecond);

}  // namespace
