/*
 * Gives the fuzz targets bounded reads, file access and a scratch folder. A failed check or file
 * operation prints a line and aborts, so the fuzzer sees a crash instead of a quiet return.
 * ScratchDir keeps its folder in `scratch`, which RemoveScratch reads at exit; std::abort runs no
 * exit handlers, so the folder stays after a failure.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace kova::fuzz {

std::span<const std::uint8_t> InputReader::Bytes(std::size_t count) {
    // `at_` never passes the end, so the subtraction cannot wrap; Rest relies on the cut by asking
    // for the full size.
    std::size_t taken = std::min(count, data_.size() - at_);
    std::span<const std::uint8_t> bytes = data_.subspan(at_, taken);
    at_ += taken;
    return bytes;
}

std::string InputReader::Text(std::size_t count) { return std::string(AsText(Bytes(count))); }

void Fail(const char* check, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", check, file, line);
    std::abort();
}

namespace {

// Never destroyed: the removal at exit runs after static destructors may have run.
std::filesystem::path* scratch = nullptr;

void RemoveScratch() {
    // With an error code a failed removal does not throw, which in an exit handler would end in
    // std::terminate.
    std::error_code ignored;
    if (scratch) std::filesystem::remove_all(*scratch, ignored);
}

}  // namespace

const std::filesystem::path& ScratchDir() {
    if (scratch) return *scratch;
    // tmpfs where there is one: the journal's recovery flushes, and a flush there costs nothing.
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path dir = base / ("kova-fuzz-" + std::to_string(random()));
        // False also when the name is already taken, so a folder of another process is not shared;
        // the next attempt draws a new number.
        if (std::filesystem::create_directory(dir, error)) {
            scratch = new std::filesystem::path(dir);
            std::atexit(RemoveScratch);
            return *scratch;
        }
    }
    std::fprintf(stderr, "no scratch folder under %s\n", base.string().c_str());
    std::abort();
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        std::abort();
    }
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    ReadFileInto(path, bytes);
    return bytes;
}

void ReadFileInto(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    // On error file_size gives the largest value, which must not reach resize. Shrinking keeps the
    // capacity for the next call.
    bytes.resize(error ? 0 : static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that yields fewer bytes than its size sets the fail bit and aborts; an empty one
    // passes, since reading zero bytes is no failure.
    if (error || !in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        std::abort();
    }
}

}  // namespace kova::fuzz
