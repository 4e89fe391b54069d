#pragma once
// The size of triangulation records, taken from their layout.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ovl {

/// Counts the bytes a record takes, speaking the record protocol of
/// TrnRecords.h: the exact bytes of a record about to be written, or the
/// fewest any record of the layout can take (optional fields absent, every
/// count zero).
class TTrnRecordSizer {
public:
    /// Minimum: count the smallest record of the layout rather than the one
    /// passed.
    explicit TTrnRecordSizer(bool Minimum) : FMinimum(Minimum) {}

    /// The bytes counted, in bytes.
    std::int64_t Size() const { return FSize; }

    template <class T> void Field(const T& /*Value*/) { FSize += sizeof(T); }
    template <class T> void Flags(const T& /*Value*/) { FSize += sizeof(T); }
    void Index(std::int32_t /*Value*/, int Width) { FSize += Width; }
    bool Has(bool Present) const { return Present && !FMinimum; }
    static void Check(bool /*Valid*/) {}
    std::int32_t Count(std::int32_t Value, std::int64_t /*ItemSize*/, std::string_view /*Part*/)
    {
        FSize += sizeof Value;
        return FMinimum ? 0 : Value;
    }
    static void Expect(std::int64_t /*Count*/, std::int64_t /*ItemSize*/, std::string_view /*Part*/)
    {
    }
    template <class TItems> static void Resize(TItems& /*Items*/, std::int64_t /*Count*/) {}
    template <class TItems>
    void Packed(const TItems& Items, std::size_t /*ItemSize*/, std::string_view /*Part*/)
    {
        FSize += sizeof(std::int32_t);
        if (!FMinimum)
            FSize += static_cast<std::int64_t>(Items.size() * sizeof(typename TItems::value_type));
    }
    template <class T> void Reserved() { FSize += sizeof(T); }
    void Terminated(const std::vector<std::int32_t>& Items)
    {
        FSize +=
            static_cast<std::int64_t>(sizeof(std::int32_t) * ((FMinimum ? 0 : Items.size()) + 1));
    }

private:
    bool FMinimum;
    std::int64_t FSize = 0;
};

} // namespace ovl
