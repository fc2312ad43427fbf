// What the journal and the backup add to a write-back: one slot written into the demo save,
// plainly (as before the update path), plainly and flushed, through the journal, and as the
// first write of a run, which also copies the save and prunes the copies.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "demo_data.h"
#include "formats/save_data_file.h"
#include "storage/file_access.h"
#include "storage/save_update.h"

namespace {

// A save of its own, in the temporary folder (the disk the editor would write to).
const std::filesystem::path& BenchSave() {
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "kova-write-benchmark";
        std::filesystem::remove_all(dir);
        return kova::demo::WriteFiles(dir).save;
    }();
    return path;
}

kova::CharRecord SlotRecord() {
    kova::SaveRun run;
    kova::CharRecord record;
    kova::ReadSlot(run, BenchSave(), 7, record);
    return record;
}

void PlainWrite(benchmark::State& state, bool flush) {
    const kova::CharRecord record = SlotRecord();
    for (auto _ : state) {
        kova::LockedFile file;
        if (file.Open(BenchSave(), kova::OpenMode::ReadWrite) != kova::FileError::None ||
            file.WriteExact(kova::SlotOffset(7), record.span()) != kova::FileError::None ||
            (flush && file.Flush() != kova::FileError::None)) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
}

void BM_WriteSlotPlain(benchmark::State& state) { PlainWrite(state, false); }
BENCHMARK(BM_WriteSlotPlain)->Unit(benchmark::kMicrosecond);

void BM_WriteSlotPlainFlushed(benchmark::State& state) { PlainWrite(state, true); }
BENCHMARK(BM_WriteSlotPlainFlushed)->Unit(benchmark::kMicrosecond);

// Every write of a run after its first: the journal, the flushes, the removal.
void BM_WriteSlotJournaled(benchmark::State& state) {
    kova::SaveRun run;
    run.makeBackups = false;
    kova::CharRecord record = SlotRecord();
    for (auto _ : state) {
        if (kova::WriteSlot(run, BenchSave(), 7, record) != kova::FileError::None) {
            state.SkipWithError("journaled write failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteSlotJournaled)->Unit(benchmark::kMicrosecond);

// The first write of a run: the copy of the whole save as well.
void BM_WriteSlotFirstOfRun(benchmark::State& state) {
    kova::CharRecord record = SlotRecord();
    for (auto _ : state) {
        kova::SaveRun run;
        if (kova::WriteSlot(run, BenchSave(), 7, record) != kova::FileError::None) {
            state.SkipWithError("first write failed");
            break;
        }
    }
    state.counters["save_bytes"] = static_cast<double>(std::filesystem::file_size(BenchSave()));
}
BENCHMARK(BM_WriteSlotFirstOfRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
