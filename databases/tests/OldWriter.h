#pragma once
// Builds records of the old binary forms field by field, as the old
// release wrote them, for tests that read hand-made old data.

#include "base/streams/StreamHelpers.h"
#include "platform/io/MemoryStream.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ovl::test {

/// Little-endian fields appended in order.
class OldWriter {
public:
    OldWriter& Int(std::int32_t V)
    {
        return Put([V](TStream& S) { WriteStreamInteger(S, V); });
    }
    OldWriter& Bool(bool V)
    {
        return Put([V](TStream& S) { WriteStreamBoolean(S, V); });
    }
    OldWriter& Byte(std::uint8_t V)
    {
        FBytes.push_back(V);
        return *this;
    }
    OldWriter& Double(double V)
    {
        return Put([V](TStream& S) { S.WriteBuffer(&V, sizeof V); });
    }
    OldWriter& Str(std::string_view V)
    {
        return Put([V](TStream& S) { WriteStreamString(S, V); });
    }
    /// A string list: its count, then the strings.
    OldWriter& Strs(const std::vector<std::string_view>& V)
    {
        Int(static_cast<std::int32_t>(V.size()));
        for (std::string_view S : V)
            Str(S);
        return *this;
    }
    /// A GUID's 16 bytes with the first byte B and the rest zero (null for 0).
    OldWriter& Guid(std::uint8_t B)
    {
        std::array<std::uint8_t, 16> G{};
        G[0] = B;
        FBytes.insert(FBytes.end(), G.begin(), G.end());
        return *this;
    }
    OldWriter& Raw(const std::vector<std::uint8_t>& V)
    {
        FBytes.insert(FBytes.end(), V.begin(), V.end());
        return *this;
    }
    /// An entry of a list: class name, byte count, bytes.
    OldWriter& Entry(std::string_view ClassName, const OldWriter& Record)
    {
        return Str(ClassName)
            .Int(static_cast<std::int32_t>(Record.Bytes().size()))
            .Raw(Record.Bytes());
    }
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

private:
    template <class F> OldWriter& Put(F Write)
    {
        TBytesStream S(std::move(FBytes));
        S.Seek(0, soEnd);
        Write(S);
        FBytes = S.TakeBytes();
        return *this;
    }

    std::vector<std::uint8_t> FBytes;
};

} // namespace ovl::test
