#pragma once
// Record bytes written by hand, little-endian, for the golden fixtures of the
// font records: the expected form is spelled out field by field as the
// format's tables give it, independently of the stream helpers under test.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace ovl::test {

/// A growing byte record; every call appends one field.
class GoldenBytes {
public:
    GoldenBytes& U8(std::uint8_t v)
    {
        FBytes.push_back(v);
        return *this;
    }
    GoldenBytes& I16(std::int16_t v) { return Le(static_cast<std::uint16_t>(v), 2); }
    GoldenBytes& U16(std::uint16_t v) { return Le(v, 2); }
    GoldenBytes& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
    GoldenBytes& I64(std::int64_t v) { return Le(static_cast<std::uint64_t>(v), 8); }
    GoldenBytes& F32(float v) { return Le(std::bit_cast<std::uint32_t>(v), 4); }
    GoldenBytes& F64(double v) { return Le(std::bit_cast<std::uint64_t>(v), 8); }
    /// Raw bytes as given.
    GoldenBytes& Raw(std::initializer_list<std::uint8_t> bytes)
    {
        FBytes.insert(FBytes.end(), bytes);
        return *this;
    }
    /// A stored string: 32-bit count, then the bytes given (already in the
    /// stored code page).
    GoldenBytes& Str(std::initializer_list<std::uint8_t> bytes)
    {
        I32(static_cast<std::int32_t>(bytes.size()));
        return Raw(bytes);
    }
    /// A stored string of ASCII text.
    GoldenBytes& Ascii(std::string_view text)
    {
        I32(static_cast<std::int32_t>(text.size()));
        FBytes.insert(FBytes.end(), text.begin(), text.end());
        return *this;
    }
    /// The bytes of another record.
    GoldenBytes& Append(const std::vector<std::uint8_t>& bytes)
    {
        FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    operator const std::vector<std::uint8_t>&() const { return FBytes; }

private:
    GoldenBytes& Le(std::uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            FBytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> FBytes;
};

} // namespace ovl::test
