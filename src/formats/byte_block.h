// A fixed-size record kept as its bytes; fields are read and written at their offsets,
// little-endian whatever the host, and every byte nobody interprets passes through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/little_endian.h"

namespace kova {

// Shared by every ByteBlock size (defined in byte_block.cpp).
void StoreFieldText(std::span<std::uint8_t> field, std::string_view text);
[[noreturn]] void ThrowOutOfRange();

template <std::size_t N>
class ByteBlock {
public:
    static constexpr std::size_t Size = N;

    std::array<std::uint8_t, N>& bytes() { return bytes_; }
    const std::array<std::uint8_t, N>& bytes() const { return bytes_; }
    std::span<std::uint8_t, N> span() { return bytes_; }
    std::span<const std::uint8_t, N> span() const { return bytes_; }

    std::int32_t Int32At(std::size_t offset) const {
        CheckRange(offset, 4);
        return static_cast<std::int32_t>(LoadLE32(bytes_.data() + offset));
    }
    void SetInt32At(std::size_t offset, std::int32_t value) {
        CheckRange(offset, 4);
        StoreLE32(bytes_.data() + offset, static_cast<std::uint32_t>(value));
    }

    // Text of a fixed field: its bytes up to the first zero, or the whole field.
    std::string TextAt(std::size_t offset, std::size_t size) const {
        std::string text;
        CheckRange(offset, size);
        for (std::size_t i = offset; i < offset + size && bytes_[i] != 0; ++i) text += static_cast<char>(bytes_[i]);
        return text;
    }
    // Stores the text from the field's start, then one zero when shorter than the field;
    // the bytes behind that zero keep what they held. A longer text is cut at the last
    // whole CP932 character that fits, so nothing outside the field is touched.
    void SetTextAt(std::size_t offset, std::size_t size, std::string_view text);

    void SetUInt16At(std::size_t offset, std::uint16_t value) {
        CheckRange(offset, 2);
        StoreLE16(bytes_.data() + offset, value);
    }

    friend bool operator==(const ByteBlock&, const ByteBlock&) = default;

private:
    static void CheckRange(std::size_t offset, std::size_t size) {
        if (offset > N || size > N - offset) ThrowOutOfRange();
    }

    std::array<std::uint8_t, N> bytes_{};
};

template <std::size_t N>
void ByteBlock<N>::SetTextAt(std::size_t offset, std::size_t size, std::string_view text) {
    CheckRange(offset, size);
    StoreFieldText(std::span<std::uint8_t>(bytes_).subspan(offset, size), text);
}

}  // namespace kova
