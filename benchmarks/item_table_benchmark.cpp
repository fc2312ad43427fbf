// The item table in the executable: the scan of a large file that holds no table start,
// beside memchr over the same bytes (the floor), and the listing of 301 records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "demo_data.h"
#include "formats/item_table_file.h"

namespace {

constexpr std::size_t kScanBytes = 16u << 20;

// Varied bytes with zeros and "ダガー"'s lead byte in them, but no table start.
const std::vector<std::uint8_t>& ScanBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(kScanBytes);
        std::uint32_t x = 2463534242u;
        for (auto& byte : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<std::uint8_t>(x >> 24);
        }
        for (std::size_t i = 0; i + 5 < b.size(); ++i)
            if (b[i] == 0x83 && b[i + 1] == 0x5F) b[i + 1] = 0x60;
        return b;
    }();
    return bytes;
}

const std::filesystem::path& ScanFile() {
    static const std::filesystem::path path = [] {
        auto file = std::filesystem::temp_directory_path() / "kova-benchmark-scan.exe";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ScanBytes().data()), static_cast<std::streamsize>(ScanBytes().size()));
        return file;
    }();
    return path;
}

// The scan as the page runs it: reads of 1024 positions from the file.
void BM_ScanItemTable(benchmark::State& state) {
    std::optional<std::int64_t> found;
    for (auto _ : state) {
        kova::ScanItemTable(ScanFile(), 0, found);
        if (found) state.SkipWithError("a table start where none was put");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kScanBytes));
}
BENCHMARK(BM_ScanItemTable)->Unit(benchmark::kMillisecond);

// The test of the positions alone, chunk by chunk over the bytes in memory.
void BM_FindTableStartInMemory(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = ScanBytes();
    for (auto _ : state) {
        for (std::size_t from = 0; from < bytes.size(); from += kova::ScanChunkPositions) {
            std::size_t size = std::min(bytes.size() - from, kova::ScanChunkPositions + 9);
            benchmark::DoNotOptimize(kova::FindTableStart(bytes.data() + from, size, kova::ScanChunkPositions));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kScanBytes));
}
BENCHMARK(BM_FindTableStartInMemory)->Unit(benchmark::kMillisecond);

// The floor: one plain search of the same bytes for a byte they do not hold.
void BM_MemchrFloor(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = ScanBytes();
    std::vector<std::uint8_t> copy = bytes;
    for (auto& b : copy)
        if (b == 0xFF) b = 0xFE;
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(copy.data(), 0xFF, copy.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kScanBytes));
}
BENCHMARK(BM_MemchrFloor)->Unit(benchmark::kMillisecond);

// Reading the floor's bytes from the file in the scan's own reads, testing nothing.
void BM_ScanReadsAlone(benchmark::State& state) {
    std::vector<std::uint8_t> chunk(kova::ScanChunkPositions + 9);
    for (auto _ : state) {
        kova::LockedFile file;
        file.Open(ScanFile(), kova::OpenMode::Read);
        for (std::uint64_t from = 0;; from += kova::ScanChunkPositions)
            if (file.ReadSome(from, chunk) < chunk.size()) break;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kScanBytes));
}
BENCHMARK(BM_ScanReadsAlone)->Unit(benchmark::kMillisecond);

void BM_ListItemTable(benchmark::State& state) {
    static const auto files = kova::demo::WriteFiles(std::filesystem::temp_directory_path() / "kova-benchmark");
    kova::ItemTableListing listing;
    for (auto _ : state) {
        kova::ListItemTable(files.gameExe, kova::ItemTableOffset(kova::DefaultItemTableOffset),
                            kova::UnsealedTableLength, listing);
        benchmark::DoNotOptimize(listing.entries.data());
    }
}
BENCHMARK(BM_ListItemTable)->Unit(benchmark::kMicrosecond);

}  // namespace
