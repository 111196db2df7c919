// Saving and loading the save file of eight players with 50 days each (two
// locations of 25 days, every kind of record on every day), in memory and on disk.
#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/PlayerManager.h"

#include <benchmark/benchmark.h>

using namespace Kit;

namespace {

constexpr int kPlayers = 8;
constexpr int kDaysPerLocation = 25;

SaveFileSettings SettingsIn(const TemporaryFolder& folder) {
    SaveFileSettings settings;
    settings.rootFolder = folder.Path().string();
    return settings;
}

void BM_BuildFileBytes(benchmark::State& state) {
    HSDB scores;
    PlayerManager manager(scores);
    FillWithSamplePlayers(manager, kPlayers, kDaysPerLocation, 1);
    std::string bytes;
    for (auto _ : state) {
        manager.BuildFileBytes(bytes, true);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BuildFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadPlayersText(benchmark::State& state) {
    HSDB scores;
    PlayerManager manager(scores);
    FillWithSamplePlayers(manager, kPlayers, kDaysPerLocation, 1);
    std::string bytes;
    manager.BuildFileBytes(bytes, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.ReadPlayersText(bytes, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadPlayersText)->Unit(benchmark::kMillisecond);

// The whole save: snapshot, document, scrambling, the old file checked and kept
// as the backup, the new one written, flushed and renamed.
void BM_SavePlayers(benchmark::State& state) {
    TemporaryFolder folder("bench_progress_save");
    HSDB scores;
    PlayerManager manager(scores, SettingsIn(folder));
    FillWithSamplePlayers(manager, kPlayers, kDaysPerLocation, 1);
    manager.SavePlayers();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.SavePlayers());
}
BENCHMARK(BM_SavePlayers)->Unit(benchmark::kMillisecond);

void BM_LoadPlayers(benchmark::State& state) {
    TemporaryFolder folder("bench_progress_load");
    HSDB scores;
    PlayerManager manager(scores, SettingsIn(folder));
    FillWithSamplePlayers(manager, kPlayers, kDaysPerLocation, 1);
    manager.SavePlayers();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.LoadPlayers());
}
BENCHMARK(BM_LoadPlayers)->Unit(benchmark::kMillisecond);

} // namespace
