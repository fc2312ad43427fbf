// What the fuzz targets share: reading an input front to back, failing loudly on a broken
// promise, and one scratch folder per process for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova::fuzz {

// Reads an input front to back; past its end every read gives zeros, so any input is a case.
class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t Byte() { return at_ < data_.size() ? data_[at_++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::uint32_t U32() { return U16() | std::uint32_t(U16()) << 16; }
    std::uint64_t U64() { return U32() | std::uint64_t(U32()) << 32; }
    // Up to `count` bytes, fewer at the end.
    std::span<const std::uint8_t> Bytes(std::size_t count);
    std::string Text(std::size_t count);
    std::span<const std::uint8_t> Rest() { return Bytes(data_.size()); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

[[noreturn]] void Fail(const char* check, const char* file, int line);

// A promise of the code under test; a broken one ends the run so the fuzzer keeps the input.
#define KOVA_FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::kova::fuzz::Fail(#condition, __FILE__, __LINE__))

// One folder per process, made on first use and removed at exit.
const std::filesystem::path& ScratchDir();

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);
// Into `bytes`, whose storage is kept from call to call: a fresh 2 MB buffer per input costs
// more in page faults than everything the save target tests.
void ReadFileInto(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kova::fuzz
