#pragma once
// The byte stream interface that automation clients hand to members that read
// or write a stream.

#include "platform/automation/Unknown.h"

#include <cstdint>

namespace ovl {

/// A stream of bytes: read, write and seek at a position. Not a dispatch
/// interface: clients pass it as an IUnknown.
class IStream : public IUnknown {
public:
    static constexpr TGUID IID{
        0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using TParent = IUnknown;

    /// Reads up to Count bytes into Buffer and advances; the number read,
    /// less than Count only at the end.
    virtual ComResult<std::int64_t> Read(void* Buffer, std::int64_t Count) = 0;
    /// Writes Count bytes and advances; the number written.
    virtual ComResult<std::int64_t> Write(const void* Buffer, std::int64_t Count) = 0;
    /// Moves the position (Origin 0 from the start, 1 from the position, 2
    /// from the end) and answers the new one.
    virtual ComResult<std::int64_t> Seek(std::int64_t Offset, std::int32_t Origin) = 0;
};

} // namespace ovl
