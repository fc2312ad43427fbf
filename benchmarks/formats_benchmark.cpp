// Times the work behind every list reload and slot load, on the demo save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "demo_data.h"
#include "formats/save_data_file.h"
#include "main_window/main_window.h"
#include "support/scripted_desktop.h"
#include "text/cp932.h"

namespace {

const std::filesystem::path& DemoSave() {
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "kova-benchmark";
        return kova::demo::WriteFiles(dir).save;
    }();
    return path;
}

void BM_ScanSlots(benchmark::State& state) {
    kova::SaveRun run;
    std::vector<kova::SlotName> occupied;
    for (auto _ : state) {
        kova::ScanSlots(run, DemoSave(), occupied);
        benchmark::DoNotOptimize(occupied.data());
    }
}
BENCHMARK(BM_ScanSlots);

// The window's list load: the scan and the fingerprints of all 256 slots.
void BM_ScanSlotsWithFingerprints(benchmark::State& state) {
    kova::SaveRun run;
    std::vector<kova::SlotName> occupied;
    kova::SlotFingerprints fingerprints{};
    for (auto _ : state) {
        kova::ScanSlots(run, DemoSave(), occupied, &fingerprints);
        benchmark::DoNotOptimize(fingerprints.data());
    }
}
BENCHMARK(BM_ScanSlotsWithFingerprints);

void BM_ReadSlot(benchmark::State& state) {
    kova::SaveRun run;
    kova::CharRecord record;
    for (auto _ : state) {
        kova::ReadSlot(run, DemoSave(), 42, record);
        benchmark::DoNotOptimize(record.bytes().data());
    }
}
BENCHMARK(BM_ReadSlot);

void BM_DecodeName(benchmark::State& state) {
    std::string name = kova::Cp932("アレクサンドリアX");
    for (auto _ : state) benchmark::DoNotOptimize(kova::Cp932ToUtf8(name));
}
BENCHMARK(BM_DecodeName);

// The whole list reload of the main window's model: scan, entries, mate list, slot load
// and page fill.
void BM_LoadCharList(benchmark::State& state) {
    kova::AppState app;
    kova::ui::ScriptedDesktop desktop;
    kova::MainWindow form(app, desktop, {DemoSave()});
    for (auto _ : state) form.charList().LoadCharList();
}
BENCHMARK(BM_LoadCharList);

}  // namespace

BENCHMARK_MAIN();
