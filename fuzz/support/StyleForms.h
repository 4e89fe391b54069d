#pragma once
// The checks the style targets share: a compact form read from untrusted
// bytes either is refused and leaves the style as it was, or is read, and
// what is read writes and reads back to the same bytes; a stored form read
// from a binary property stream writes a compact form that reads back.

#include "base/streams/PropertyStreamBinary.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"

#include <string>
#include <vector>

namespace ovl::fuzz {

/// The compact form Save(Style, Stream) writes.
template <class TStyle, class TSave>
std::vector<std::uint8_t> CompactBytes(const TStyle& Style, TSave&& Save)
{
    TBytesStream S;
    Save(Style, S);
    return S.Bytes();
}

/// Reads Record with Load into a style of Make (not at its defaults, so
/// that a change shows) and checks the round trip through Save.
template <class TMake, class TSave, class TLoad>
void CheckCompactForm(TFuzzInput Record, TMake&& Make, TSave&& Save, TLoad&& Load)
{
    auto Style = Make();
    const std::vector<std::uint8_t> Before = CompactBytes(*Style, Save);
    TBytesStream In(std::vector<std::uint8_t>(Record.begin(), Record.end()));
    try {
        Load(*Style, In);
    } catch (const Exception&) {
        FuzzCheck(CompactBytes(*Style, Save) == Before, "a refused compact form changed the style");
        throw;
    }
    const std::vector<std::uint8_t> Written = CompactBytes(*Style, Save);
    auto Again = Make();
    TBytesStream Back(Written);
    Load(*Again, Back);
    FuzzCheck(Back.Position() == static_cast<std::int64_t>(Written.size()),
              "a compact form written is not read to its end");
    FuzzCheck(CompactBytes(*Again, Save) == Written,
              "a compact form does not read back as written");
}

/// Reads Record as a binary property stream with LoadStored, then checks
/// that the compact form of what was read reads back.
template <class TMake, class TSave, class TLoad, class TLoadStored>
void CheckStoredForm(TFuzzInput Record, TMake&& Make, TSave&& Save, TLoad&& Load,
                     TLoadStored&& LoadStored)
{
    TBytesStream Bytes(std::vector<std::uint8_t>(Record.begin(), Record.end()));
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    auto Style = Make();
    LoadStored(*Style, Stream);
    const std::vector<std::uint8_t> Written = CompactBytes(*Style, Save);
    auto Again = Make();
    TBytesStream Back(Written);
    Load(*Again, Back);
    FuzzCheck(CompactBytes(*Again, Save) == Written,
              "a stored style does not read back as written");
}

/// The bytes of a binary property stream that Write fills.
template <class TWrite> std::vector<std::uint8_t> StoredBytes(TWrite&& Write)
{
    TBytesStream Bytes;
    {
        TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
        Write(Stream);
        Stream.CloseAll();
    }
    return Bytes.Bytes();
}

/// Record after a leading choice byte.
inline std::vector<std::uint8_t> TaggedBytes(std::uint8_t Tag,
                                             const std::vector<std::uint8_t>& Record)
{
    std::vector<std::uint8_t> Bytes{Tag};
    Bytes.insert(Bytes.end(), Record.begin(), Record.end());
    return Bytes;
}

} // namespace ovl::fuzz
